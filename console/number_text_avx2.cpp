#include "console/number_text.h"

#if !SORTERS_HAVE_AVX2
#error "number_text_avx2.cpp is listed only for builds that compile AVX2"
#endif

#include <immintrin.h>

#include <array>
#include <climits>
#include <cstring>

namespace sorters::detail {

namespace {

// x / 10^8 and x / 10^4 as (x * magic) >> shift, with the constants compilers use for a uint32
// (the Granlund-Montgomery division by a constant; see divides_exactly).
constexpr std::uint32_t kBy1e8 = 0x55E63B89U;
constexpr int kBy1e8Shift = 57;
static_assert(divides_exactly(kBy1e8, kBy1e8Shift, 100000000, UINT32_MAX));
constexpr std::uint32_t kBy1e4 = 0xD1B71759U;
constexpr int kBy1e4Shift = 45;
static_assert(divides_exactly(kBy1e4, kBy1e4Shift, 10000, UINT32_MAX));

// p / 10 for p below 100 and x / 100 for x below 10^4, as the high half of a 16-bit lane's
// product, shifted: (p * 6554) >> 16 and (x * 5243) >> 19.
constexpr std::uint16_t kBy10 = 6554;
static_assert(divides_exactly(kBy10, 16, 10, 99));
constexpr std::uint16_t kBy100 = 5243;
constexpr int kBy100Shift = 19;
static_assert(divides_exactly(kBy100, kBy100Shift, 100, 9999));

// Divides the unsigned 32-bit lanes of x by the constant that `magic` and `shift` stand for, as a
// compiler divides one uint32: the high part of a 64-bit product, shifted. AVX2 multiplies only
// the even lanes to 64 bits, so the odd ones are moved down, multiplied and moved back.
SORTERS_AVX2 __m256i divide(__m256i x, std::uint32_t magic, int shift) {
    const __m256i factor = _mm256_set1_epi64x(magic);
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, factor), shift);
    const __m256i odd =
        _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), factor), shift);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

// The digits of the pairs in the 16-bit lanes of p (each below 100), as two bytes '0'..'9' a
// lane, tens first.
SORTERS_AVX2 __m256i pair_digits(__m256i p) {
    const __m256i tens = _mm256_mulhi_epu16(p, _mm256_set1_epi16(static_cast<short>(kBy10)));
    const __m256i units = _mm256_sub_epi16(p, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10)));
    return _mm256_or_si256(_mm256_or_si256(tens, _mm256_slli_epi16(units, 8)),
                           _mm256_set1_epi16(0x3030));
}

// The byte shuffles that make a number's text from its 16 source bytes, by sign and count of
// digits: shuffle 11 * negative + digits. The source holds the ten digits, leading zeros included,
// in bytes 0 to 9, '-' in byte 10 and ',' in byte 11; the text is the sign when negative, the
// digits after the leading zeros, and the separator. 0x80 stores a zero byte past the text.
constexpr std::array<std::array<std::uint8_t, 16>, 22> make_text_shuffles() {
    std::array<std::array<std::uint8_t, 16>, 22> shuffles{};
    for (std::size_t negative = 0; negative < 2; ++negative) {
        for (std::size_t digits = 1; digits <= 10; ++digits) {
            std::array<std::uint8_t, 16>& shuffle = shuffles[11 * negative + digits];
            shuffle.fill(0x80);
            std::size_t at = 0;
            if (negative == 1) {
                shuffle[at++] = 10;
            }
            for (std::size_t from = 10 - digits; from < 10; ++from) {
                shuffle[at++] = static_cast<std::uint8_t>(from);
            }
            shuffle[at] = 11;
        }
    }
    return shuffles;
}

constexpr std::array<std::array<std::uint8_t, 16>, 22> kTextShuffles = make_text_shuffles();

SORTERS_AVX2 __m128i text_shuffle(std::uint32_t which) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTextShuffles[which].data()));
}

// The texts of the two numbers whose 16 source bytes are the two lanes of `sources`.
SORTERS_AVX2 __m256i texts(__m256i sources, std::uint32_t first, std::uint32_t second) {
    const __m256i shuffles = _mm256_inserti128_si256(_mm256_castsi128_si256(text_shuffle(first)),
                                                     text_shuffle(second), 1);
    return _mm256_shuffle_epi8(sources, shuffles);
}

void store_text(char*& out, __m128i text, std::uint32_t length) {
    std::memcpy(out, &text, sizeof text);
    out += length;
}

}  // namespace

