#include "sorting/lanes/lanes_avx2.h"
#include "sorting/lanes/lanes_sse2.h"
#include "sorting/quick/lane_forms.h"
#include "sorting/quick/partition_forms.h"

namespace sorters::detail {

// partition by blocks of eight, the run scans over blocks of 32 ints, and the range maximum of
// SSE2, which quick_sort takes only of the short prefixes before a sorted run (bench/TUNING.md,
// "AVX2 forms apart from the generic ones").
constinit const SortForms kAvx2Forms = lane_forms<Avx2Blocks, Sse2Lanes>(partition_avx2);

}  // namespace sorters::detail
