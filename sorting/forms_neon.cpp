/*
 * Scans for the ends of ordered runs and for a range's largest value with NEON vectors, high
 * included in the range. The run scans pass NeonLanes to the shared block templates, so its two
 * block tests are their only NEON code. The maximum runs its own vector loop and leaves the
 * leftover elements to max_from.
 */
#include "sorting/ordered_scans.h"

#if !SORTERS_HAVE_NEON
#error "ordered_scans_neon.cpp is listed only for builds that compile NEON"
#endif

#include <arm_neon.h>

namespace sorters::detail {

namespace {

// Elements one NEON comparison takes.
constexpr std::int64_t kLanes = 4;

// Blocks of 4 vectors, as the SSE2 form takes them.
struct NeonLanes {
    static constexpr std::int64_t width = 4 * kLanes;

    static bool any_greater(const int* a, const int* b) {
        uint32x4_t any = vdupq_n_u32(0);
        for (std::int64_t k = 0; k < width; k += kLanes) {
            any = vorrq_u32(any, vcgtq_s32(vld1q_s32(a + k), vld1q_s32(b + k)));
        }
        return vmaxvq_u32(any) != 0;
    }

    static bool all_greater(const int* a, const int* b) {
        uint32x4_t all = vdupq_n_u32(~0U);
        for (std::int64_t k = 0; k < width; k += kLanes) {
            all = vandq_u32(all, vcgtq_s32(vld1q_s32(a + k), vld1q_s32(b + k)));
        }
        // A lane is all ones or 0, so the smallest is nonzero only if all 16 comparisons held.
        return vminvq_u32(all) != 0;
    }
};

}  // namespace

std::int64_t rising_start_neon(const int* arr, std::int64_t low, std::int64_t high) {
    return rising_start_by_blocks<NeonLanes>(arr, low, high);
}

std::int64_t rising_end_neon(const int* arr, std::int64_t low, std::int64_t high) {
    return rising_end_by_blocks<NeonLanes>(arr, low, high);
}

std::int64_t strict_falling_end_neon(const int* arr, std::int64_t low, std::int64_t high) {
    return strict_falling_end_by_blocks<NeonLanes>(arr, low, high);
}

std::int64_t falling_end_neon(const int* arr, std::int64_t low, std::int64_t high) {
    return falling_end_by_blocks<NeonLanes>(arr, low, high);
}

int range_max_neon(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t j = low;
    int top = arr[low];
    if (high - low + 1 >= 2 * kLanes) {
        int32x4_t first = vld1q_s32(arr + j);
        int32x4_t second = vld1q_s32(arr + j + kLanes);
        // With low 0 and high 18, blocks start at 0 and 8 and j stops at 16, leaving 16 to 18 for
        // max_from.
        for (j += 2 * kLanes; j + 2 * kLanes <= high + 1; j += 2 * kLanes) {
            first = vmaxq_s32(first, vld1q_s32(arr + j));
            second = vmaxq_s32(second, vld1q_s32(arr + j + kLanes));
        }
        // Overwriting top loses nothing: arr[low] is already in first.
        top = vmaxvq_s32(vmaxq_s32(first, second));
    }
    return max_from(arr, j, high, top);
}

}  // namespace sorters::detail
