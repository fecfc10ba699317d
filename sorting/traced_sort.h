#pragma once

// What the traced sorts tell: the sorts made again by their literal steps, with each call of a
// routine told to an observer as it returns (sorting/heap/traced_heap_sort.h,
// sorting/quick/traced_quick_sort.h). Each leaves exactly the array its fast form leaves
// (heap_sort, quick_sort). The observer sees the array between the calls, and may only read it.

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

// A traced sort of a program: sorts the size elements of arr (its whole storage) by the literal
// steps, telling each call to observer, and keeps what its recursion would hold in room.
using TraceRoutine = void (*)(int* arr, int size, int* room, SortObserver observer);

}  // namespace sorters
