#include "console/number_reader.h"

#if !SORTERS_HAVE_AVX2
#error "number_reader_avx2.cpp is listed only for builds that compile AVX2"
#endif

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "console/input_buffer.h"

namespace sorters::detail {

namespace {

// The bytes one step classifies at once: one bit of a 64-bit mask each.
constexpr std::size_t kBlockBytes = 64;
static_assert(kSlackBytes >= kBlockBytes, "a block is loaded from any buffered position");

// The longest token of this path, sign included: one vector half of 16 bytes. Longer ones
// (leading zeros make them) are the general reader's; their digits would be misplaced, and they
// are rejected by their length.
constexpr std::size_t kLongestToken = 16;

// How many places a block's mask of token ends or beginnings writes without a branch: as many as
// a block of ten-digit numbers and their line ends holds, the most common input; a block of
// shorter numbers loops for the rest (bench/TUNING.md, "places written a block").
constexpr std::size_t kPlacesWritten = 6;

// Room for the positions one call finds: those of up to kTokensPerCall tokens, one more begun,
// and the 32 tokens at most that one block holds.
constexpr std::size_t kPositionSlots = kTokensPerCall + 1 + kBlockBytes / 2;

// Places in the input buffer, in order: where tokens begin, or where they end. Entries from
// `count` on hold nothing of meaning.
struct Positions {
    std::array<std::uint32_t, kPositionSlots> at;
    std::size_t count = 0;
};

// Appends base plus the place of each set bit of mask, lowest first. kPlacesWritten are written
// always, without a branch on how many there are; a block with more takes a loop for the rest.
void append_positions(Positions& positions, std::uint64_t mask, std::size_t base) {
    std::uint32_t* out = positions.at.data() + positions.count;
    const auto total = static_cast<std::size_t>(std::popcount(mask));
    const auto position = [base](std::uint64_t bits) {
        return static_cast<std::uint32_t>(base + static_cast<std::size_t>(std::countr_zero(bits)));
    };
    for (std::size_t k = 0; k < kPlacesWritten; ++k) {
        out[k] = position(mask);
        mask &= mask - 1;
    }
    for (std::size_t k = kPlacesWritten; k < total; ++k) {
        out[k] = position(mask);
        mask &= mask - 1;
    }
    positions.count += total;
}

// The bytes of a 32-byte vector that are digits, blanks and signs, one bit each.
struct Classes {
    std::uint32_t digits;
    std::uint32_t blanks;
    std::uint32_t signs;
};

// The bytes of x within [low, low + span]: those whose distance from low, unsigned, is at most
// span.
SORTERS_AVX2 __m256i within(__m256i x, char low, char span) {
    const __m256i distance = _mm256_sub_epi8(x, _mm256_set1_epi8(low));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(distance, _mm256_set1_epi8(span)), distance);
}

SORTERS_AVX2 std::uint32_t bits(__m256i bytes) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
}

SORTERS_AVX2 Classes classify(const char* bytes) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i blank =
        _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(' ')), within(x, '\t', '\r' - '\t'));
    const __m256i sign = _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('-')),
                                         _mm256_cmpeq_epi8(x, _mm256_set1_epi8('+')));
    return {bits(within(x, '0', 9)), bits(blank), bits(sign)};
}

std::uint64_t join(std::uint32_t low, std::uint32_t high) {
    return low | (std::uint64_t{high} << 32);
}

