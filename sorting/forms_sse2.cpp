/*
 * Scans for the ends of ordered runs and for a range's largest value using SSE2 alone. Sse2Lanes
 * answers whether some or all of 16 pairs compare greater, and the shared block templates build
 * the four run scans on those answers. The maximum keeps two vectors of running maxima, folds them
 * into one value and lets max_from finish the tail.
 */
#include "sorting/ordered_scans.h"

#if !SORTERS_HAVE_SSE2
#error "ordered_scans_sse2.cpp is listed only for builds that compile SSE2"
#endif

#include <emmintrin.h>

namespace sorters::detail {

namespace {

// Elements one SSE2 comparison takes.
constexpr std::int64_t kLanes = 4;

// Unaligned, because a scan may start at any int of the array.
__m128i load(const int* slot) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot));
}

// Blocks of 4 vectors, whose comparisons are tested with one branch (bench/TUNING.md, "ordered
// scans: block width").
struct Sse2Lanes {
    static constexpr std::int64_t width = 4 * kLanes;

    static bool any_greater(const int* a, const int* b) {
        __m128i any = _mm_setzero_si128();
        for (std::int64_t k = 0; k < width; k += kLanes) {
            any = _mm_or_si128(any, _mm_cmpgt_epi32(load(a + k), load(b + k)));
        }
        return _mm_movemask_epi8(any) != 0;
    }

    static bool all_greater(const int* a, const int* b) {
        __m128i all = _mm_set1_epi32(-1);
        for (std::int64_t k = 0; k < width; k += kLanes) {
            all = _mm_and_si128(all, _mm_cmpgt_epi32(load(a + k), load(b + k)));
        }
        constexpr int kAllBytes = 0xffff;
        // Each lane that holds gives four mask bits, so if only lane 0 fails the mask is 0xfff0.
        return _mm_movemask_epi8(all) == kAllBytes;
    }
};

// The larger of a and b lane by lane: SSE2 has no signed 32-bit maximum of its own.
__m128i lane_max(__m128i a, __m128i b) {
    // Each lane of the mask is all ones or 0, so it keeps a where a is greater and b elsewhere; on
    // a tie both are the same value.
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}

}  // namespace

std::int64_t rising_start_sse2(const int* arr, std::int64_t low, std::int64_t high) {
    return rising_start_by_blocks<Sse2Lanes>(arr, low, high);
}

std::int64_t rising_end_sse2(const int* arr, std::int64_t low, std::int64_t high) {
    return rising_end_by_blocks<Sse2Lanes>(arr, low, high);
}

std::int64_t strict_falling_end_sse2(const int* arr, std::int64_t low, std::int64_t high) {
    return strict_falling_end_by_blocks<Sse2Lanes>(arr, low, high);
}

std::int64_t falling_end_sse2(const int* arr, std::int64_t low, std::int64_t high) {
    return falling_end_by_blocks<Sse2Lanes>(arr, low, high);
}

int range_max_sse2(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t j = low;
    int top = arr[low];
    // Both running maxima are loaded before the loop, so it takes at least 8 elements; a shorter
    // range goes whole to max_from with top still arr[low].
    if (high - low + 1 >= 2 * kLanes) {
        __m128i first = load(arr + j);
        __m128i second = load(arr + j + kLanes);
        for (j += 2 * kLanes; j + 2 * kLanes <= high + 1; j += 2 * kLanes) {
            first = lane_max(first, load(arr + j));
            second = lane_max(second, load(arr + j + kLanes));
        }
        // _mm_store_si128 needs a 16-byte aligned address.
        alignas(16) int lanes[kLanes];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), lane_max(first, second));
        top = max_from(lanes, 0, kLanes - 1, top);
    }
    return max_from(arr, j, high, top);
}

}  // namespace sorters::detail
