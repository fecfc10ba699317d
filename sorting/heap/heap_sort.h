#pragma once

#include <cstdint>

namespace sorters {

// Binary min-heap sort over a 1-based array: node k has its children at 2k and 2k + 1, a heap of
// m nodes occupies arr[1..m], and slot 0 is never touched. Sorting with a min-heap leaves the
// elements in non-increasing order (largest first). Positions are 64-bit, so neither 2k + 1 nor
// the 64k + 63 that sift_down prefetches can overflow for any array an int can count. None of these
// functions allocates.

// Exchanges arr[1] with *slot, a slot of the same array.
void swap_root(int* arr, int* slot);

// Restores the min-heap order below node k within arr[1..m], assuming both subtrees of k
// already have it. Requires 1 <= k. A parent equal to its smaller child stays; the right child is
// taken over the left one only when it is strictly smaller.
void sift_down(int* arr, std::int64_t k, std::int64_t m);

// Turns arr[1..n] into a min-heap.
void build_heap(int* arr, std::int64_t n);

// Sorts arr[1..n] into non-increasing order. Requires n >= 1.
void heap_sort(int* arr, int n);

}  // namespace sorters
