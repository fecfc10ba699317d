#pragma once

// The table of a vector target: its partition and the scans written once (ordered_scans.h).

#include "sorting/quick/ordered_scans.h"
#include "sorting/quick/sort_forms.h"

namespace sorters::detail {

// The forms of a vector target: `partition`, the run scans over the blocks of Blocks and the
// range maximum over the lanes of Lanes.
template <typename Blocks, typename Lanes>
constexpr SortForms lane_forms(int (*partition)(int* arr, int low, int high)) {
    return {
        partition,
        run_start_by_blocks<Blocks, Rises<Blocks>>,
        run_end_by_blocks<Blocks, Rises<Blocks>>,
        run_end_by_blocks<Blocks, Falls<Blocks>>,
        range_max_by_lanes<Lanes>,
        run_start_by_blocks<Blocks, Falls<Blocks>>,
        run_start_by_blocks<Blocks, FallsStrictly<Blocks>>,
        range_min_by_lanes<Lanes>,
    };
}

}  // namespace sorters::detail
