#pragma once

// The sorts made again by their literal steps, with each call of a routine told to an observer as
// it returns: the trace that shows a reader the algorithm at work. Each leaves exactly the array
// its fast form leaves (heap_sort, quick_sort). The observer sees the array between the calls,
// and may only read it.

#include <cstdint>

namespace sorters {

// The routines whose calls a trace tells.
enum class SortCall { sift_down, build_heap, swap_root, partition };

// One call that has just returned: sift_down(arr, first, second), whose value came to rest in
// node `result` (so that the nodes it changed are on the path from first down to result),
// build_heap(arr, first), swap_root(arr, first) (the slot exchanged with arr[1]), or
// partition(arr, first, second) which returned `result`. Fields a call does not have are 0.
struct SortStep {
    SortCall call;
    std::int64_t first;
    std::int64_t second;
    std::int64_t result;
};

// Told of every step, in order: step_made(context, step).
struct SortObserver {
    void (*step_made)(void* context, const SortStep& step);
    void* context;
};

// heap_sort(arr, n) by its literal calls: build_heap's sift_down(arr, k, n) for k from (n + 1) / 2
// down to 1, build_heap itself, swap_root(arr, n), then sift_down(arr, 1, m) and swap_root(arr, m)
// for m from n - 1 down to 2. Each is told as it returns; a sift's own descent is not. Requires
// n >= 1.
void traced_heap_sort(int* arr, int n, SortObserver observer);

// How many ints of room traced_quick_sort needs for a range of `count` elements.
std::int64_t traced_quick_sort_room(std::int64_t count);

// quick_sort(arr, low, high) by its literal calls, in the textbook's order: partition(arr, low,
// high) -> p, then the whole left range arr[low..p-1], then the right one arr[p+1..high]; a range
// of fewer than two elements makes no call. Each partition is told as it returns. The ranges still
// to sort wait in `room`, traced_quick_sort_room(high - low + 1) ints, not on the machine stack:
// sorted input nests the textbook's recursion about high - low calls deep.
void traced_quick_sort(int* arr, int low, int high, int* room, SortObserver observer);

}  // namespace sorters
