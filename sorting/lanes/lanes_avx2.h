#pragma once

// AVX2's operations on lanes of ints, which its form of partition (partition_avx2.cpp) and the
// blocks of its scans (ordered_scans.h) are written with. Each is compiled for AVX2 through
// SORTERS_AVX2 and runs only where the AVX2 target was chosen (machine/target.h).
//
// The forms written once over vectors (lane_blocks.h, range_max_by_lanes) take the 128-bit lanes
// of the baseline sets only: a generic function compiled without AVX2 cannot hold an AVX2 vector
// (bench/TUNING.md, "AVX2 forms apart from the generic ones").

#include <immintrin.h>

#include <cstdint>

#include "machine/features.h"
#include "sorting/lanes/lane_blocks.h"

namespace sorters::detail {

struct Avx2Lanes {
    // Its comparisons give a vector too, with all ones in the lanes where they hold.
    using Vector = __m256i;

    // The ints of one vector.
    static constexpr std::int64_t kCount = 8;

    SORTERS_AVX2 static Vector load(const int* slot) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(slot));
    }

    SORTERS_AVX2 static void store(int* slot, Vector values) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(slot), values);
    }

    SORTERS_AVX2 static Vector splat(int value) {
        return _mm256_set1_epi32(value);
    }

    SORTERS_AVX2 static Vector greater(Vector a, Vector b) {
        return _mm256_cmpgt_epi32(a, b);
    }

    // One test of all 256 bits each, with no move of a mask to a general register.
    SORTERS_AVX2 static bool none(Vector mask) {
        return _mm256_testz_si256(mask, mask) != 0;
    }

    SORTERS_AVX2 static bool all(Vector mask) {
        return _mm256_testc_si256(mask, _mm256_set1_epi32(-1)) != 0;
    }
};

// The blocks of the AVX2 scans, four vectors each. Their comparisons return a bool, so that the
// scans written once call them without holding a vector.
struct Avx2Blocks {
    static constexpr std::int64_t kWidth = kScanVectors * Avx2Lanes::kCount;

    SORTERS_AVX2 static bool any_greater(const int* a, const int* b) {
        __m256i any = _mm256_setzero_si256();
        for (std::int64_t k = 0; k < kWidth; k += Avx2Lanes::kCount) {
            any = _mm256_or_si256(
                any, Avx2Lanes::greater(Avx2Lanes::load(a + k), Avx2Lanes::load(b + k)));
        }
        return !Avx2Lanes::none(any);
    }

    SORTERS_AVX2 static bool all_greater(const int* a, const int* b) {
        __m256i all = _mm256_set1_epi32(-1);
        for (std::int64_t k = 0; k < kWidth; k += Avx2Lanes::kCount) {
            all = _mm256_and_si256(
                all, Avx2Lanes::greater(Avx2Lanes::load(a + k), Avx2Lanes::load(b + k)));
        }
        return Avx2Lanes::all(all);
    }
};

}  // namespace sorters::detail
