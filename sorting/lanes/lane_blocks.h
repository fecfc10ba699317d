#pragma once

// The comparison of a block of ints with others, written once over the 128-bit lanes of SSE2 and
// NEON (lanes_sse2.h, lanes_neon.h), for their forms of partition and of the scans alike:
// Lanes::Vector holds Lanes::kCount ints, and MaskOf<Lanes> the lanes where a comparison holds.

#include <cstdint>
#include <utility>

namespace sorters::detail {

// What Lanes's comparisons give: all ones in the lanes where they hold, zero in the others.
template <typename Lanes>
using MaskOf = decltype(Lanes::greater(std::declval<typename Lanes::Vector>(),
                                       std::declval<typename Lanes::Vector>()));

// The comparisons of the ints of a block with others, lane by lane: the lanes where one holds in
// some vector of the block (any) and in every vector (all).
template <typename Lanes>
struct BlockLanes {
    MaskOf<Lanes> any;
    MaskOf<Lanes> all;
};

// The vector the ints from slot + k are compared with: the ints from other + k.
template <typename Lanes>
typename Lanes::Vector operand_at(const int* other, std::int64_t k) {
    return Lanes::load(other + k);
}

// The same vector at every offset, such as the pivot in every lane.
template <typename Lanes>
typename Lanes::Vector operand_at(typename Lanes::Vector other, std::int64_t /*k*/) {
    return other;
}

// Compares the `width` ints from `slot` (a multiple of Lanes::kCount) with those of `other`, a
// pointer to as many ints or a vector for all of them: the lanes where slot[k] is the greater. The
// masks are or-ed and and-ed with the operators that g++ and clang++ give vector types.
template <typename Lanes, typename Other>
BlockLanes<Lanes> greater_lanes(const int* slot, std::int64_t width, Other other) {
    const auto greater = [&](std::int64_t k) {
        return Lanes::greater(Lanes::load(slot + k), operand_at<Lanes>(other, k));
    };
    BlockLanes<Lanes> lanes{greater(0), greater(0)};
    for (std::int64_t k = Lanes::kCount; k < width; k += Lanes::kCount) {
        const MaskOf<Lanes> next = greater(k);
        lanes.any |= next;
        lanes.all &= next;
    }
    return lanes;
}

// Vectors a block of the scans compares, tested with one branch (bench/TUNING.md, "ordered scans:
// block width").
constexpr std::int64_t kScanVectors = 4;

// The blocks the scans compare (ordered_scans.h) on the lanes of Lanes: kWidth ints, and whether
// a[k] > b[k] for some k below kWidth (any_greater) or for all (all_greater).
template <typename Lanes>
struct LaneBlocks {
    static constexpr std::int64_t kWidth = kScanVectors * Lanes::kCount;

    static bool any_greater(const int* a, const int* b) {
        return !Lanes::none(greater_lanes<Lanes>(a, kWidth, b).any);
    }

    static bool all_greater(const int* a, const int* b) {
        return Lanes::all(greater_lanes<Lanes>(a, kWidth, b).all);
    }
};

}  // namespace sorters::detail
