#include "sorting/partition_after_run.h"

#include <algorithm>

#include "sorting/partition.h"
#include "sorting/partition_forms.h"

namespace sorters::detail {

int partition_after_run(int* arr, int low, int high, std::int64_t run_end,
                        std::int64_t* left_run_end) {
    const int pivot = arr[high];
    const std::int64_t split = std::upper_bound(arr + low, arr + run_end, pivot) - arr;
    *left_run_end = std::max(split, std::int64_t{low} + 1);
    // With no element > pivot in the run, the steps from its end start as a call of their own.
    if (split == run_end) {
        return partition(arr, static_cast<int>(run_end), high);
    }
    // The elements > pivot from the split on wait for the steps past the run, taken one by one
    // where they are no more than the run's rest; the vector forms pass a long rest faster.
    if (run_end - split >= high - run_end) {
        return finish_partition(arr, split - 1, run_end, high);
    }
    return partition(arr, low, high);
}

}  // namespace sorters::detail
