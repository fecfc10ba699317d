#include "dialogue/console.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstring>
#include <limits>

#if defined(_WIN32)
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#ifndef CONSOLE_BUFFER_BYTES
// Large enough that a pipe is drained and filled in a few system calls per megabyte; small
// against the block itself. A test build shrinks it to move refills onto every byte of its cases.
#define CONSOLE_BUFFER_BYTES 65536
#endif

namespace {

constexpr std::size_t kBufferBytes = CONSOLE_BUFFER_BYTES;

// The most digits an int's magnitude has (2147483648). A digit string with more significant digits
// overflows whatever follows it.
constexpr std::size_t kIntDigits = 10;

// A token shortened by shorten_token is at most a sign and kIntDigits + 1 digits; the buffer must
// hold it with room to spare for the bytes that follow.
static_assert(kBufferBytes >= 16, "the input buffer must hold a shortened token and more");

struct Console {
    int input_fd = 0;
    int output_fd = 1;
    char input[kBufferBytes];
    std::size_t input_begin = 0;  // first unread byte
    std::size_t input_end = 0;    // one past the last buffered byte
    bool input_ended = false;     // end of input, or a read error: never read again
    bool input_failed = false;    // a read failed, as the stream's failbit: never cleared
    char output[kBufferBytes];
    std::size_t output_used = 0;
    int output_error = 0;  // errno of the write that failed; 0 while every write succeeded
};

Console console;

#if defined(_WIN32)
// In text mode, as the standard streams are there: CR LF reads as LF, LF is written as CR LF.
int read_some(int fd, char* bytes, std::size_t count) {
    return _read(fd, bytes, static_cast<unsigned>(count));
}
int write_some(int fd, const char* bytes, std::size_t count) {
    return _write(fd, bytes, static_cast<unsigned>(count));
}
bool wait_ready(int, bool) {
    return false;
}
#else
ssize_t read_some(int fd, char* bytes, std::size_t count) {
    return ::read(fd, bytes, count);
}
ssize_t write_some(int fd, const char* bytes, std::size_t count) {
    return ::write(fd, bytes, count);
}
// Waits until a non-blocking descriptor can be read or written again. Returns false if it cannot.
bool wait_ready(int fd, bool for_output) {
    pollfd watched{fd, static_cast<short>(for_output ? POLLOUT : POLLIN), 0};
    return poll(&watched, 1, -1) >= 0 || errno == EINTR;
}
#endif

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_sign(char c) {
    return c == '+' || c == '-';
}

// Writes out the whole output buffer. Returns false, and remembers why, when the descriptor takes
// no more; every later write then fails at once.
bool flush_output() {
    std::size_t written = 0;
    while (written < console.output_used && console.output_error == 0) {
        const auto n =
            write_some(console.output_fd, console.output + written, console.output_used - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
                   wait_ready(console.output_fd, true)) {
            continue;
        } else {
            console.output_error = n < 0 ? errno : EIO;
        }
    }
    console.output_used = 0;
    return console.output_error == 0;
}

// Appends what the next read returns after input_end. Requires input_end < kBufferBytes. Pending
// output is written first: the read may wait for a person who must see the prompt. Returns false
// once input has ended; a read error, a closed descriptor included, counts as the end.
bool refill() {
    if (console.input_ended) {
        return false;
    }
    // A failed write is not this function's to report: the dialogue's next write sees it.
    flush_output();
    for (;;) {
        const auto n = read_some(console.input_fd, console.input + console.input_end,
                                 kBufferBytes - console.input_end);
        if (n > 0) {
            console.input_end += static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            wait_ready(console.input_fd, false)) {
            continue;
        }
        console.input_ended = true;
        return false;
    }
}

// Moves past white space. Returns false when input ends first.
bool skip_blanks() {
    for (;;) {
        while (console.input_begin < console.input_end &&
               is_blank(console.input[console.input_begin])) {
            ++console.input_begin;
        }
        if (console.input_begin < console.input_end) {
            return true;
        }
        console.input_begin = 0;
        console.input_end = 0;
        if (!refill()) {
            return false;
        }
    }
}

// Rewrites a token that fills the whole buffer into a short one of the same value. Its value
// depends only on its sign and on its digits after the leading zeros, and more than kIntDigits
// significant digits overflow whatever follows, so it becomes the sign and then the significant
// digits, one zero when there are none, or kIntDigits + 1 nines when there are too many.
void shorten_token() {
    const std::size_t digits = is_sign(console.input[0]) ? 1 : 0;
    std::size_t significant = digits;
    while (significant < console.input_end && console.input[significant] == '0') {
        ++significant;
    }
    const std::size_t count = console.input_end - significant;
    if (count == 0) {
        console.input[digits] = '0';
        console.input_end = digits + 1;
    } else if (count > kIntDigits) {
        std::memset(console.input + digits, '9', kIntDigits + 1);
        console.input_end = digits + kIntDigits + 1;
    } else {
        std::memmove(console.input + digits, console.input + significant, count);
        console.input_end = digits + count;
    }
}

// Makes the token at input_begin, an optional sign and the digits that follow it, whole: on
// return the byte after it is buffered too, or input has ended. A token cut by the end of the
// buffered bytes is moved to the front of the buffer and the rest refilled, as often as needed.
void complete_token() {
    for (;;) {
        std::size_t end = console.input_begin;
        if (end < console.input_end && is_sign(console.input[end])) {
            ++end;
        }
        while (end < console.input_end && is_digit(console.input[end])) {
            ++end;
        }
        if (end < console.input_end || console.input_ended) {
            return;
        }
        const std::size_t length = console.input_end - console.input_begin;
        std::memmove(console.input, console.input + console.input_begin, length);
        console.input_begin = 0;
        console.input_end = length;
        if (length == kBufferBytes) {
            shorten_token();
        }
        refill();
    }
}

// Parses the digits of the token at input_begin, after its sign, into a 32-bit magnitude.
std::from_chars_result parse_magnitude(std::uint32_t& magnitude) {
    const std::size_t begin = console.input_begin;
    const std::size_t digits = begin + (is_sign(console.input[begin]) ? 1 : 0);
    return std::from_chars(console.input + digits, console.input + console.input_end, magnitude);
}

}  // namespace

