#pragma once

#include "sorting/traced_sort.h"

namespace sorters {

// heap_sort(arr, n) by its literal calls: build_heap's sift_down(arr, k, n) for k from (n + 1) / 2
// down to 1, build_heap itself, swap_root(arr, n), then sift_down(arr, 1, m) and swap_root(arr, m)
// for m from n - 1 down to 2. Each is told as it returns; a sift's own descent is not. Requires
// n >= 1.
void traced_heap_sort(int* arr, int n, SortObserver observer);

}  // namespace sorters
