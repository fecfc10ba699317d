#pragma once

#include <cstdint>

#include "sorting/heap/heap_pipeline.h"
#include "sorting/heap/heap_sift_held.h"
#include "sorting/heap/heap_step.h"

namespace sorters::detail {

// The sort-down steps (step h exchanges arr[1] with arr[h + 1] and sifts the root of arr[1..h]) two
// at a time, or one, for heaps the pipeline does not take: those below its least size, and
// stretches where the sifts stop near the top (few values, many ties), where a sift that stops
// costs a step or two here and a whole pipeline turn there.
//
// Why a pair leaves the same array. The second sift starts once the first has taken kPairLag steps,
// and then trails it by that many levels. By then arr[1] is final (the first step stored it), and
// so is arr[h] unless the first sift's hole is h or one of its ancestors; then the pair is not
// started. In each turn the first descent steps first: stepping from level L it stores at level L
// and reads level L + 1, and never again anything above. The second then reads no deeper than level
// L - kPairLag + 1 and stores no deeper than L - kPairLag: rows the first has left for good. A
// parked sift stores nothing into the array, and the loop ends as soon as both have stopped. A sift
// that stops within its first kPairLag steps is finished, and the next one leads a pair of its own:
// on an all-equal heap each sift costs one step.

// How many levels below a node a pair's steps ask the cache for: the 64 descendants of k six levels
// down sit in arr[64k..64k+63], four whole lines (bench/TUNING.md, "heap prefetch depth").
constexpr int kAheadLevels = 6;

// How many levels the second sift of a pair trails the first; any lag of one or more leaves the
// same array, and three overlapped the two waits best (bench/TUNING.md, "heap pair lag").
constexpr int kPairLag = 3;

// Heaps below this size sift one at a time: both fit in the first-level cache, and a pair needs
// more than kPairLag full levels. 64 slots have five.
constexpr std::int64_t kSmallestPaired = 64;

// Starts step h: the old root goes to arr[h + 1], whose value the sift holds.
template <class Writes>
SORTERS_ALWAYS_INLINE Sift<Writes> start_step(int* arr, std::int64_t h, Writes& writes) {
    const Sift<Writes> s{1, arr[h + 1], writes.unit(h)};
    writes.store(&arr[h + 1], arr[1], s.id);
    return s;
}

// One level of s whose hole has both children within arr[1..heap], hinting kAheadLevels ahead.
template <class Writes>
SORTERS_ALWAYS_INLINE void paired_level(int* arr, Sift<Writes>& s, std::int64_t heap, Parking& park,
                                        Writes& writes) {
    prefetch_descendants<kAheadLevels>(arr, s.pos, heap);
    full_level<Hint::none>(arr, s, heap, park, writes);
}

// Runs the steps h = heap, heap - 1, ... while h > stop and returns stop. Adds to *deep the number
// of steps whose sifts went below depth `deep_from` (a pair counts as two).
template <class Writes>
std::int64_t pair_sort_down(int* arr, std::int64_t heap, std::int64_t stop, int deep_from,
                            std::int64_t* deep, Writes& writes) {
    Parking park;
    std::int64_t h = heap;
    while (h > stop) {
        Sift<Writes> first = start_step(arr, h, writes);
        if (h < kSmallestPaired) {
            finish(arr, first, h, park, writes);
            --h;
            continue;
        }
        const int full = depth_of(h) - 1;  // the levels whose nodes all have both children
        for (int level = 0; level < kPairLag && first.pos != 0; ++level) {
            paired_level(arr, first, h, park, writes);
        }
        if (first.pos == 0) {
            --h;
            continue;
        }
        if (h - 1 <= stop || is_ancestor_or_self(first.pos, h)) {
            finish(arr, first, h, park, writes);
            --h;
            continue;
        }
        Sift<Writes> second = start_step(arr, h - 1, writes);
        int level = kPairLag;
        for (; level < full && (first.pos != 0 || second.pos != 0); ++level) {
            paired_level(arr, first, h - 1, park, writes);
            paired_level(arr, second, h - 1, park, writes);
        }
        *deep += level > deep_from ? 2 : 0;
        finish(arr, first, h - 1, park, writes);
        finish(arr, second, h - 1, park, writes);
        h -= 2;
    }
    return h;
}

}  // namespace sorters::detail
