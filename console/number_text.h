#pragma once

// The decimal text of 32-bit ints, read and written without a loop over single digits: eight
// digits at a time are recognised, combined or split in the lanes of one 64-bit word, the technique
// known as SWAR (SIMD within a register). Little-endian words: the first byte of the text is the
// word's lowest byte. Each constant is checked by a static_assert beside its function.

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

// Whether (x * magic) >> shift is x / divisor for every x from 0 to limit: division by a constant
// as a multiplication and a shift (Granlund and Montgomery, "Division by invariant integers using
// multiplication", 1994). It is when magic * divisor = 2^shift + e with 0 <= e and limit * e <
// 2^shift: for x = q * divisor + r, x * magic / 2^shift = q + (r + x * e / 2^shift) / divisor, and
// r + x * e / 2^shift < (divisor - 1) + 1, so the floor is q. Requires magic, divisor < 2^32.
constexpr bool divides_exactly(std::uint64_t magic, int shift, std::uint64_t divisor,
                               std::uint64_t limit) {
    const std::uint64_t power = std::uint64_t{1} << shift;
    if (magic * divisor < power) {
        return false;
    }
    const std::uint64_t excess = magic * divisor - power;
    return excess == 0 || limit <= (power - 1) / excess;
}

// '0' in every byte of a word.
inline constexpr std::uint64_t kZeroBytes = 0x3030303030303030U;

// The eight bytes of `text` as a little-endian word, as a load of them gives it: for the checks.
constexpr std::uint64_t text_word(const char (&text)[9]) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        word |= std::uint64_t{static_cast<unsigned char>(text[k])} << (8 * k);
    }
    return word;
}

// The eight bytes at `text`, each turned from '0'..'9' into 0..9; any other byte becomes a value
// of 10 or more.
inline std::uint64_t load_digit_word(const char* text) {
    std::uint64_t word = 0;
    std::memcpy(&word, text, sizeof word);
    return word ^ kZeroBytes;
}

// How many of the bytes of a word from load_digit_word, from its lowest, are digits: 0 to 8.
// A byte of 10 or more gets its top bit set by adding 0x76 or was already 0x80 or more; a carry
// out of such a byte only reaches bytes above it, past the first non-digit.
constexpr std::size_t digit_run(std::uint64_t word) {
    const std::uint64_t non_digits = ((word + 0x7676767676767676U) | word) & 0x8080808080808080U;
    return static_cast<std::size_t>(std::countr_zero(non_digits)) / 8;
}

