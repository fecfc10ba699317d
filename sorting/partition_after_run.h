#pragma once

#include <cstdint>

namespace sorters::detail {

// The shortest run worth a binary search: a shorter one costs the vector forms little to pass,
// and quick_sort does not track it (bench/TUNING.md, "quick_sort: runs worth a search").
constexpr std::int64_t kLongRun = 64;

// Partitions arr[low..high] exactly as partition does, given that arr[low..run_end - 1] is
// non-decreasing (low < run_end <= high, and the run at least kLongRun long), and sets
// *left_run_end to a slot past low up to which the left side arr[low..p - 1] is non-decreasing. The
// right side arr[p + 1..high] keeps the run's slots from p + 1 to run_end - 1 untouched, so it is
// non-decreasing up to run_end too.
//
// The steps on the run exchange each element <= pivot with itself up to the first one > pivot,
// the run's split, and leave the rest of the run where it is: the first elements > pivot go
// nowhere until an element <= pivot past the run moves them. The split is a binary search away,
// and only the steps past the run are taken one by one.
int partition_after_run(int* arr, int low, int high, std::int64_t run_end,
                        std::int64_t* left_run_end);

}  // namespace sorters::detail
