/*
 * Runs the shared console dialogue with a quick sort profile, whose two adapters turn an element
 * count into the bounds the sorts take.
 */
#include "dialogue/command_line.h"
#include "sorting/quick/quick_sort.h"
#include "sorting/quick/traced_quick_sort.h"

namespace {

// The upper bound is inclusive: a size of 5 sorts slots 0 to 4.
void sort_all(int* arr, int size) {
    sorters::quick_sort(arr, 0, size - 1);
}

void trace_all(int* arr, int size, int* room, sorters::SortObserver observer) {
    sorters::traced_quick_sort(arr, 0, size - 1, room, observer);
}

// index_base 0 matches the first slot both adapters pass.
constexpr sorters::SortProfile kQuicksorter{
    .program_name = "quicksorter",
    .summary =
        "Sort the integers typed at the console with a last-element quicksort, smallest "
        "first.",
    .index_base = 0,
    .input_caption = "The input arr[] is: ",
    .result_caption = "After quicksort, the sorted array arr[] is: ",
    .sort_routine = sort_all,
    .trace_routine = trace_all,
    .trace_room = sorters::traced_quick_sort_room,
};

}  // namespace

int main(int argc, char** argv) {
    return sorters::run_command_line(kQuicksorter, argc, argv);
}
