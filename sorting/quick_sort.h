#pragma once

namespace sorters {

// Quicksort over a 0-based array whose ranges are given by their first and last slot, both
// inclusive. Every index stays within [low - 1, high + 1], which an int holds for any array an int
// can count. None of these functions allocates.

// Rearranges arr[low..high] around the pivot arr[high] and returns the pivot's final slot p: every
// element of arr[low..p-1] is <= arr[p] and every element of arr[p+1..high] is > arr[p]. Elements
// equal to the pivot go to its left. Requires low <= high.
int partition(int* arr, int low, int high);

// Sorts arr[low..high] into non-decreasing order; does nothing when low >= high. The recursion is
// at most about log2(high - low + 1) calls deep, even on sorted or all-equal input.
void quick_sort(int* arr, int low, int high);

}  // namespace sorters
