#include "dialogue/dialogue.h"
#include "sorting/heap_sort.h"

namespace {

constexpr SortProfile kHeapsorter{
    .program_name = "heapsorter",
    .index_base = 1,
    .input_caption = "The input array arr[] is: ",
    .result_caption = "After heapsort, the sorted array arr[] is: ",
    .sort_routine = heap_sort,
};

}  // namespace

int main() {
    return run_dialogue(kHeapsorter);
}
