#include "sorting/lanes/lane_blocks.h"
#include "sorting/lanes/lanes_neon.h"
#include "sorting/quick/lane_forms.h"
#include "sorting/quick/partition_runs.h"

namespace sorters::detail {

// The 4-lane pass of partition, as SSE2 takes it, and the scans over blocks of 16 ints.
constinit const SortForms kNeonForms =
    lane_forms<LaneBlocks<NeonLanes>, NeonLanes>(partition_by_runs<NeonLanes>);

}  // namespace sorters::detail
