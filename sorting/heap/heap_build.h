#pragma once

#include <cstdint>

#include "machine/features.h"
#include "sorting/heap/heap_pipeline.h"
#include "sorting/heap/heap_step.h"

namespace sorters::detail {

// build_heap's sifts, for k from (n + 1) / 2 down to 1, kBatch of them side by side. The sifts of
// the nodes of one depth work on disjoint subtrees, and every subtree below them is a heap already
// when that depth begins: so a batch of consecutive nodes of one depth, walked in lock-step, leaves
// what the sifts one at a time leave, and the state after each sift s is the array with the younger
// sifts' stores undone. A node without children (k > n / 2) makes no sift. A batch's sifts all
// take the steps of the tallest (a stopped one stays at its hole, staying_level) until a level
// moves no value, one bound check only in the last level; a node's sifts that go four or more full
// levels hint the line of the pair they read four levels later. Writes is as for the sort-down,
// with build(k) naming build_heap's sift of node k.

// How many sifts of one depth walk side by side: their waits overlap where the subtrees are larger
// than the caches, and more than four cost more steps than they hide
// (bench/TUNING.md, "heap build in batches").
constexpr int kBuildBatch = 4;

// Walks kBatch sifts of the nodes first, first - 1, ... of depth `depth` in lock-step over
// arr[1..n], whose deepest node is at depth `bottom`.
template <int kBatch, class Writes>
SORTERS_ALWAYS_INLINE void build_batch(int* arr, std::int64_t n, std::int64_t first, int depth,
                                       int bottom, Parking& park, Writes& writes) {
    Sift<Writes> batch[static_cast<unsigned>(kBatch)];
    bool moving[static_cast<unsigned>(kBatch)];  // read by a recording Writes only
    unrolled<kBatch>([&](auto i) {
        const std::int64_t k = first - i;
        batch[i] = Sift<Writes>{k, arr[k], writes.build(k)};
        moving[i] = true;
    });
    const int full = bottom - 1 - depth;  // levels whose nodes all have both children
    // One full level of every sift; false once all have stopped, which leaves the array final.
    const auto level_of_all = [&]<Hint hint>() {
        bool any = false;
        unrolled<kBatch>(
            [&](auto i) { any |= staying_level<hint>(arr, batch[i], n, &moving[i], writes); });
        return any;
    };
    constexpr int kHintedHeight = 4;
    for (int level = 0; level < full; ++level) {
        const bool any = full >= kHintedHeight ? level_of_all.template operator()<Hint::clamped>()
                                               : level_of_all.template operator()<Hint::none>();
        if (!any) {
            return;
        }
    }
    unrolled<kBatch>([&](auto i) { end_staying(arr, batch[i], n, park, moving[i], writes); });
}

// build_heap(arr, n), its sifts in batches of kBatch within each depth.
template <int kBatch, class Writes>
void build_heap_steps(int* arr, std::int64_t n, Writes& writes) {
    if (n < 2) {
        return;
    }
    Parking park;
    const int bottom = depth_of(n);
    const std::int64_t last_parent = n / 2;
    for (int depth = depth_of(last_parent); depth >= 0; --depth) {
        const std::int64_t lo = std::int64_t{1} << depth;
        const std::int64_t hi = last_parent < 2 * lo - 1 ? last_parent : 2 * lo - 1;
        std::int64_t k = hi;
        for (; k - kBatch + 1 >= lo; k -= kBatch) {
            build_batch<kBatch>(arr, n, k, depth, bottom, park, writes);
        }
        for (; k >= lo; --k) {
            Sift<Writes> s{k, arr[k], writes.build(k)};
            finish(arr, s, n, park, writes);
        }
    }
}

}  // namespace sorters::detail
