/*
 * Tells by SSE2 compares whether a block lies wholly on one side of the pivot arr[high], the test
 * handed to the pass over runs.
 */
#include "sorting/partition_forms.h"

#if !SORTERS_HAVE_SSE2
#error "partition_sse2.cpp is listed only for builds that compile SSE2"
#endif

#include <emmintrin.h>

#include "sorting/partition_runs.h"

namespace sorters::detail {

int partition_sse2(int* arr, int low, int high) {
    const __m128i pivots = _mm_set1_epi32(arr[high]);
    const auto kind = [&](std::int64_t slot, std::int64_t width) {
        __m128i any = _mm_setzero_si128();
        __m128i all = _mm_set1_epi32(-1);
        for (std::int64_t k = 0; k < width; k += kQuarterBlock) {
            // The load is the unaligned one because slot + k may be any int of the array.
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(arr + slot + k));
            const __m128i greater = _mm_cmpgt_epi32(block, pivots);
            any = _mm_or_si128(any, greater);
            all = _mm_and_si128(all, greater);
        }
        // The mask has one bit per byte, four per lane: if only lanes 0 and 1 are > pivot, it is
        // 0x00ff, neither 0 nor this, so mixed.
        constexpr int kAllBytes = 0xffff;
        if (_mm_movemask_epi8(any) == 0) {
            return RunKind::all_le;
        }
        return _mm_movemask_epi8(all) == kAllBytes ? RunKind::all_gt : RunKind::mixed;
    };
    return partition_by_runs(arr, low, high, kind);
}

}  // namespace sorters::detail
