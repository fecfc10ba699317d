#include "dialogue/dialogue.h"
#include "sorting/quick_sort.h"

namespace {

void sort_all(int* arr, int size) {
    sorters::quick_sort(arr, 0, size - 1);
}

constexpr sorters::SortProfile kQuicksorter{
    .program_name = "quicksorter",
    .index_base = 0,
    .input_caption = "The input arr[] is: ",
    .result_caption = "After quicksort, the sorted array arr[] is: ",
    .sort_routine = sort_all,
};

}  // namespace

int main() {
    return sorters::run_dialogue(kQuicksorter);
}
