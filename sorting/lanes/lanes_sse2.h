#pragma once

// SSE2's operations on lanes of ints: what the SSE2 forms of partition and of the scans are
// written over (partition_runs.h, ordered_scans.h). SSE2 is part of x86-64 itself.

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

namespace sorters::detail {

struct Sse2Lanes {
    // Its comparisons give a vector too, with all ones in the lanes where they hold.
    using Vector = __m128i;

    // The ints of one vector.
    static constexpr std::int64_t kCount = 4;

    static Vector load(const int* slot) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(slot));
    }

    static Vector splat(int value) {
        return _mm_set1_epi32(value);
    }

    static Vector greater(Vector a, Vector b) {
        return _mm_cmpgt_epi32(a, b);
    }

    // SSE2 has no signed 32-bit maximum of its own: a comparison and a select.
    static Vector max(Vector a, Vector b) {
        const __m128i a_greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(a_greater, a), _mm_andnot_si128(a_greater, b));
    }

    static Vector min(Vector a, Vector b) {
        const __m128i a_greater = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(a_greater, b), _mm_andnot_si128(a_greater, a));
    }

    static bool none(Vector mask) {
        return _mm_movemask_epi8(mask) == 0;
    }

    static bool all(Vector mask) {
        constexpr int kAllBytes = 0xffff;
        return _mm_movemask_epi8(mask) == kAllBytes;
    }

    static int largest(Vector v) {
        alignas(16) int lanes[kCount];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
        return std::max({lanes[0], lanes[1], lanes[2], lanes[3]});
    }

    static int smallest(Vector v) {
        alignas(16) int lanes[kCount];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
        return std::min({lanes[0], lanes[1], lanes[2], lanes[3]});
    }
};

}  // namespace sorters::detail
