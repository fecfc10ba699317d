#pragma once

// The decimal text of 32-bit ints, read and written without a loop over single digits: eight
// digits at a time are recognised, combined or split in the lanes of one 64-bit word. Little-endian
// words: the first byte of the text is the word's lowest byte.

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "machine/features.h"

namespace sorters::detail {

// The longest text format_int writes, "-2147483648", and the most bytes it stores.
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
// digit. Shifting the word up one byte per missing digit first gives the value of fewer digits.
inline std::uint64_t eight_digits(std::uint64_t word) {
    // Pairs of digits, then pairs of pairs, each step one multiplication over all the lanes.
    word = word * 10 + (word >> 8);
    constexpr std::uint64_t kLanes = 0x000000FF000000FFU;
    constexpr std::uint64_t kHundreds = 100 + (std::uint64_t{1000000} << 32);
    constexpr std::uint64_t kUnits = 1 + (std::uint64_t{10000} << 32);
    return (((word & kLanes) * kHundreds) + (((word >> 16) & kLanes) * kUnits)) >> 32;
}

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

// How many decimal digits `magnitude` has: 1 to 10.
inline std::size_t digit_count(std::uint32_t magnitude) {
    const auto width = static_cast<std::size_t>(std::bit_width(magnitude | 1U)) - 1;
    return static_cast<std::size_t>((magnitude + kDigitCounts[width]) >> 32);
}

// The eight decimal digits of `value`, below 10^8, as bytes '0'..'9' of a little-endian word,
// the leading digit (a zero when value is below 10^7) in its lowest byte. Both halves of four
// digits, then their pairs, then the single digits are split with one multiplication each over all
// the lanes: x / 100 is (x * 10486) >> 20 for x below 10^4, and x / 10 is (x * 103) >> 10 below
// 100.
inline std::uint64_t eight_digit_word(std::uint32_t value) {
    const std::uint64_t halves = (value / 10000) | (std::uint64_t{value % 10000} << 32);
    const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007FU;
    const std::uint64_t pairs = ((halves - 100 * hundreds) << 16) + hundreds;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FU;
    const std::uint64_t digits = tens + ((pairs - 10 * tens) << 8);
    return digits | 0x3030303030303030U;
}

// Writes `value` in decimal at `out`, with a minus sign when negative, as std::to_chars does, and
// returns the end of the text. Requires room for kLongestFormatted bytes, which it may store even
// past the text's end.
inline char* format_int(char* out, int value) {
    if constexpr (std::endian::native != std::endian::little) {
        return std::to_chars(out, out + kLongestFormatted, value).ptr;
    }
    // The magnitude in unsigned arithmetic, where that of INT_MIN exists. The sign is stored
    // always and kept only when negative: no branch to mispredict on numbers of random sign.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint32_t negative = bits >> 31;
    const std::uint32_t magnitude = (bits ^ (0U - negative)) + negative;
    *out = '-';
    out += negative;
    const std::size_t digits = digit_count(magnitude);
    std::uint64_t low = 0;
    if (digits <= 8) {
        // The leading zeros of the eight-digit form are its lowest bytes: shift them out.
        low = eight_digit_word(magnitude) >> (8 * (8 - digits));
    } else {
        // Up to two leading digits, then eight more.
        constexpr std::uint32_t kEightDigits = 100000000;
        const std::uint32_t high = magnitude / kEightDigits;
        const char* pair = &kDigitPairs[std::size_t{2} * high];
        std::memcpy(out, pair + (digits == 9 ? 1 : 0), 2);
        out += digits - 8;
        low = eight_digit_word(magnitude % kEightDigits);
    }
    std::memcpy(out, &low, sizeof low);
    return out + (digits <= 8 ? digits : 8);
}

// The most bytes one call of a format_eight path stores from `out`: eight texts and separators,
// and a 16-byte store that starts where the seventh ends.
inline constexpr std::size_t kEightFormattedBytes = 7 * (kLongestFormatted + 1) + 16;

// Writes the eight numbers from `numbers`, each followed by ",", as format_int writes them, and
// returns the end. Requires room for kEightFormattedBytes. The portable path.
char* format_eight_scalar(char* out, const int* numbers);

#if SORTERS_HAVE_AVX2
// The same, with the arithmetic of the eight numbers done at once in AVX2 vectors. Requires
// cpu_has_avx2().
char* format_eight_avx2(char* out, const int* numbers);
#endif

}  // namespace sorters::detail
