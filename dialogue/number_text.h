#pragma once

// The decimal text of 32-bit ints, read and written without a loop over single digits: digits are
// recognised and combined eight bytes at a time in one 64-bit word, and written backwards two at
// a time from a table. Little-endian words: the first byte of the text is the word's lowest byte.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The longest text format_int writes: "-2147483648".
inline constexpr std::size_t kLongestFormatted = 11;

// The eight bytes at `text`, each turned from '0'..'9' into 0..9; any other byte becomes a value
// of 10 or more.
inline std::uint64_t load_digit_word(const char* text) {
    std::uint64_t word = 0;
    std::memcpy(&word, text, sizeof word);
    return word ^ 0x3030303030303030U;
}

// How many of the bytes of a word from load_digit_word, from its lowest, are digits: 0 to 8.
// A byte of 10 or more gets its top bit set by adding 0x76 or was already 0x80 or more; a carry
// out of such a byte only reaches bytes above it, past the first non-digit.
inline std::size_t digit_run(std::uint64_t word) {
    const std::uint64_t non_digits = ((word + 0x7676767676767676U) | word) & 0x8080808080808080U;
    return static_cast<std::size_t>(std::countr_zero(non_digits)) / 8;
}

// The value of the eight digits of a word from load_digit_word, the lowest byte the leading
// digit. Shifting the word up by 8 bytes per missing digit first gives the value of fewer digits.
inline std::uint64_t eight_digits(std::uint64_t word) {
    // Pairs of digits, then pairs of pairs, each step one multiplication over all the lanes.
    word = word * 10 + (word >> 8);
    constexpr std::uint64_t kLanes = 0x000000FF000000FFU;
    constexpr std::uint64_t kHundreds = 100 + (std::uint64_t{1000000} << 32);
    constexpr std::uint64_t kUnits = 1 + (std::uint64_t{10000} << 32);
    return (((word & kLanes) * kHundreds) + (((word >> 16) & kLanes) * kUnits)) >> 32;
}

namespace number_text_detail {

// For each bit width w - 1 of a magnitude, a constant whose sum with the magnitude has the
// magnitude's count of digits in its upper 32 bits: the count for the smallest magnitude of that
// width, plus one carried in when the magnitude reaches the next power of ten.
constexpr std::array<std::uint64_t, 32> make_digit_counts() {
    std::array<std::uint64_t, 32> table{};
    for (std::size_t width = 0; width < table.size(); ++width) {
        std::uint64_t digits = 1;
        std::uint64_t power = 10;
        while (power <= (std::uint64_t{1} << width)) {
            ++digits;
            power *= 10;
        }
        table[width] = power <= UINT32_MAX ? ((digits + 1) << 32) - power : digits << 32;
    }
    return table;
}

inline constexpr std::array<std::uint64_t, 32> kDigitCounts = make_digit_counts();

// "00" to "99", the two digits of every value below 100.
constexpr std::array<char, 200> make_digit_pairs() {
    std::array<char, 200> pairs{};
    for (std::size_t k = 0; k < 100; ++k) {
        pairs[2 * k] = static_cast<char>('0' + k / 10);
        pairs[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
    return pairs;
}

inline constexpr std::array<char, 200> kDigitPairs = make_digit_pairs();

}  // namespace number_text_detail

// How many decimal digits `magnitude` has: 1 to 10.
inline std::size_t digit_count(std::uint32_t magnitude) {
    const auto width = static_cast<std::size_t>(std::bit_width(magnitude | 1U)) - 1;
    return static_cast<std::size_t>((magnitude + number_text_detail::kDigitCounts[width]) >> 32);
}

// Writes `value` in decimal at `out`, with a minus sign when negative, as std::to_chars does, and
// returns the end of the text. Requires room for kLongestFormatted bytes.
inline char* format_int(char* out, int value) {
    // The magnitude in unsigned arithmetic, where that of INT_MIN exists.
    auto magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0U - magnitude;
    }
    char* const end = out + digit_count(magnitude);
    char* digit = end;
    while (magnitude >= 100) {
        const std::uint32_t pair = magnitude % 100;
        magnitude /= 100;
        digit -= 2;
        std::memcpy(digit, &number_text_detail::kDigitPairs[std::size_t{2} * pair], 2);
    }
    if (magnitude >= 10) {
        std::memcpy(digit - 2, &number_text_detail::kDigitPairs[std::size_t{2} * magnitude], 2);
    } else {
        digit[-1] = static_cast<char>('0' + magnitude);
    }
    return end;
}
