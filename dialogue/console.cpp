#include "dialogue/console.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstring>

#include "dialogue/number_text.h"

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

// Room behind each buffer for the fixed-width loads and stores of the fast paths: a prompt is
// stored kLongestPrompt bytes at once, eight numbers and their separators take at most
// kEightFormattedBytes, and the parser loads a sign and 16 digits. Only the bytes before input_end
// or output_used count.
constexpr std::size_t kSlackBytes = 128;
static_assert(kSlackBytes >= kLongestPrompt && kSlackBytes >= kEightFormattedBytes &&
              kSlackBytes >= 17);

// A token shortened by shorten_token is at most a sign and kIntDigits + 1 digits; the buffer must
// hold it with room to spare for the bytes that follow.
static_assert(kBufferBytes >= 16, "the input buffer must hold a shortened token and more");

struct Console {
    int input_fd = 0;
    int output_fd = 1;
    char input[kBufferBytes + kSlackBytes] = {};
    std::size_t input_begin = 0;  // first unread byte
    std::size_t input_end = 0;    // one past the last buffered byte
    bool input_ended = false;     // end of input, a read error or a failed write: never read again
    bool input_failed = false;    // a read failed, as the stream's failbit: never cleared
    // Below kBufferBytes between any two calls: every write flushes once it reaches it.
    char output[kBufferBytes + kSlackBytes] = {};
    std::size_t output_used = 0;
    int output_error = 0;  // errno of the write that failed; 0 while every write succeeded
};

constinit Console console;

#if defined(_WIN32)
// In text mode, as the standard streams are there: CR LF reads as LF, LF is written as CR LF.
int read_some(int fd, char* bytes, std::size_t count) {
    return _read(fd, bytes, static_cast<unsigned>(count));
}
int write_some(int fd, const char* bytes, std::size_t count) {
    return _write(fd, bytes, static_cast<unsigned>(count));
}
// Windows descriptors do not report EAGAIN: only a call cut short by a signal is made again.
bool can_retry([[maybe_unused]] int fd, [[maybe_unused]] bool for_output, int error) {
    return error == EINTR;
}
#else
ssize_t read_some(int fd, char* bytes, std::size_t count) {
    return ::read(fd, bytes, count);
}
ssize_t write_some(int fd, const char* bytes, std::size_t count) {
    return ::write(fd, bytes, count);
}
// Whether a call that failed with `error` is to be made again: after a signal, and once a
// non-blocking descriptor that was not ready has become ready.
bool can_retry(int fd, bool for_output, int error) {
    if (error == EINTR) {
        return true;
    }
    if (error != EAGAIN && error != EWOULDBLOCK) {
        return false;
    }
    pollfd watched{fd, static_cast<short>(for_output ? POLLOUT : POLLIN), 0};
    return poll(&watched, 1, -1) >= 0 || errno == EINTR;
}
#endif

// The white space the stream skips: blank, \t, \n, \v, \f and \r, as bits of one mask.
constexpr std::uint64_t kBlanks = (std::uint64_t{1} << ' ') | (std::uint64_t{0x1F} << '\t');

bool is_blank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((kBlanks >> byte) & 1U) != 0;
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
        const int error = n < 0 ? errno : EIO;
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || !can_retry(console.output_fd, true, error)) {
            console.output_error = error;
        }
    }
    console.output_used = 0;
    return console.output_error == 0;
}

// Appends what the next read returns after input_end. Requires input_end < kBufferBytes. Pending
// output is written first: the read may wait for a person who must see the prompt. Returns false
// once input has ended; a read error, a closed descriptor included, counts as the end, and so does
// a failed write: nobody can answer a prompt that was never shown.
bool refill() {
    if (console.input_ended) {
        return false;
    }
    if (!flush_output()) {
        console.input_ended = true;
        return false;
    }
    for (;;) {
        const auto n = read_some(console.input_fd, console.input + console.input_end,
                                 kBufferBytes - console.input_end);
        if (n > 0) {
            console.input_end += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0 || !can_retry(console.input_fd, false, errno)) {
            console.input_ended = true;
            return false;
        }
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
        // A refill that finds the end marks it, which the loop's next pass sees.
        static_cast<void>(refill());
    }
}

// Parses the digits of the token at input_begin, after its sign, into a 32-bit magnitude.
std::from_chars_result parse_magnitude(std::uint32_t& magnitude) {
    const std::size_t begin = console.input_begin;
    const std::size_t digits = begin + (is_sign(console.input[begin]) ? 1 : 0);
    return std::from_chars(console.input + digits, console.input + console.input_end, magnitude);
}

