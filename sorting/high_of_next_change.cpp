#include "sorting/high_of_next_change.h"

#include <algorithm>
#include <cstdint>

#include "sorting/exchange.h"
#include "sorting/observe.h"
#include "sorting/ordered_scans.h"

namespace sorters::detail {

namespace {

// Exchanges arr[low] with arr[high], arr[low + 1] with arr[high - 1], and so on inwards, in that
// order: the exchanges the literal calls make on a strictly decreasing range, one call each.
void reverse_range(int* arr, std::int64_t low, std::int64_t high) {
    for (; low < high; ++low, --high) {
        exchange(&arr[low], &arr[high]);
        observe_change();
    }
}

}  // namespace

int high_of_next_change(int* arr, int low, int high) {
    while (low < high) {
        const std::int64_t strict_end = strict_falling_end(arr, low, high);
        if (strict_end == high) {
            reverse_range(arr, low, high);
            return low;
        }
        const std::int64_t t = rising_start(arr, low, high);
        if (t == low) {
            return low;
        }
        // The maximum of arr[low..t-1] is at least arr[low]: a pivot below it cannot start a
        // skip, and a range in no order ends here after a few pairs read.
        if (arr[high] < arr[low]) {
            return high;
        }
        // arr[low..strict_end] is strictly decreasing and so stands at the start of the
        // non-increasing run from low, whose maximum is arr[low]; only the rest of arr[low..t-1]
        // is read for its maximum.
        const std::int64_t falling =
            strict_end >= t - 1 ? t - 1 : falling_end(arr, strict_end, t - 1);
        const int top =
            falling == t - 1 ? arr[low] : std::max(arr[low], range_max(arr, falling + 1, t - 1));
        if (arr[high] < top) {
            return high;
        }
        const int* first = std::lower_bound(arr + t, arr + high + 1, top);
        high = static_cast<int>(first - arr) - 1;
    }
    return high;
}

}  // namespace sorters::detail
