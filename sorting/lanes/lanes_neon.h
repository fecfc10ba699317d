#pragma once

// NEON's operations on lanes of ints: what the NEON forms of partition and of the scans are
// written over (partition_runs.h, ordered_scans.h). NEON is part of AArch64 itself.

#include <arm_neon.h>

#include <cstdint>

namespace sorters::detail {

struct NeonLanes {
    using Vector = int32x4_t;
    // All ones in the lanes where a comparison holds, zero in the others: NEON's comparisons
    // give unsigned lanes.
    using Mask = uint32x4_t;

    // The ints of one vector.
    static constexpr std::int64_t kCount = 4;

    static Vector load(const int* slot) {
        return vld1q_s32(slot);
    }

    static Vector splat(int value) {
        return vdupq_n_s32(value);
    }

    static Mask greater(Vector a, Vector b) {
        return vcgtq_s32(a, b);
    }

    // A lane of a mask is 0 or all ones, so its largest lane tells whether any is set and its
    // smallest whether all are.
    static bool none(Mask mask) {
        return vmaxvq_u32(mask) == 0;
    }

    static bool all(Mask mask) {
        return vminvq_u32(mask) != 0;
    }

    static Vector max(Vector a, Vector b) {
        return vmaxq_s32(a, b);
    }

    static int largest(Vector v) {
        return vmaxvq_s32(v);
    }

    static Vector min(Vector a, Vector b) {
        return vminq_s32(a, b);
    }

    static int smallest(Vector v) {
        return vminvq_s32(v);
    }
};

}  // namespace sorters::detail
