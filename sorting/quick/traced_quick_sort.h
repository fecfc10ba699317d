#pragma once

#include <cstdint>

#include "sorting/traced_sort.h"

namespace sorters {

// How many ints of room traced_quick_sort needs for a range of `count` elements.
std::int64_t traced_quick_sort_room(std::int64_t count);

// quick_sort(arr, low, high) by its literal calls, in the textbook's order: partition(arr, low,
// high) -> p, then the whole left range arr[low..p-1], then the right one arr[p+1..high]; a range
// of fewer than two elements makes no call. Each partition is told as it returns. The ranges still
// to sort wait in `room`, traced_quick_sort_room(high - low + 1) ints, not on the machine stack:
// sorted input nests the textbook's recursion about high - low calls deep.
void traced_quick_sort(int* arr, int low, int high, int* room, SortObserver observer);

}  // namespace sorters
