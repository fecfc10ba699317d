/*
 * Walks a range one pair or element at a time to find where an ordered run starts or ends, or its
 * extremes, and puts these scans in one constant table with the scalar partition.
 */
#include <cstdint>

#include "sorting/quick/ordered_scans.h"
#include "sorting/quick/partition_forms.h"
#include "sorting/quick/sort_forms.h"

namespace sorters::detail {

namespace {

// The plain loops: the portable scans, and the ones every vector form returns the same as.

std::int64_t rising_start_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t t = high;
    // Testing t > low first keeps arr[t - 1] inside the range. Equal neighbours extend the run:
    // {5, 1, 2, 2} from low 0 gives 1.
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

std::int64_t falling_end_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t d = low;
    while (d < high && arr[d] >= arr[d + 1]) {
        ++d;
    }
    return d;
}

int range_max_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    // The seed arr[low] requires a non-empty range.
    return max_from(arr, low + 1, high, arr[low]);
}

std::int64_t falling_start_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t t = high;
    while (t > low && arr[t - 1] >= arr[t]) {
        --t;
    }
    return t;
}

std::int64_t strict_falling_start_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t t = high;
    // Equal neighbours end this run: {3, 2, 2, 1} gives 2, where falling_start_scalar gives 0.
    while (t > low && arr[t - 1] > arr[t]) {
        --t;
    }
    return t;
}

int range_min_scalar(const int* arr, std::int64_t low, std::int64_t high) {
    return min_from(arr, low + 1, high, arr[low]);
}

}  // namespace

// Entries are matched by position, in the order lane_forms uses; swapping two scans of the same
// signature would still compile.
constinit const SortForms kScalarForms = {
    partition_scalar, rising_start_scalar,  rising_end_scalar,           falling_end_scalar,
    range_max_scalar, falling_start_scalar, strict_falling_start_scalar, range_min_scalar,
};

}  // namespace sorters::detail
