#include "dialogue/console.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstring>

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

// Writes out the whole output buffer. Returns false, and remembers why, when the descriptor takes
// no more; every later write then fails at once.
bool flush_output() {
    std::size_t written = 0;
    while (written < console.output_used && console.output_error == 0) {
        const auto n = write_some(console.output_fd, console.output + written,
                                  console.output_used - written);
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
    const std::size_t digits = is_digit(console.input[0]) ? 0 : 1;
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

// Returns the end of the token at input_begin: an optional sign and the digits that follow it.
// The token is whole on return: the byte after it is buffered too, or input has ended. A token cut
// by the end of the buffered bytes is moved to the front of the buffer and the rest refilled.
std::size_t complete_token() {
    for (;;) {
        std::size_t end = console.input_begin;
        if (end < console.input_end && (console.input[end] == '+' || console.input[end] == '-')) {
            ++end;
        }
        while (end < console.input_end && is_digit(console.input[end])) {
            ++end;
        }
        if (end < console.input_end || console.input_ended) {
            return end;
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

}  // namespace

bool read_int(int& value) {
    if (console.input_failed || !skip_blanks()) {
        console.input_failed = true;
        return false;
    }
    const std::size_t end = complete_token();
    const char* first = console.input + console.input_begin;
    const char* last = console.input + end;
    const bool negative = *first == '-';
    // std::from_chars takes a minus sign but no plus sign.
    if (*first == '+') {
        ++first;
    }
    console.input_begin = end;

    int parsed = 0;
    const std::errc outcome = std::from_chars(first, last, parsed).ec;
    if (outcome == std::errc{}) {
        value = parsed;
        return true;
    }
    // As the stream does: no digits store 0, too many store the extreme on the number's side.
    value = outcome == std::errc::result_out_of_range ? (negative ? INT_MIN : INT_MAX) : 0;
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

bool write_number(std::int64_t number) {
    // The longest int64 in decimal is "-9223372036854775808", 20 characters.
    char digits[20];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return write_text(std::string_view(digits, static_cast<std::size_t>(end - digits)));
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