// Finds the tokens buffered from `at`, 64 bytes at a time, until `wanted` have ended or the first
// odd byte. A token is a run of digits and signs with a blank after it; it is common when its
// only sign is its first byte and its last byte is a digit, as the stream reads it whole. Odd
// bytes: those neither blank nor in a token, a sign inside a token, the byte after a token that
// does not end in a digit, and every byte from input_end() on. Tokens that end at or after the
// first odd byte are not taken; their beginnings may be. The blocks follow each other at fixed
// places, so no block waits for the tokens of the one before.
SORTERS_AVX2 void find_tokens(std::size_t at, std::size_t wanted, Positions& begins,
                              Positions& ends) {
    std::uint64_t token_before = 0;  // 1 when the byte before the block is in a token
    std::uint64_t digit_before = 0;  // 1 when it is a digit
    for (std::size_t block = at; ends.count < wanted && block < input_end(); block += kBlockBytes) {
        const char* bytes = input_bytes() + block;
        const Classes low = classify(bytes);
        const Classes high = classify(bytes + 32);
        const std::uint64_t digits = join(low.digits, high.digits);
        const std::uint64_t blanks = join(low.blanks, high.blanks);
        const std::uint64_t signs = join(low.signs, high.signs);
        const std::size_t buffered = input_end() - block;
        const std::uint64_t valid =
            buffered >= kBlockBytes ? ~std::uint64_t{0} : (std::uint64_t{1} << buffered) - 1;
        const std::uint64_t in_tokens = digits | signs;
        const std::uint64_t after_token = (in_tokens << 1) | token_before;
        std::uint64_t starts = in_tokens & ~after_token;
        std::uint64_t terminators = ~in_tokens & after_token;
        const std::uint64_t odd = ~valid | ~(in_tokens | blanks) | (signs & after_token) |
                                  (terminators & ~((digits << 1) | digit_before));
        const std::uint64_t before_odd = (odd & (0U - odd)) - 1;  // all ones when none is odd
        starts &= before_odd;
        terminators &= before_odd;
        append_positions(begins, starts, block);
        append_positions(ends, terminators, block);
        if (odd != 0) {
            return;
        }
        token_before = in_tokens >> 63;
        digit_before = digits >> 63;
    }
}

SORTERS_AVX2 __m128i load16(const void* bytes) {
    return _mm_loadu_si128(static_cast<const __m128i*>(bytes));
}

SORTERS_AVX2 __m256i load32(const void* bytes) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(bytes));
}

// Tokens j and j + 4 of the eight from begin, the 16 bytes from the start of each, in the two
// halves of one vector.
SORTERS_AVX2 __m256i texts(const std::uint32_t* begin, std::size_t j) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(load16(input_bytes() + begin[j])),
                                   load16(input_bytes() + begin[j + 4]), 1);
}

// The digits of tokens j and j + 4, from their texts and with `lengths_less_16` the length of
// each token less 16 in the low byte of its 32-bit lane, as values 0..9 at the end of each half,
// zeros before them and in place of a sign; each digit pair combined into one 16-bit value
// (maddubs), and those pairs into four 32-bit groups of four digits (madd).
SORTERS_AVX2 __m256i four_digit_groups(__m256i text, __m256i lengths_less_16, int j) {
    // Byte k of a half takes byte k + length - 16 of the text: the token moves to the end, and
    // the bytes before it, whose index is negative, become zero.
    const __m256i shift =
        _mm256_shuffle_epi8(lengths_less_16, _mm256_set1_epi8(static_cast<char>(4 * j)));
    const __m256i shuffles = _mm256_add_epi8(
        shift, _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4,
                                5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    const __m256i aligned = _mm256_shuffle_epi8(text, shuffles);
    const __m256i digits =
        _mm256_and_si256(_mm256_sub_epi8(aligned, _mm256_set1_epi8('0')), within(aligned, '0', 9));
    const __m256i pairs = _mm256_maddubs_epi16(digits, _mm256_set1_epi16(0x010A));
    return _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));
}

// The first bytes of the texts of tokens j and j + 4 that are '-', as 0xFF in the lowest byte of
// each half, all other bytes 0.
SORTERS_AVX2 __m256i minus_signs(__m256i text) {
    return _mm256_and_si256(_mm256_cmpeq_epi8(text, _mm256_set1_epi8('-')),
                            _mm256_setr_epi32(0xFF, 0, 0, 0, 0xFF, 0, 0, 0));
}

// The lanes below count, as all ones.
SORTERS_AVX2 __m256i first_lanes(std::size_t count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)),
                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Converts the eight common tokens from begin[k] to end[k] at once, in the lanes of vectors,