// Every byte value at every position after a run of nines, the digits that carry the most: the
// run ends exactly at the first byte that is not '0'..'9' ('/' and ':' are the neighbours).
constexpr bool digit_run_holds() {
    for (std::size_t at = 0; at < 8; ++at) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            char text[9] = "99999999";
            text[at] = static_cast<char>(byte);
            const bool digit = byte >= '0' && byte <= '9';
            if (digit_run(text_word(text) ^ kZeroBytes) != (digit ? 8 : at)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(digit_run_holds());

// The value of the eight digits of a word from load_digit_word, the lowest byte the leading
// digit. Shifting the word up one byte per missing digit first gives the value of fewer digits.
constexpr std::uint64_t eight_digits(std::uint64_t word) {
    // Pairs of digits, then pairs of pairs, each step one multiplication over all the lanes.
    word = word * 10 + (word >> 8);
    constexpr std::uint64_t kLanes = 0x000000FF000000FFU;
    constexpr std::uint64_t kHundreds = 100 + (std::uint64_t{1000000} << 32);
    constexpr std::uint64_t kUnits = 1 + (std::uint64_t{10000} << 32);
    return (((word & kLanes) * kHundreds) + (((word >> 16) & kLanes) * kUnits)) >> 32;
}

// With all digits nine every lane holds its largest value, and no product leaves its lane; each
// step is then linear in the digits, so the value of each single digit in each place, checked
// here, gives the value of every eight.
static_assert(eight_digits(text_word("99999999") ^ kZeroBytes) == 99999999);
static_assert(eight_digits(text_word("10000000") ^ kZeroBytes) == 10000000);
static_assert(eight_digits(text_word("01000000") ^ kZeroBytes) == 1000000);
static_assert(eight_digits(text_word("00100000") ^ kZeroBytes) == 100000);
static_assert(eight_digits(text_word("00010000") ^ kZeroBytes) == 10000);
static_assert(eight_digits(text_word("00001000") ^ kZeroBytes) == 1000);
static_assert(eight_digits(text_word("00000100") ^ kZeroBytes) == 100);
static_assert(eight_digits(text_word("00000010") ^ kZeroBytes) == 10);
static_assert(eight_digits(text_word("00000001") ^ kZeroBytes) == 1);
// Fewer digits, shifted up as the reader shifts them: "123" is 123.
static_assert(eight_digits((text_word("123\0\0\0\0\0") ^ kZeroBytes) << 40) == 123);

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

// The digit count of Kendall Willets, as Daniel Lemire describes it ("Computing the number of
// digits of an integer even faster", 2021): one table row a bit width, one addition.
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
constexpr std::size_t digit_count(std::uint32_t magnitude) {
    const auto width = static_cast<std::size_t>(std::bit_width(magnitude | 1U)) - 1;
    return static_cast<std::size_t>((magnitude + kDigitCounts[width]) >> 32);
}

// The count only changes at a power of ten or where the bit width does, so it is right for every
// uint32 when it is right on both sides of each of those.
constexpr bool digit_count_holds() {
    const auto digits = [](std::uint64_t x) {
        std::size_t count = 1;
        for (; x >= 10; x /= 10) {
            ++count;
        }
        return count;
    };
    const auto right = [&](std::uint64_t x) {
        return x > UINT32_MAX || digit_count(static_cast<std::uint32_t>(x)) == digits(x);
    };
    for (std::uint64_t power = 1; power <= UINT32_MAX; power *= 10) {
        if (!right(power - 1) || !right(power)) {
            return false;
        }
    }
    for (int width = 0; width <= 32; ++width) {
        const std::uint64_t bit = std::uint64_t{1} << width;
        if (!right(bit - 1) || !right(bit)) {
            return false;
        }
    }
    return true;
}
static_assert(digit_count_holds());

// The eight decimal digits of `value`, below 10^8, as bytes '0'..'9' of a little-endian word,
// the leading digit (a zero when value is below 10^7) in its lowest byte. Both halves of four
// digits, then their pairs, then the single digits are split with one multiplication each over all
// the lanes: x / 100 is (x * 10486) >> 20 for x below 10^4, and x / 10 is (x * 103) >> 10 below
// 100, each product within its 32-bit or 16-bit lane.
static_assert(divides_exactly(10486, 20, 100, 9999) && 9999 * 10486 <= UINT32_MAX);
static_assert(divides_exactly(103, 10, 10, 99) && 99 * 103 <= UINT16_MAX);
constexpr std::uint64_t eight_digit_word(std::uint32_t value) {
    const std::uint64_t halves = (value / 10000) | (std::uint64_t{value % 10000} << 32);
    const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007FU;
    const std::uint64_t pairs = ((halves - 100 * hundreds) << 16) + hundreds;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FU;
    const std::uint64_t digits = tens + ((pairs - 10 * tens) << 8);
    return digits | kZeroBytes;
}

static_assert(eight_digit_word(0) == text_word("00000000"));
static_assert(eight_digit_word(99999999) == text_word("99999999"));
static_assert(eight_digit_word(12345678) == text_word("12345678"));
static_assert(eight_digit_word(90807060) == text_word("90807060"));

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
// Target::avx2 available (machine/target.h).
char* format_eight_avx2(char* out, const int* numbers);
#endif

}  // namespace sorters::detail
