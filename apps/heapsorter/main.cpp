/*
 * Binds the heap sort and its traced form to the shared console dialogue: main hands over one
 * constant profile and returns the dialogue's result as exit status.
 */
#include "dialogue/command_line.h"
#include "sorting/heap/heap_sort.h"
#include "sorting/heap/traced_heap_sort.h"

namespace {

// The trace's heap sort; a sift needs no room besides its own few locals.
void trace_all(int* arr, int size, [[maybe_unused]] int* room, sorters::SortObserver observer) {
    sorters::traced_heap_sort(arr, size, observer);
}

// Slots count from 1 because heap_sort takes a 1-based block; trace_room is null because trace_all
// ignores its room.
constexpr sorters::SortProfile kHeapsorter{
    .program_name = "heapsorter",
    .summary = "Sort the integers typed at the console with a binary min-heap, largest first.",
    .index_base = 1,
    .input_caption = "The input array arr[] is: ",
    .result_caption = "After heapsort, the sorted array arr[] is: ",
    .sort_routine = sorters::heap_sort,
    .trace_routine = trace_all,
    .trace_room = nullptr,
};

}  // namespace

int main(int argc, char** argv) {
    return sorters::run_command_line(kHeapsorter, argc, argv);
}
