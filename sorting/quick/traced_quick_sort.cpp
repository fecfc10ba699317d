#include "sorting/quick/traced_quick_sort.h"

#include "sorting/quick/partition_forms.h"

namespace sorters {

// Only right ranges of two or more elements wait, each just above the pivot that split it off, and
// the waiting ranges and their pivots never share a slot: k waiting ranges take at least 3k of the
// count slots, so at most count / 3 wait. Each is two ints, its first and last slot; one range
// more keeps the room from being empty.
std::int64_t traced_quick_sort_room(std::int64_t count) {
    return 2 * (count / 3 + 1);
}

void traced_quick_sort(int* arr, int low, int high, int* room, SortObserver observer) {
    std::int64_t waiting = 0;
    for (;;) {
        // Down the left ranges, as the recursion's first call goes; each right range waits for
        // the whole of the left one, as the recursion's second call does.
        while (low < high) {
            const int p = detail::partition_scalar(arr, low, high);
            observer.step_made(observer.context, SortStep{SortCall::partition, low, high, p});
            if (p + 1 < high) {
                room[2 * waiting] = p + 1;
                room[2 * waiting + 1] = high;
                ++waiting;
            }
            high = p - 1;
        }
        if (waiting == 0) {
            return;
        }
        --waiting;
        low = room[2 * waiting];
        high = room[2 * waiting + 1];
    }
}

}  // namespace sorters
