#include "sorting/quick/partition_forms.h"

namespace sorters::detail {

int partition_scalar(int* arr, int low, int high) {
    // The steps exactly as the algorithm states them: it is the portable form, the form of the
    // build for the literal steps only, and the form every faster one is held to.
    const int pivot = arr[high];
    int i = low - 1;
    for (int j = low; j < high; ++j) {
        if (arr[j] <= pivot) {
            ++i;
            exchange(&arr[i], &arr[j]);
        }
    }
    exchange(&arr[i + 1], &arr[high]);
    return i + 1;
}

}  // namespace sorters::detail
