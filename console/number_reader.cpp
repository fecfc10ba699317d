#include "console/number_reader.h"

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "console/console_io.h"
#include "console/console_state.h"

namespace sorters {

namespace detail {

namespace {

// The most digits an int's magnitude has (2147483648). A digit string with more significant digits
// overflows whatever follows it.
constexpr std::size_t kIntDigits = 10;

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
        // A refill that finds the end marks it, which the loop's next pass sees; one refused
        // because standard output is dead leaves the token as far as it is buffered.
        if (!refill()) {
            return;
        }
    }
}

// Parses the digits of the token at input_begin, after its sign, into a 32-bit magnitude.
std::from_chars_result parse_magnitude(std::uint32_t& magnitude) {
    const std::size_t begin = console.input_begin;
    const std::size_t digits = begin + (is_sign(console.input[begin]) ? 1 : 0);
    return std::from_chars(console.input + digits, console.input + console.input_end, magnitude);
}

// The general reader of the token at input_begin: any length, cut by refills or not, any value.
ReadResult read_token(int& value) {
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
        return ReadResult::number;
    }
    // As the stream does: no digits store 0, too many store the extreme on the number's side.
    value = parsed.ec == std::errc::invalid_argument ? 0 : (negative ? INT_MIN : INT_MAX);
    console.input_failed = true;
    return ReadResult::failed;
}

}  // namespace

ReadResult read_general(int& value) {
    if (console.input_failed || !skip_blanks()) {
        console.input_failed = true;
        return ReadResult::failed;
    }
    return read_token(value);
}

}  // namespace detail

ReadResult read_int(int& value) {
    using detail::console;
    std::size_t at = console.input_begin;
    const std::size_t end = detail::read_buffered(at, value);
    console.input_begin = end != 0 ? end : at;
    return end != 0 ? ReadResult::number : detail::read_general(value);
}

}  // namespace sorters
