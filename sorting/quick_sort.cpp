#include "sorting/quick_sort.h"

#include <algorithm>

#include "sorting/partition_forms.h"
#include "sorting/sort_path.h"

int partition(int* arr, int low, int high) {
    switch (current_sort_path()) {
#if SORTERS_HAVE_AVX2
        case SortPath::avx2:
            return partition_avx2(arr, low, high);
#endif
#if SORTERS_HAVE_SSE2
        case SortPath::sse2:
            return partition_sse2(arr, low, high);
#endif
#if SORTERS_HAVE_NEON
        case SortPath::neon:
            return partition_neon(arr, low, high);
#endif
        default:
            return partition_scalar(arr, low, high);
    }
}

void quick_sort(int* arr, int low, int high) {
    // Sorted, reverse or all-equal input splits off one element per partition. Recursing into the
    // shorter side and looping over the longer one keeps the stack at about log2(n) frames in that
    // case too; the two sides are disjoint, so the final array is the same in either order.
    while (low < high) {
#if !defined(SORTERS_SCALAR_ONLY)
        // A range of two is one partition, whose steps compare the two and exchange them when the
        // first is the greater, and two sides of at most one element that need no call. Random
        // input makes about n / 6 such ranges; made here, without the call and the pass set up
        // for longer ranges, the sort phase of 4,000,000 and 10,000,000 random ints took 0.89-0.91
        // of its time (9 rounds side by side). The build of the literal steps makes the call.
        if (high - low == 1) {
            const int first = arr[low];
            const int second = arr[high];
            arr[low] = std::min(first, second);
            arr[high] = std::max(first, second);
            return;
        }
#endif
        const int p = partition(arr, low, high);
        if (p - low < high - p) {
            quick_sort(arr, low, p - 1);
            low = p + 1;
        } else {
            quick_sort(arr, p + 1, high);
            high = p - 1;
        }
    }
}
