/*
 * Sorts through the literal sift loop, handing the observer a step after each change, with a
 * sifted value's resting node as the result.
 */
#include "sorting/heap/traced_heap_sort.h"

#include "sorting/heap/heap_sort.h"
#include "sorting/heap/sift_down_steps.h"

namespace sorters {

void traced_heap_sort(int* arr, int n, SortObserver observer) {
    const auto tell = [observer](SortCall call, std::int64_t first, std::int64_t second,
                                 std::int64_t result = 0) {
        observer.step_made(observer.context, SortStep{call, first, second, result});
    };
    // An odd n starts on a leaf: n = 5 gives k = 3, whose sift moves nothing yet is told, with
    // result 3.
    for (std::int64_t k = (std::int64_t{n} + 1) / 2; k >= 1; --k) {
        tell(SortCall::sift_down, k, n, detail::sift_down_steps(arr, k, n));
    }
    tell(SortCall::build_heap, n, 0);
    swap_root(arr, &arr[n]);
    tell(SortCall::swap_root, n, 0);
    // After the swap at m = 2 only arr[1] remains, already in place.
    for (std::int64_t m = std::int64_t{n} - 1; m >= 2; --m) {
        tell(SortCall::sift_down, 1, m, detail::sift_down_steps(arr, 1, m));
        swap_root(arr, &arr[m]);
        tell(SortCall::swap_root, m, 0);
    }
}

}  // namespace sorters
