#include "sorting/ordered_scans.h"

#if !SORTERS_HAVE_AVX2
#error "ordered_scans_avx2.cpp is listed only for builds that compile AVX2"
#endif

#include <immintrin.h>

// Every function here is compiled for AVX2 through SORTERS_AVX2 and runs only after
// cpu_has_avx2() said yes.

namespace sorters::detail {

namespace {

// Elements one AVX2 comparison takes.
constexpr std::int64_t kLanes = 8;

SORTERS_AVX2 inline __m256i load(const int* slot) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(slot));
}

// Blocks of 4 vectors, whose comparisons are tested with one branch (bench/TUNING.md, "ordered
// scans: block width").
struct Avx2Lanes {
    static constexpr std::int64_t width = 4 * kLanes;

    SORTERS_AVX2 static bool any_greater(const int* a, const int* b) {
        __m256i any = _mm256_setzero_si256();
        for (std::int64_t k = 0; k < width; k += kLanes) {
            any = _mm256_or_si256(any, _mm256_cmpgt_epi32(load(a + k), load(b + k)));
        }
        return _mm256_testz_si256(any, any) == 0;
    }

    SORTERS_AVX2 static bool all_greater(const int* a, const int* b) {
        __m256i all = _mm256_set1_epi32(-1);
        for (std::int64_t k = 0; k < width; k += kLanes) {
            all = _mm256_and_si256(all, _mm256_cmpgt_epi32(load(a + k), load(b + k)));
        }
        return _mm256_testc_si256(all, _mm256_set1_epi32(-1)) != 0;
    }
};

// The larger of a and b lane by lane, by a comparison and a blend.
SORTERS_AVX2 inline __m256i lane_max(__m256i a, __m256i b) {
    return _mm256_blendv_epi8(b, a, _mm256_cmpgt_epi32(a, b));
}

}  // namespace

std::int64_t rising_start_avx2(const int* arr, std::int64_t low, std::int64_t high) {
    return rising_start_by_blocks<Avx2Lanes>(arr, low, high);
}

std::int64_t rising_end_avx2(const int* arr, std::int64_t low, std::int64_t high) {
    return rising_end_by_blocks<Avx2Lanes>(arr, low, high);
}

std::int64_t strict_falling_end_avx2(const int* arr, std::int64_t low, std::int64_t high) {
    return strict_falling_end_by_blocks<Avx2Lanes>(arr, low, high);
}

std::int64_t falling_end_avx2(const int* arr, std::int64_t low, std::int64_t high) {
    return falling_end_by_blocks<Avx2Lanes>(arr, low, high);
}

SORTERS_AVX2 int range_max_avx2(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t j = low;
    int top = arr[low];
    if (high - low + 1 >= 2 * kLanes) {
        __m256i first = load(arr + j);
        __m256i second = load(arr + j + kLanes);
        for (j += 2 * kLanes; j + 2 * kLanes <= high + 1; j += 2 * kLanes) {
            first = lane_max(first, load(arr + j));
            second = lane_max(second, load(arr + j + kLanes));
        }
        alignas(32) int lanes[kLanes];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), lane_max(first, second));
        top = max_from(lanes, 0, kLanes - 1, top);
    }
    return max_from(arr, j, high, top);
}

}  // namespace sorters::detail
