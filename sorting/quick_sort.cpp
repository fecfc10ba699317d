#include "sorting/quick_sort.h"

#include <algorithm>
#include <cstdint>

#include "sorting/high_of_next_change.h"
#include "sorting/observe.h"
#include "sorting/ordered_scans.h"
#include "sorting/partition_after_run.h"

#if defined(SORTERS_OBSERVED)
void (*sorters::detail::quick_sort_observer)() = nullptr;
#endif

namespace sorters {

#if defined(SORTERS_SCALAR_ONLY)

void quick_sort(int* arr, int low, int high) {
    // Sorted, reverse or all-equal input splits off one element per partition. Recursing into the
    // shorter side and looping over the longer one keeps the stack at about log2(n) frames in that
    // case too; the two sides are disjoint, so the final array is the same in either order. The
    // build of the literal steps makes every call.
    while (low < high) {
        const int p = partition(arr, low, high);
        detail::observe_change();
        if (p - low < high - p) {
            quick_sort(arr, low, p - 1);
            low = p + 1;
        } else {
            quick_sort(arr, p + 1, high);
            high = p - 1;
        }
    }
}

#else

namespace {

// The shortest range worth the look for calls that change nothing: shorter ones cost little to
// partition, and random input makes many of them (bench/TUNING.md, "quick_sort: shortest look").
constexpr int kShortestLook = 64;

void sort_after_run(int* arr, int low, int high, std::int64_t run_end);

// quick_sort's loop over arr[low..high], with no long sorted run known at its start. Recursing
// into the shorter side and looping over the longer one keeps the stack at about log2(n) frames
// on any input; the two sides are disjoint, so the final array is the same in either order.
void sort_range(int* arr, int low, int high) {
    while (low < high) {
        // A range of two is one partition, whose steps compare the two and exchange them when the
        // first is the greater, and two sides of at most one element that need no call. Random
        // input makes about n / 6 such ranges, worth sparing the call and the pass set up for
        // longer ranges (bench/TUNING.md, "quick_sort: a range of two").
        if (high - low == 1) {
            const int first = arr[low];
            const int second = arr[high];
            arr[low] = std::min(first, second);
            arr[high] = std::max(first, second);
            detail::observe_change();
            return;
        }
        const int p = partition(arr, low, high);
        detail::observe_change();
        // Only a split that leaves one side of at most one element hints at order: sorted,
        // reverse and equal runs make them, random input makes them rarely in long ranges.
        const bool lopsided = std::min(p - low, high - p) <= 1;
        if (p - low < high - p) {
            sort_range(arr, low, p - 1);
            low = p + 1;
        } else {
            sort_range(arr, p + 1, high);
            high = p - 1;
        }
        if (high - low >= kShortestLook && lopsided) {
            high = detail::high_of_next_change(arr, low, high);
            if (low < high) {
                const std::int64_t run_end = detail::rising_end(arr, low, high) + 1;
                if (run_end - low >= detail::kLongRun) {
                    sort_after_run(arr, low, high, run_end);
                    return;
                }
            }
        }
    }
}

// quick_sort's loop over arr[low..high], given that arr[low..run_end - 1] is non-decreasing and
// at least kLongRun long; a side whose run is shorter goes to sort_range.
void sort_after_run(int* arr, int low, int high, std::int64_t run_end) {
    while (low < high) {
        // Every call on a non-decreasing range changes nothing.
        if (run_end > high) {
            return;
        }
        if (run_end - low < detail::kLongRun) {
            sort_range(arr, low, high);
            return;
        }
        std::int64_t left_run_end = 0;
        const int p = detail::partition_after_run(arr, low, high, run_end, &left_run_end);
        detail::observe_change();
        const std::int64_t right_run_end = std::max(run_end, std::int64_t{p} + 2);
        const bool lopsided = std::min(p - low, high - p) <= 1;
        if (p - low < high - p) {
            sort_after_run(arr, low, p - 1, left_run_end);
            low = p + 1;
            run_end = right_run_end;
        } else {
            sort_after_run(arr, p + 1, high, right_run_end);
            high = p - 1;
            run_end = left_run_end;
        }
        if (high - low >= kShortestLook && lopsided) {
            high = detail::high_of_next_change(arr, low, high);
            if (run_end <= high) {
                run_end = detail::rising_end(arr, run_end - 1, high) + 1;
            }
        }
    }
}

}  // namespace

void quick_sort(int* arr, int low, int high) {
    if (low < high) {
        sort_after_run(arr, low, high, detail::rising_end(arr, low, high) + 1);
    }
}

#endif

}  // namespace sorters
