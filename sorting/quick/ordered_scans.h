#pragma once

// The vector forms of the scans quick_sort makes to find the partition calls that change nothing
// (SortForms in sort_forms.h), each written once. The run scans compare whole blocks of Blocks:
// Blocks::kWidth ints, and Blocks::any_greater(a, b), whether a[k] > b[k] for some k below the
// width, or Blocks::all_greater(a, b), whether for all (LaneBlocks in lane_blocks.h, Avx2Blocks in
// lanes_avx2.h). range_max and range_min take the 128-bit lanes of SSE2 or NEON: Lanes::Vector
// holds Lanes::kCount ints. Each form returns what the plain loop returns.

#include <cstdint>

namespace sorters::detail {

// Pairs each form takes one by one before it compares whole blocks: a range in no order breaks
// within them, and a block would read past the break for nothing (bench/TUNING.md, "ordered
// scans: pairs before blocks").
constexpr int kFirstPairs = 4;

// The orders the run scans look for. Each says whether a pair (a, b) of neighbours holds it, and
// whether all the pairs of the block of Blocks at slot do (slot[k], slot[k + 1] for k below the
// width).
template <typename Blocks>
struct Rises {  // non-decreasing
    static bool pair(int a, int b) {
        return a <= b;
    }
    static bool block(const int* slot) {
        return !Blocks::any_greater(slot, slot + 1);
    }
};
template <typename Blocks>
struct Falls {  // non-increasing
    static bool pair(int a, int b) {
        return a >= b;
    }
    static bool block(const int* slot) {
        return !Blocks::any_greater(slot + 1, slot);
    }
};
template <typename Blocks>
struct FallsStrictly {  // strictly decreasing
    static bool pair(int a, int b) {
        return a > b;
    }
    static bool block(const int* slot) {
        return Blocks::all_greater(slot, slot + 1);
    }
};

// The run scans take kFirstPairs pairs one by one, then whole blocks while they hold no break,
// then the pairs of the last block one by one, so they return the slot the one-by-one loop
// returns.

// The last slot d in [low, high] such that Order::pair(arr[e], arr[e + 1]) for every e in
// [low, d).
template <typename Blocks, typename Order>
std::int64_t run_end_by_blocks(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t d = low;
    for (int k = 0; k < kFirstPairs; ++k, ++d) {
        if (d == high || !Order::pair(arr[d], arr[d + 1])) {
            return d;
        }
    }
    while (d + Blocks::kWidth <= high && Order::block(arr + d)) {
        d += Blocks::kWidth;
    }
    while (d < high && Order::pair(arr[d], arr[d + 1])) {
        ++d;
    }
    return d;
}

// The first slot t in [low, high] such that Order::pair(arr[e], arr[e + 1]) for every e in
// [t, high): the scans that run backwards.
template <typename Blocks, typename Order>
std::int64_t run_start_by_blocks(const int* arr, std::int64_t low, std::int64_t high) {
    constexpr std::int64_t kWidth = Blocks::kWidth;
    std::int64_t t = high;
    for (int k = 0; k < kFirstPairs; ++k, --t) {
        if (t == low || !Order::pair(arr[t - 1], arr[t])) {
            return t;
        }
    }
    while (t - kWidth >= low && Order::block(arr + t - kWidth)) {
        t -= kWidth;
    }
    while (t > low && Order::pair(arr[t - 1], arr[t])) {
        --t;
    }
    return t;
}

// The largest of top and the elements of arr[j..high]: the plain loop, and the end of the vector
// form.
inline int max_from(const int* arr, std::int64_t j, std::int64_t high, int top) {
    for (; j <= high; ++j) {
        top = arr[j] > top ? arr[j] : top;
    }
    return top;
}

// The smallest of least and the elements of arr[j..high]: the plain loop, and the end of the
// vector form.
inline int min_from(const int* arr, std::int64_t j, std::int64_t high, int least) {
    for (; j <= high; ++j) {
        least = arr[j] < least ? arr[j] : least;
    }
    return least;
}

// The largest (or the smallest) element of arr[low..high], given best(a, b), the larger (or the
// smaller) of two vectors lane by lane, best_lane(v), that of a vector's lanes, and rest, the plain
// loop that ends it (max_from or min_from). Two vectors a step, so that two loads are in flight.
template <typename Lanes, typename Best, typename BestLane, typename Rest>
int range_best_by_lanes(const int* arr, std::int64_t low, std::int64_t high, Best best,
                        BestLane best_lane, Rest rest) {
    constexpr std::int64_t kStep = 2 * Lanes::kCount;
    std::int64_t j = low;
    int kept = arr[low];
    if (high - low + 1 >= kStep) {
        typename Lanes::Vector first = Lanes::load(arr + j);
        typename Lanes::Vector second = Lanes::load(arr + j + Lanes::kCount);
        for (j += kStep; j + kStep <= high + 1; j += kStep) {
            first = best(first, Lanes::load(arr + j));
            second = best(second, Lanes::load(arr + j + Lanes::kCount));
        }
        kept = best_lane(best(first, second));
    }
    return rest(arr, j, high, kept);
}

// The largest element of arr[low..high].
template <typename Lanes>
int range_max_by_lanes(const int* arr, std::int64_t low, std::int64_t high) {
    return range_best_by_lanes<Lanes>(arr, low, high, Lanes::max, Lanes::largest, max_from);
}

// The smallest element of arr[low..high].
template <typename Lanes>
int range_min_by_lanes(const int* arr, std::int64_t low, std::int64_t high) {
    return range_best_by_lanes<Lanes>(arr, low, high, Lanes::min, Lanes::smallest, min_from);
}

}  // namespace sorters::detail
