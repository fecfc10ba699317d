#include "sorting/quick_sort.h"

#include <algorithm>

namespace sorters {

void quick_sort(int* arr, int low, int high) {
    // Sorted, reverse or all-equal input splits off one element per partition. Recursing into the
    // shorter side and looping over the longer one keeps the stack at about log2(n) frames in that
    // case too; the two sides are disjoint, so the final array is the same in either order.
    while (low < high) {
#if !defined(SORTERS_SCALAR_ONLY)
        // A range of two is one partition, whose steps compare the two and exchange them when the
        // first is the greater, and two sides of at most one element that need no call. Random
        // input makes about n / 6 such ranges, worth sparing the call and the pass set up for
        // longer ranges (bench/TUNING.md, "quick_sort: a range of two"). The build of the literal
        // steps makes the call.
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

}  // namespace sorters
