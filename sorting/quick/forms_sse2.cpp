#include "sorting/lanes/lane_blocks.h"
#include "sorting/lanes/lanes_sse2.h"
#include "sorting/quick/lane_forms.h"
#include "sorting/quick/partition_runs.h"

namespace sorters::detail {

// The 4-lane pass of partition, and the scans over blocks of 16 ints.
constinit const SortForms kSse2Forms =
    lane_forms<LaneBlocks<Sse2Lanes>, Sse2Lanes>(partition_by_runs<Sse2Lanes>);

}  // namespace sorters::detail
