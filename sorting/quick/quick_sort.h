#pragma once

#include "sorting/quick/partition.h"

namespace sorters {

// Quicksort over a 0-based array whose ranges are given by their first and last slot, both
// inclusive; partition is its step. Every index stays within [low - 1, high + 1], which an int
// holds for any array an int can count. It does not allocate.

// Sorts arr[low..high] into non-decreasing order; does nothing when low >= high. The recursion is
// at most about log2(high - low + 1) calls deep, even on sorted or all-equal input.
void quick_sort(int* arr, int low, int high);

}  // namespace sorters
