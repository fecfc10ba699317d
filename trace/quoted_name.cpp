#include "trace/quoted_name.h"

#include <algorithm>
#include <cstring>

namespace sorters {

namespace {

// The length of the UTF-8 character of two to four bytes at text, if it is a valid one that a
// terminal prints as it is (not a C1 control); else 0.
std::size_t printable_character(std::string_view text) {
    const auto byte = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0U;
    };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        low = lead == 0xC2 ? 0xA0 : 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Whether the byte is a control character or a byte outside UTF-8's printable characters.
bool escaped_byte(unsigned char byte) {
    return byte < 0x20 || byte >= 0x7F;
}

// Writes the escape of one byte inside $'...': C's letter for it where C has one, else octal.
char* escape(unsigned char byte, char* out) {
    constexpr char kLetters[] = "abtnvfr";  // \a (7) to \r (13)
    *out++ = '\\';
    if (byte >= '\a' && byte <= '\r') {
        *out++ = kLetters[byte - '\a'];
        return out;
    }
    *out++ = static_cast<char>('0' + (byte >> 6U));
    *out++ = static_cast<char>('0' + ((byte >> 3U) & 7U));
    *out++ = static_cast<char>('0' + (byte & 7U));
    return out;
}

}  // namespace

std::size_t quote_name(std::string_view name, char* out) {
    char* const start = out;
    // A name whose only trouble is a single quote reads best in double quotes, where nothing
    // else in it means anything to the shell.
    bool quote = false;
    bool plain = true;
    for (std::size_t k = 0; k < name.size(); ++k) {
        const auto byte = static_cast<unsigned char>(name[k]);
        const std::size_t wide = escaped_byte(byte) ? printable_character(name.substr(k)) : 1;
        quote = quote || byte == '\'';
        plain = plain && wide != 0 && std::strchr("\"$`\\", byte) == nullptr;
        k += wide == 0 ? 0 : wide - 1;
    }
    if (quote && plain) {
        *out++ = '"';
        out = std::copy(name.begin(), name.end(), out);
        *out++ = '"';
        return static_cast<std::size_t>(out - start);
    }
    *out++ = '\'';
    bool escaping = false;  // inside $'...'
    for (std::size_t k = 0; k < name.size(); ++k) {
        const auto byte = static_cast<unsigned char>(name[k]);
        std::size_t wide = escaped_byte(byte) ? printable_character(name.substr(k)) : 1;
        if (wide == 0) {
            if (!escaping) {
                out = std::copy_n("'$'", 3, out);
                escaping = true;
            }
            out = escape(byte, out);
            continue;
        }
        if (escaping) {
            out = std::copy_n("''", 2, out);
            escaping = false;
        }
        if (byte == '\'') {
            out = std::copy_n("'\\''", 4, out);
            continue;
        }
        out = std::copy_n(name.data() + k, wide, out);
        k += wide - 1;
    }
    *out++ = '\'';
    return static_cast<std::size_t>(out - start);
}

}  // namespace sorters
