#pragma once

// The pass shared by the 4-lane forms of partition (SSE2, NEON), written once over their lane
// operations (lanes_sse2.h, lanes_neon.h).

#include <cstdint>

#include "sorting/lanes/lane_blocks.h"
#include "sorting/quick/partition_forms.h"

namespace sorters::detail {

// How a block of elements stands to the pivot.
enum class RunKind {
    all_le,  // every element <= pivot
    all_gt,  // every element > pivot
    mixed,
};

// Elements the 4-lane forms tell runs from steps by: a shorter run is not worth a branch that
// random input mispredicts once in a few blocks (bench/TUNING.md, "partition run block").
constexpr std::int64_t kRunBlock = 16;

// Partitions arr[low..high] as partition_scalar does, telling how a block stands to the pivot from
// kRunBlock elements, or from the Lanes::kCount of one vector.
//
// Slots arr[i+1..j-1] hold the elements > pivot met so far. While there are none, a step on an
// element <= pivot exchanges slot j with itself and only moves i and j on; while there are some, a
// step on an element > pivot moves nothing and only moves j on. Skipping such runs whole leaves
// the same array; every other step is taken one by one.
template <typename Lanes>
int partition_by_runs(int* arr, int low, int high) {
    const int pivot = arr[high];
    const typename Lanes::Vector pivots = Lanes::splat(pivot);
    // How the width elements from slot stand to the pivot.
    const auto kind = [&](std::int64_t slot, std::int64_t width) {
        const BlockLanes<Lanes> greater = greater_lanes<Lanes>(arr + slot, width, pivots);
        if (Lanes::none(greater.any)) {
            return RunKind::all_le;
        }
        return Lanes::all(greater.all) ? RunKind::all_gt : RunKind::mixed;
    };
    const std::int64_t end = high;
    // The end of the run of the given kind from slot j, looking only at whole vectors.
    const auto end_of = [&](std::int64_t from, RunKind run) {
        return end_of_run<kRunBlock, Lanes::kCount>(
            from, end,
            [&](std::int64_t slot, std::int64_t width) { return kind(slot, width) == run; });
    };
    std::int64_t i = std::int64_t{low} - 1;
    std::int64_t j = low;
    while (j + kRunBlock <= end) {
        const RunKind block = kind(j, kRunBlock);
        if (block == RunKind::all_le && i + 1 == j) {
            j = end_of(j, RunKind::all_le);
            i = j - 1;
        } else if (block == RunKind::all_gt) {
            j = end_of(j, RunKind::all_gt);
        } else {
            for (const std::int64_t stop = j + kRunBlock; j < stop; ++j) {
                i = partition_step(arr, i, j, pivot);
            }
        }
    }
    return finish_partition(arr, i, j, high);
}

}  // namespace sorters::detail
