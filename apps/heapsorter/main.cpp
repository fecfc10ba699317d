#include "dialogue/dialogue.h"
#include "sorting/heap_sort.h"

namespace {

constexpr SortProfile kHeapsorter{
    1,
    "The input array arr[] is: ",
    "After heapsort, the sorted array arr[] is: ",
    heap_sort,
};

}  // namespace

int main() {
    return run_dialogue(kHeapsorter);
}
