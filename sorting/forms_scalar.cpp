/*
 * Steps through neighbouring pairs to find where a run within low..high, both included, starts or
 * ends, and takes that range's maximum.
 */
#include "sorting/ordered_scans.h"

#include <algorithm>

namespace sorters::detail {

// The plain loops, the portable forms and the ones every vector form is held to.

std::int64_t rising_start_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t t = high;
    // The bound is tested first, so arr[low - 1] is never read. For 5 1 2 2 the result is index 1.
    while (t > low && arr[t - 1] <= arr[t]) {
        --t;
    }
    return t;
}

std::int64_t rising_end_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t d = low;
    while (d < high && arr[d] <= arr[d + 1]) {
        ++d;
    }
    return d;
}

std::int64_t strict_falling_end_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t d = low;
    // An equal pair ends this run: 3 2 2 1 gives 1, while falling_end_scalar gives 3.
    while (d < high && arr[d] > arr[d + 1]) {
        ++d;
    }
    return d;
}

std::int64_t falling_end_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t d = low;
    while (d < high && arr[d] >= arr[d + 1]) {
        ++d;
    }
    return d;
}

int range_max_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    return *std::max_element(arr + low, arr + high + 1);
}

}  // namespace sorters::detail
