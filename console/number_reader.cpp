#include "console/number_reader.h"

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "console/input_buffer.h"

namespace sorters {

namespace detail {

namespace {

// The most digits an int's magnitude has (2147483648). A digit string with more significant digits
// overflows whatever follows it.
constexpr std::size_t kIntDigits = 10;

// Moves past white space. Returns false when input ends first.
bool skip_blanks() {
    for (;;) {
        std::size_t at = input_begin();
        while (at < input_end() && is_blank(input_bytes()[at])) {
            ++at;
        }
        consume_input(at);
        if (at < input_end()) {
            return true;
        }
        if (!refill()) {
            return false;
        }
    }
}

// Rewrites a token that fills the whole buffer into a short one of the same reading. Its value
// depends only on its sign and on its digits after the leading zeros, and more than kIntDigits
// significant digits overflow whatever follows, so it keeps the sign and then the significant
// digits, one zero when there are none, or the first kIntDigits + 1 when there are more.
void shorten_token() {
    const std::size_t digits = is_sign(input_bytes()[0]) ? 1 : 0;
    std::size_t significant = digits;
    while (significant < input_end() && input_bytes()[significant] == '0') {
        ++significant;
    }
    if (significant == input_end()) {
        --significant;
    }
    erase_input(digits, significant);
    if (input_end() > digits + kIntDigits + 1) {
        erase_input(digits + kIntDigits + 1, input_end());
    }
}

// Makes the token at input_begin(), an optional sign and the digits that follow it, whole: on
// return the byte after it is buffered too, or input has ended. A token cut by the end of the
// buffered bytes is refilled behind, as often as needed.
void complete_token() {
    for (;;) {
        std::size_t end = input_begin();
        if (end < input_end() && is_sign(input_bytes()[end])) {
            ++end;
        }
        while (end < input_end() && is_digit(input_bytes()[end])) {
            ++end;
        }
        if (end < input_end() || input_ended()) {
            return;
        }
        // A token that fills the buffer leaves no room for the refill.
        if (input_end() - input_begin() == kBufferBytes) {
            shorten_token();
        }
        // A refill that finds the end marks it, which the loop's next pass sees; one refused
        // because standard output is dead leaves the token as far as it is buffered.
        if (!refill()) {
            return;
        }
    }
}

// Parses the digits of the token at input_begin(), after its sign, into a 32-bit magnitude.
std::from_chars_result parse_magnitude(std::uint32_t& magnitude) {
    const char* token = input_bytes() + input_begin();
    const char* digits = token + (is_sign(*token) ? 1 : 0);
    return std::from_chars(digits, input_bytes() + input_end(), magnitude);
}

// The general reader of the token at input_begin(): any length, cut by refills or not, any value.
ReadResult read_token(int& value) {
    const bool negative = input_bytes()[input_begin()] == '-';
    // The sign is this function's: std::from_chars takes no plus sign, and a magnitude parsed
    // unsigned keeps "+-5" from reading as -5.
    std::uint32_t magnitude = 0;
    std::from_chars_result parsed = parse_magnitude(magnitude);
    if (parsed.ptr == input_bytes() + input_end() && !input_ended()) {
        // The digits run to the end of the buffered bytes and may go on: parse the whole token.
        complete_token();
        parsed = parse_magnitude(magnitude);
    }
    consume_input(static_cast<std::size_t>(parsed.ptr - input_bytes()));

    const std::uint32_t largest = negative ? 2147483648U : 2147483647U;
    if (parsed.ec == std::errc{} && magnitude <= largest) {
        value = static_cast<int>(negative ? -std::int64_t{magnitude} : std::int64_t{magnitude});
        return ReadResult::number;
    }
    // As the stream does: no digits store 0, too many store the extreme on the number's side.
    value = parsed.ec == std::errc::invalid_argument ? 0 : (negative ? INT_MIN : INT_MAX);
    fail_input();
    return ReadResult::failed;
}

}  // namespace

ReadResult read_general(int& value) {
    if (input_failed() || !skip_blanks()) {
        fail_input();
        return ReadResult::failed;
    }
    return read_token(value);
}

}  // namespace detail

ReadResult read_int(int& value) {
    std::size_t at = detail::input_begin();
    const std::size_t end = detail::read_buffered(at, value);
    detail::consume_input(end != 0 ? end : at);
    return end != 0 ? ReadResult::number : detail::read_general(value);
}

}  // namespace sorters
