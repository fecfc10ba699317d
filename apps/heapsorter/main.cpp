#include "dialogue/dialogue.h"
#include "sorting/heap_sort.h"

namespace {

constexpr sorters::SortProfile kHeapsorter{
    .program_name = "heapsorter",
    .index_base = 1,
    .input_caption = "The input array arr[] is: ",
    .result_caption = "After heapsort, the sorted array arr[] is: ",
    .sort_routine = sorters::heap_sort,
};

}  // namespace

int main() {
    return sorters::run_dialogue(kHeapsorter);
}