// The general reader of the token at input_begin: any length, cut by refills or not, any value.
bool read_token(int& value) {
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

// The fast reader of the common token at input[at]: a sign or none, 1 to 10 digits, a value in
// range, and a byte after it that is already buffered. Reads it into value and returns where it
// ends; returns 0, having stored nothing, for every other token, which read_token then reads.
// Eight bytes at a time, as little-endian words: on other machines it always declines. Positions
// go in and out by value, so that the caller's cursor can stay in a register.
std::size_t read_short_token(std::size_t at, int& value) {
    if constexpr (std::endian::native != std::endian::little) {
        return 0;
    }
    const char* token = console.input + at;
    const bool negative = *token == '-';
    const std::size_t sign = is_sign(*token) ? 1 : 0;
    // The loads may reach past input_end into the slack; the end test below discards such bytes.
    // Both places are loaded and one chosen by a mask, so that no load waits for the sign test
    // and no branch is taken on it: random input has random signs, which no predictor learns.
    const std::uint64_t chosen = 0U - static_cast<std::uint64_t>(sign);
    const auto pick = [chosen](std::uint64_t unsigned_word, std::uint64_t signed_word) {
        return unsigned_word ^ ((unsigned_word ^ signed_word) & chosen);
    };
    const std::uint64_t high = pick(load_digit_word(token), load_digit_word(token + 1));
    std::size_t digits = digit_run(high);
    std::uint64_t magnitude = 0;
    if (digits == 0) {
        return 0;
    }
    if (digits < 8) {
        magnitude = eight_digits(high << (64 - 8 * digits));
    } else {
        const std::uint64_t low = pick(load_digit_word(token + 8), load_digit_word(token + 9));
        const std::size_t more = digit_run(low);
        if (more > 2) {
            return 0;
        }
        // The 0 to 2 digits after the eighth, shifted to the top of two bytes and combined
        // without a branch: random input mixes 9 and 10 digits, which no predictor learns.
        constexpr std::uint64_t kPowers[] = {1, 10, 100};
        const std::uint64_t tail = ((low & 0xFFFF) << (8 * (2 - more))) & 0xFFFF;
        magnitude = eight_digits(high) * kPowers[more] + (tail & 0xFF) * 10 + (tail >> 8);
        digits += more;
    }
    const std::size_t end = at + sign + digits;
    const std::uint64_t largest = 2147483647U + (negative ? 1U : 0U);
    if (end >= console.input_end || magnitude > largest) {
        return 0;
    }
    // The sign applied without a branch, in unsigned arithmetic where -2147483648 exists; the
    // conversion to int is modular.
    const std::uint64_t flip = 0U - static_cast<std::uint64_t>(negative);
    value = static_cast<int>(static_cast<std::uint32_t>((magnitude ^ flip) - flip));
    return end;
}

// The text of one element prompt, kept from one prompt to the next: the number is incremented
// in its decimal digits, and the whole prompt is stored with one fixed-width copy. The units digit
// is kept apart and stored after the copy: a byte changed in text just before the wide load of
// all of it would stall that load on every prompt, while the other digits change once in ten.
struct Prompt {
    char text[kLongestPrompt] = {};
    std::size_t length = 0;       // the bytes of text that are the prompt
    std::size_t first_digit = 0;  // where the number starts
    std::size_t last_digit = 0;   // where its units digit goes
    char units = '0';
};

// Fills prompt with before, number and after. Requires the three to fit kLongestPrompt.
void start_prompt(Prompt& prompt, std::int64_t number, std::string_view before,
                  std::string_view after) {
    char* end = prompt.text + before.copy(prompt.text, before.size());
    prompt.first_digit = before.size();
    end = std::to_chars(end, prompt.text + kLongestPrompt, number).ptr;
    prompt.last_digit = static_cast<std::size_t>(end - prompt.text) - 1;
    prompt.units = prompt.text[prompt.last_digit];
    end += after.copy(end, after.size());
    prompt.length = static_cast<std::size_t>(end - prompt.text);
}

// Stores the prompt at `out`, kLongestPrompt bytes of which the first prompt.length count.
void store_prompt(const Prompt& prompt, char* out) {
    std::memcpy(out, prompt.text, kLongestPrompt);
    out[prompt.last_digit] = prompt.units;
}

// Turns prompt into the prompt of the next number.
void next_prompt(Prompt& prompt) {
    if (prompt.units != '9') {
        ++prompt.units;
        return;
    }
    prompt.units = '0';
    std::size_t k = prompt.last_digit;
    while (k > prompt.first_digit) {
        --k;
        if (prompt.text[k] != '9') {
            ++prompt.text[k];
            return;
        }
        prompt.text[k] = '0';
    }
    // All nines: the number gains a digit, 1 and then zeros, and the text after it moves.
    prompt.text[prompt.last_digit] = '0';
    prompt.text[prompt.first_digit] = '1';
    char* after = prompt.text + prompt.last_digit + 1;
    std::memmove(after + 1, after, prompt.length - prompt.last_digit - 1);
    ++prompt.last_digit;
    ++prompt.length;
}

// Flushes when `out`, a write position in the output buffer held outside the console, has reached
// the buffer's end; out then starts the buffer again. Returns false when the flush fails.
bool flush_if_full(char*& out) {
    if (out < console.output + kBufferBytes) {
        return true;
    }
    console.output_used = static_cast<std::size_t>(out - console.output);
    if (!flush_output()) {
        return false;
    }
    out = console.output;
    return true;
}

// Appends bytes that were stored at output_used, and flushes once the buffer is full.
bool advance_output(std::size_t count) {
    console.output_used += count;
    if (console.output_used >= kBufferBytes) {
        return flush_output();
    }
    return console.output_error == 0;
}

}  // namespace

