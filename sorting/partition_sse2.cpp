#include "sorting/partition_paths.h"

#if SORTERS_HAVE_SSE2

#include <emmintrin.h>

namespace {

// Elements compared by one SSE2 instruction.
constexpr std::int64_t kLanes = 4;

// The runs that change nothing are scanned 4 vectors a step, which keeps two loads a cycle busy
// and tests the four comparisons with one branch; 8 vectors a step sorted 100,000 sorted, reverse
// or equal ints no faster.
constexpr std::int64_t kRunStep = 4 * kLanes;

// Returns a bit for each of the kRunStep elements from slot j that is > pivot (slot j in bit 0).
inline int greater_lanes(const int* arr, std::int64_t j, __m128i pivot) {
    const auto* blocks = reinterpret_cast<const __m128i*>(arr + j);
    const auto greater = [&](int block) {
        return _mm_cmpgt_epi32(_mm_loadu_si128(blocks + block), pivot);
    };
    // Saturating packs keep each lane's all-ones or zero, narrowed to one byte in slot order.
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(greater(0), greater(1)),
                                          _mm_packs_epi32(greater(2), greater(3)));
    return _mm_movemask_epi8(bytes);
}

// Returns the end s >= j of the run from slot j whose elements are all > pivot (greater) or all
// <= pivot (!greater), looking only at whole blocks of 4 before end: the run covers arr[j..s-1],
// and either the 4 from s leave it or fewer than 4 slots are left before end.
std::int64_t end_of_run(const int* arr, std::int64_t j, std::int64_t end, __m128i pivot,
                        bool greater) {
    // A lane is off the run when its comparison differs from the run's.
    const __m128i run = _mm_set1_epi32(greater ? -1 : 0);
    const auto off_run = [&](std::int64_t slot) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(arr + slot));
        return _mm_xor_si128(_mm_cmpgt_epi32(block, pivot), run);
    };
    for (; j + kRunStep <= end; j += kRunStep) {
        const __m128i off =
            _mm_or_si128(_mm_or_si128(off_run(j), off_run(j + kLanes)),
                         _mm_or_si128(off_run(j + 2 * kLanes), off_run(j + 3 * kLanes)));
        if (_mm_movemask_epi8(off) != 0) {
            break;
        }
    }
    for (; j + kLanes <= end; j += kLanes) {
        if (_mm_movemask_epi8(off_run(j)) != 0) {
            break;
        }
    }
    return j;
}

}  // namespace

int partition_sse2(int* arr, int low, int high) {
    // Slots arr[i+1..j-1] hold the elements > pivot met so far. While there are none, a step on an
    // element <= pivot exchanges slot j with itself and only moves i and j on; while there are
    // some, a step on an element > pivot moves nothing and only moves j on. Skipping such runs
    // whole leaves the same array; every other step is taken one by one.
    // The runs are told from the other steps 16 elements at a time: a shorter run is not worth
    // a branch that random input mispredicts once in 16 blocks of 4. Telling them 4 at a time,
    // 4,000,000 random ints sorted in 0.90-0.95 of the time of the form that exchanged on every
    // step; 16 at a time, in 0.76.
    constexpr int kAllLanes = (1 << kRunStep) - 1;
    const int pivot = arr[high];
    const __m128i pivots = _mm_set1_epi32(pivot);
    const std::int64_t end = high;
    std::int64_t i = std::int64_t{low} - 1;
    std::int64_t j = low;
    while (j + kRunStep <= end) {
        const int greater = greater_lanes(arr, j, pivots);
        if (greater == 0 && i + 1 == j) {
            j = end_of_run(arr, j, end, pivots, false);
            i = j - 1;
        } else if (greater == kAllLanes) {
            j = end_of_run(arr, j, end, pivots, true);
        } else {
            for (const std::int64_t stop = j + kRunStep; j < stop; ++j) {
                i = partition_step(arr, i, j, pivot);
            }
        }
    }
    return finish_partition(arr, i, j, high);
}

#endif
