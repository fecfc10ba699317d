#pragma once

namespace sorters {

// Rearranges arr[low..high] around the pivot arr[high] and returns the pivot's final slot p: every
// element of arr[low..p-1] is <= arr[p] and every element of arr[p+1..high] is > arr[p]. Elements
// equal to the pivot go to its left. Requires low <= high; every index stays within
// [low - 1, high], which an int holds for any array an int can count. Does not allocate.
int partition(int* arr, int low, int high);

}  // namespace sorters
