#include "dialogue/dialogue.h"
#include "sorting/quick_sort.h"

namespace {

void sort_all(int* arr, int size) {
    quick_sort(arr, 0, size - 1);
}

constexpr SortProfile kQuicksorter{
    0,
    "The input arr[] is: ",
    "After quicksort, the sorted array arr[] is: ",
    sort_all,
};

}  // namespace

int main() {
    return run_dialogue(kQuicksorter);
}
