#pragma once

// The reader of ints: the common token read in place, eight bytes at a time, and the general
// reader behind it for every other token.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "console/input_buffer.h"
#include "console/number_text.h"
#include "machine/features.h"

namespace sorters::detail {

// The white space the stream skips: blank, \t, \n, \v, \f and \r, as bits of one mask.
constexpr std::uint64_t kBlanks = (std::uint64_t{1} << ' ') | (std::uint64_t{0x1F} << '\t');

inline bool is_blank(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((kBlanks >> byte) & 1U) != 0;
}

inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

inline bool is_sign(char c) {
    return c == '+' || c == '-';
}

// The fast reader of the common token at input[at]: a sign or none, 1 to 10 digits, a value in
// range, and a byte after it that is already buffered. Reads it into value and returns where it
// ends; returns 0, having stored nothing, for every other token, which read_token then reads.
// Eight bytes at a time, as little-endian words (SWAR digit parsing: see number_text.h): on other
// machines it always declines. Positions go in and out by value, so that the caller's cursor can
// stay in a register.
inline std::size_t read_short_token(std::size_t at, int& value) {
    if constexpr (std::endian::native != std::endian::little) {
        return 0;
    }
    const char* token = input_bytes() + at;
    const bool negative = *token == '-';
    const std::size_t sign = is_sign(*token) ? 1 : 0;
    // The loads may reach past input_end() into the slack; the end test below discards such bytes.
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
    if (end >= input_end() || magnitude > largest) {
        return 0;
    }
    // The sign applied without a branch, in unsigned arithmetic where -2147483648 exists; the
    // conversion to int is modular.
    const std::uint64_t flip = 0U - static_cast<std::uint64_t>(negative);
    value = static_cast<int>(static_cast<std::uint32_t>((magnitude ^ flip) - flip));
    return end;
}

// Skips the white space buffered from `at` and reads the common token there into value, as
// read_short_token does. Returns the token's end; returns 0, having stored nothing, when input has
// failed, the buffered bytes end first or the token is not a common one: the general reader then
// reads from `at`. Inline with `at` by reference, so that a caller's cursor stays in a register.
inline std::size_t read_buffered(std::size_t& at, int& value) {
    if (input_failed()) {
        return 0;
    }
    while (at < input_end() && is_blank(input_bytes()[at])) {
        ++at;
    }
    return at == input_end() ? 0 : read_short_token(at, value);
}

// The most tokens one call of the vector reader reads: enough that the call's start and its last
// partial block are small against them, few enough that their places fit a small array
// (bench/TUNING.md, "tokens per vector read").
inline constexpr std::size_t kTokensPerCall = 64;

#if SORTERS_HAVE_AVX2
// Reads up to `wanted` (1 to kTokensPerCall) common tokens buffered from `at` into values, in
// order: found 64 bytes at a time from masks of blanks, digits and signs, converted eight at once.
// A common token is an optional sign and digits, 16 bytes at most (leading zeros included), of a
// value in range, with white space after it that is already buffered. Stops before the first
// other token, white space that runs to the end of the buffered bytes included, for the general
// reader to take. Returns how many it read and moves `at` past the last; stores nothing
// beyond them. Requires input not failed and Target::avx2 available (machine/target.h).
std::size_t read_tokens_avx2(std::size_t& at, int* values, std::size_t wanted);
#endif

// A reader of many common tokens at once, as read_tokens_avx2.
using ReadTokens = std::size_t (*)(std::size_t& at, int* values, std::size_t wanted);

// The general reader at input_begin(), for any token, cut by refills or not: skips white space,
// refilling as needed, then reads the token, as read_int says.
ReadResult read_general(int& value);

}  // namespace sorters::detail