// The arithmetic of eight numbers at once in the lanes of vectors: each magnitude splits into its
// top digits (below 22) and eight more, those into two groups of four, then pairs, then digits;
// one byte shuffle a number then drops the leading zeros and adds the sign and the separator.
// Only the stores are one at a time, each where the text before it ends.
SORTERS_AVX2 char* format_eight_avx2(char* out, const int* numbers) {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(numbers));
    // The magnitude of INT_MIN is 2^31, which the unsigned lanes hold.
    const __m256i magnitudes = _mm256_abs_epi32(values);
    const __m256i top = divide(magnitudes, kBy1e8, kBy1e8Shift);
    const __m256i low =
        _mm256_sub_epi32(magnitudes, _mm256_mullo_epi32(top, _mm256_set1_epi32(100000000)));
    const __m256i high_four = divide(low, kBy1e4, kBy1e4Shift);
    const __m256i low_four =
        _mm256_sub_epi32(low, _mm256_mullo_epi32(high_four, _mm256_set1_epi32(10000)));
    // Each 32-bit lane: the first four digits' value in its low half, the last four's in its high.
    const __m256i fours = _mm256_or_si256(high_four, _mm256_slli_epi32(low_four, 16));
    // The high half of the product, shifted by the rest of kBy100Shift.
    const __m256i hundreds = _mm256_srli_epi16(
        _mm256_mulhi_epu16(fours, _mm256_set1_epi16(static_cast<short>(kBy100))), kBy100Shift - 16);
    const __m256i rest =
        _mm256_sub_epi16(fours, _mm256_mullo_epi16(hundreds, _mm256_set1_epi16(100)));
    // Interleaved, the pairs of one number follow each other: the eight low digits of a number in
    // each 64-bit lane, numbers 0, 1, 4, 5 in the first vector and 2, 3, 6, 7 in the second.
    const __m256i low_digits_0145 = pair_digits(_mm256_unpacklo_epi16(hundreds, rest));
    const __m256i low_digits_2367 = pair_digits(_mm256_unpackhi_epi16(hundreds, rest));
    // The two top digits in the low 16 bits of 64-bit lanes, in the same order.
    const __m256i top_digits = _mm256_and_si256(
        _mm256_permutevar8x32_epi32(pair_digits(top), _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7)),
        _mm256_set1_epi32(0xFFFF));
    const __m256i top_digits_0145 = _mm256_cvtepu32_epi64(_mm256_castsi256_si128(top_digits));
    const __m256i top_digits_2367 = _mm256_cvtepu32_epi64(_mm256_extracti128_si256(top_digits, 1));
    // Each number's 16 source bytes: the top digits, the low ones, then '-' and ','.
    const __m256i marks = _mm256_set1_epi64x(0x2C2D0000);
    const __m256i heads_0145 =
        _mm256_or_si256(_mm256_slli_epi64(low_digits_0145, 16), top_digits_0145);
    const __m256i tails_0145 = _mm256_or_si256(_mm256_srli_epi64(low_digits_0145, 48), marks);
    const __m256i heads_2367 =
        _mm256_or_si256(_mm256_slli_epi64(low_digits_2367, 16), top_digits_2367);
    const __m256i tails_2367 = _mm256_or_si256(_mm256_srli_epi64(low_digits_2367, 48), marks);

    // The count of digits: 1, and one more for each power of ten from 10 to 10^9 the magnitude
    // reaches. The compares are signed, so both sides are biased by 2^31 to order them unsigned.
    const __m256i bias = _mm256_set1_epi32(INT_MIN);
    const __m256i biased = _mm256_xor_si256(magnitudes, bias);
    __m256i digits = _mm256_set1_epi32(1);
    for (std::uint32_t power = 10; power <= 1000000000U; power *= 10) {
        const __m256i below =
            _mm256_xor_si256(_mm256_set1_epi32(static_cast<int>(power - 1)), bias);
        digits = _mm256_sub_epi32(digits, _mm256_cmpgt_epi32(biased, below));
    }
    const __m256i negative = _mm256_srli_epi32(values, 31);
    alignas(32) std::uint32_t shuffle[8];
    alignas(32) std::uint32_t length[8];
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(shuffle),
        _mm256_add_epi32(digits, _mm256_mullo_epi32(negative, _mm256_set1_epi32(11))));
    _mm256_store_si256(reinterpret_cast<__m256i*>(length),
                       _mm256_add_epi32(_mm256_add_epi32(digits, negative), _mm256_set1_epi32(1)));

    // Lane 0 of each holds numbers 0 to 3, lane 1 numbers 4 to 7.
    const __m256i text_04 =
        texts(_mm256_unpacklo_epi64(heads_0145, tails_0145), shuffle[0], shuffle[4]);
    const __m256i text_15 =
        texts(_mm256_unpackhi_epi64(heads_0145, tails_0145), shuffle[1], shuffle[5]);
    const __m256i text_26 =
        texts(_mm256_unpacklo_epi64(heads_2367, tails_2367), shuffle[2], shuffle[6]);
    const __m256i text_37 =
        texts(_mm256_unpackhi_epi64(heads_2367, tails_2367), shuffle[3], shuffle[7]);
    store_text(out, _mm256_castsi256_si128(text_04), length[0]);
    store_text(out, _mm256_castsi256_si128(text_15), length[1]);
    store_text(out, _mm256_castsi256_si128(text_26), length[2]);
    store_text(out, _mm256_castsi256_si128(text_37), length[3]);
    store_text(out, _mm256_extracti128_si256(text_04, 1), length[4]);
    store_text(out, _mm256_extracti128_si256(text_15, 1), length[5]);
    store_text(out, _mm256_extracti128_si256(text_26, 1), length[6]);
    store_text(out, _mm256_extracti128_si256(text_37, 1), length[7]);
    return out;
}

}  // namespace sorters::detail