bool read_int(int& value) {
    if (console.input_failed || !skip_blanks()) {
        console.input_failed = true;
        return false;
    }
    const std::size_t end = read_short_token(console.input_begin, value);
    if (end == 0) {
        return read_token(value);
    }
    console.input_begin = end;
    return true;
}

bool read_elements(int* slots, std::int64_t count, std::int64_t first_number,
                   std::string_view before, std::string_view after) {
    if (console.output_error != 0) {
        return false;
    }
    Prompt prompt;
    start_prompt(prompt, first_number, before, after);
    // Both cursors live in registers through the loop, not in the console, whose fields every
    // byte stored into a buffer could alias. The console gets them back before any call that
    // refills or flushes, and takes them up again after it.
    char* out = console.output + console.output_used;
    std::size_t at = console.input_begin;
    for (std::int64_t k = 0; k < count; ++k) {
        store_prompt(prompt, out);
        out += prompt.length;
        if (!flush_if_full(out)) {
            return false;
        }
        while (!console.input_failed && at < console.input_end && is_blank(console.input[at])) {
            ++at;
        }
        const std::size_t end =
            console.input_failed || at == console.input_end ? 0 : read_short_token(at, slots[k]);
        if (end != 0) {
            at = end;
        } else {
            console.input_begin = at;
            console.output_used = static_cast<std::size_t>(out - console.output);
            // Whether the read worked is not this function's to judge: after a failure the
            // remaining reads store nothing, and the caller prints whatever the slots hold.
            static_cast<void>(read_int(slots[k]));
            if (console.output_error != 0) {
                return false;
            }
            at = console.input_begin;
            out = console.output + console.output_used;
        }
        next_prompt(prompt);
    }
    console.input_begin = at;
    console.output_used = static_cast<std::size_t>(out - console.output);
    return true;
}

bool write_text(std::string_view text) {
    while (!text.empty()) {
        const std::size_t part = std::min(text.size(), kBufferBytes - console.output_used);
        std::memcpy(console.output + console.output_used, text.data(), part);
        text.remove_prefix(part);
        if (!advance_output(part)) {
            return false;
        }
    }
    return console.output_error == 0;
}

bool write_numbers(const int* numbers, std::int64_t count) {
    // Chosen once: the vector path where the machine has it, the portable one elsewhere.
    static char* (*const format_eight)(char*, const int*) =
        cpu_has_avx2() ? format_eight_avx2 : format_eight_scalar;
    // The write position lives in a register; the console learns it at each flush and at the end.
    char* out = console.output + console.output_used;
    std::int64_t k = 0;
    // Eight at a time while more than eight remain; the last number, which has no separator,
    // and the few before it one at a time.
    for (; k + 8 < count; k += 8) {
        out = format_eight(out, numbers + k);
        if (!flush_if_full(out)) {
            return false;
        }
    }
    for (; k + 1 < count; ++k) {
        out = format_int(out, numbers[k]);
        *out++ = ',';
        if (!flush_if_full(out)) {
            return false;
        }
    }
    out = format_int(out, numbers[count - 1]);
    console.output_used = 0;
    return advance_output(static_cast<std::size_t>(out - console.output));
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
