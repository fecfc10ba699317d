/*
 * Sorts blocks of elements into all <= pivot, all > pivot or mixed by NEON compares with
 * arr[high], the test handed to the pass over runs.
 */
#include "sorting/partition_forms.h"

#if !SORTERS_HAVE_NEON
#error "partition_neon.cpp is listed only for builds that compile NEON"
#endif

#include <arm_neon.h>

#include "sorting/partition_runs.h"

namespace sorters::detail {

int partition_neon(int* arr, int low, int high) {
    const int32x4_t pivots = vdupq_n_s32(arr[high]);
    const auto kind = [&](std::int64_t slot, std::int64_t width) {
        uint32x4_t any = vdupq_n_u32(0);
        uint32x4_t all = vdupq_n_u32(~0U);
        for (std::int64_t k = 0; k < width; k += kQuarterBlock) {
            const uint32x4_t greater = vcgtq_s32(vld1q_s32(arr + slot + k), pivots);
            any = vorrq_u32(any, greater);
            all = vandq_u32(all, greater);
        }
        // A compare lane is all ones or zero, so a largest lane of 0 means no element was > pivot;
        // equal ones count as <=.
        if (vmaxvq_u32(any) == 0) {
            return RunKind::all_le;
        }
        return vminvq_u32(all) != 0 ? RunKind::all_gt : RunKind::mixed;
    };
    return partition_by_runs(arr, low, high, kind);
}

}  // namespace sorters::detail