// tokens 0 to 3 in the first half and 4 to 7 in the second, and stores the first `count` values,
// up to the first token too long or out of range. Returns how many it stored.
SORTERS_AVX2 std::size_t convert_eight(const std::uint32_t* begin, const std::uint32_t* end,
                                       int* values, std::size_t count) {
    const __m256i text_04 = texts(begin, 0);
    const __m256i text_15 = texts(begin, 1);
    const __m256i text_26 = texts(begin, 2);
    const __m256i text_37 = texts(begin, 3);
    // -1 in the 32-bit lane of each negative token, in token order, else 0.
    const __m256i minus_bytes = _mm256_or_si256(
        _mm256_or_si256(minus_signs(text_04), _mm256_bslli_epi128(minus_signs(text_15), 4)),
        _mm256_or_si256(_mm256_bslli_epi128(minus_signs(text_26), 8),
                        _mm256_bslli_epi128(minus_signs(text_37), 12)));
    const __m256i negative = _mm256_cmpgt_epi32(minus_bytes, _mm256_setzero_si256());
    // Per half, four groups of four digits a token, each below 10^4. Packed to 16 bits and
    // combined in pairs (madd), each token is its top eight digits and its low eight.
    const __m256i lengths = _mm256_sub_epi32(load32(end), load32(begin));
    const __m256i lengths_less_16 = _mm256_sub_epi32(lengths, _mm256_set1_epi32(16));
    const __m256i pack_01 = _mm256_packus_epi32(four_digit_groups(text_04, lengths_less_16, 0),
                                                four_digit_groups(text_15, lengths_less_16, 1));
    const __m256i pack_23 = _mm256_packus_epi32(four_digit_groups(text_26, lengths_less_16, 2),
                                                four_digit_groups(text_37, lengths_less_16, 3));
    const __m256i eights_01 = _mm256_madd_epi16(pack_01, _mm256_set1_epi32(0x00012710));
    const __m256i eights_23 = _mm256_madd_epi16(pack_23, _mm256_set1_epi32(0x00012710));
    const __m256i top = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(eights_01), _mm256_castsi256_ps(eights_23), 0x88));
    const __m256i bottom = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(eights_01), _mm256_castsi256_ps(eights_23), 0xDD));
    // With top at most 21 the magnitude stays below 2^32; a larger top is out of range anyway,
    // and may wrap.
    const __m256i magnitude =
        _mm256_add_epi32(_mm256_mullo_epi32(top, _mm256_set1_epi32(100000000)), bottom);
    // In range: at most 2147483647, or 2147483648 when negative; unsigned compares made signed by
    // biasing both sides by 2^31.
    const __m256i bias = _mm256_set1_epi32(INT32_MIN);
    const __m256i largest = _mm256_sub_epi32(_mm256_set1_epi32(INT32_MAX), negative);
    const __m256i rejected = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(top, _mm256_set1_epi32(21)),
                        _mm256_cmpgt_epi32(lengths, _mm256_set1_epi32(kLongestToken))),
        _mm256_cmpgt_epi32(_mm256_xor_si256(magnitude, bias), _mm256_xor_si256(largest, bias)));
    // The sign applied as two's complement negation, modular: 2^31 negated is INT_MIN.
    const __m256i value = _mm256_sub_epi32(_mm256_xor_si256(magnitude, negative), negative);
    const __m256i lanes = first_lanes(count);
    const auto rejects = static_cast<std::uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(rejected, lanes))));
    if (rejects == 0) {
        _mm256_maskstore_epi32(values, lanes, value);
        return count;
    }
    // The tokens before the first rejected one; that one is the general reader's, which stores
    // and fails as the stream does.
    const auto stored = static_cast<std::size_t>(std::countr_zero(rejects));
    _mm256_maskstore_epi32(values, first_lanes(stored), value);
    return stored;
}

}  // namespace

SORTERS_AVX2 std::size_t read_tokens_avx2(std::size_t& at, int* values, std::size_t wanted) {
    Positions begins;
    Positions ends;
    find_tokens(at, wanted, begins, ends);
    const std::size_t found = std::min(ends.count, wanted);
    std::size_t taken = 0;
    while (taken < found) {
        const std::size_t count = std::min<std::size_t>(8, found - taken);
        // A last group of fewer than eight repeats its first token in the other lanes, so that
        // every load is of a buffered token; those lanes are not stored.
        for (std::size_t k = count; k < 8; ++k) {
            begins.at[taken + k] = begins.at[taken];
            ends.at[taken + k] = ends.at[taken];
        }
        const std::size_t stored =
            convert_eight(begins.at.data() + taken, ends.at.data() + taken, values + taken, count);
        taken += stored;
        if (stored < count) {
            break;
        }
    }
    if (taken != 0) {
        at = ends.at[taken - 1];
    }
    return taken;
}

}  // namespace sorters::detail