bool read_int(int& value) {
    if (console.input_failed || !skip_blanks()) {
        console.input_failed = true;
        return false;
    }
    const bool negative = console.input[console.input_begin] == '-';
    // The sign is this function's: std::from_chars takes no plus sign, and a magnitude parsed
    // unsigned keeps "+-5" from reading as -5.
    std::uint32_t magnitude = 0;
    std::from_chars_result parsed = parse_magnitude(magnitude);
    if (parsed.ptr == console.input + console.input_end && !console.input_ended) {
        // The digits run to the end of the buffered bytes and may go on: parse the whole token.
        complete_token();
        parsed = parse_magnitude(magnitude);
    }
    console.input_begin = static_cast<std::size_t>(parsed.ptr - console.input);

    const std::uint32_t largest = negative ? 2147483648U : 2147483647U;
    if (parsed.ec == std::errc{} && magnitude <= largest) {
        value = static_cast<int>(negative ? -std::int64_t{magnitude} : std::int64_t{magnitude});
        return true;
    }
    // As the stream does: no digits store 0, too many store the extreme on the number's side.
    value = parsed.ec == std::errc::invalid_argument ? 0 : (negative ? INT_MIN : INT_MAX);
    console.input_failed = true;
    return false;
}

bool write_text(std::string_view text) {
    while (text.size() > kBufferBytes - console.output_used) {
        const std::size_t part = kBufferBytes - console.output_used;
        std::memcpy(console.output + console.output_used, text.data(), part);
        console.output_used = kBufferBytes;
        text.remove_prefix(part);
        if (!flush_output()) {
            return false;
        }
    }
    std::memcpy(console.output + console.output_used, text.data(), text.size());
    console.output_used += text.size();
    return console.output_error == 0;
}

namespace {

// Writes a number of any integer type. The digits go straight into the buffer when it has room
// for the longest number of that type, otherwise through a copy that write_text splits.
template <typename Integer>
bool write_integer(Integer number) {
    // Sign and digits: "-2147483648" is 11 characters, "-9223372036854775808" 20.
    constexpr std::size_t kLongest = std::numeric_limits<Integer>::digits10 + 2;
    if constexpr (kBufferBytes >= kLongest) {
        if (kBufferBytes - console.output_used >= kLongest) {
            char* start = console.output + console.output_used;
            console.output_used += static_cast<std::size_t>(
                std::to_chars(start, start + kLongest, number).ptr - start);
            return console.output_error == 0;
        }
    }
    char digits[kLongest];
    const char* end = std::to_chars(digits, digits + kLongest, number).ptr;
    return write_text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

bool write_number(int number) {
    return write_integer(number);
}

bool write_number(std::int64_t number) {
    return write_integer(number);
}

bool end_line() {
    return write_text("\n") && flush_output();
}

std::string_view output_error_text() {
    return std::strerror(console.output_error);
}

void report_error(std::initializer_list<std::string_view> message) {
    // One write, so that the line is not torn by other writers of the same descriptor.
    char line[256];
    std::size_t length = 0;
    for (std::string_view part : message) {
        length += part.copy(line + length, sizeof line - 1 - length);
    }
    line[length++] = '\n';
    std::size_t written = 0;
    while (written < length) {
        const auto n = write_some(2, line + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (!(n < 0 && errno == EINTR)) {
            return;
        }
    }
}

void console_attach(int input_fd, int output_fd) {
    console.input_fd = input_fd;
    console.output_fd = output_fd;
    console.input_begin = 0;
    console.input_end = 0;
    console.input_ended = false;
    console.input_failed = false;
    console.output_used = 0;
    console.output_error = 0;
}
