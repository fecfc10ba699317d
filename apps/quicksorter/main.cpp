#include "dialogue/dialogue.h"
#include "sorting/quick_sort.h"

namespace {

void sort_all(int* arr, int size) {
    quick_sort(arr, 0, size - 1);
}

constexpr SortProfile kQuicksorter{
    .program_name = "quicksorter",
    .index_base = 0,
    .input_caption = "The input arr[] is: ",
    .result_caption = "After quicksort, the sorted array arr[] is: ",
    .sort_routine = sort_all,
};

}  // namespace

int main() {
    return run_dialogue(kQuicksorter);
}
