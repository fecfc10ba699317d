#pragma once

// The vector forms of the scans quick_sort makes to find the partition calls that change nothing
// (SortForms in sort_forms.h), each written once. The run scans compare whole blocks of Blocks:
// Blocks::kWidth ints, and Blocks::any_greater(a, b), whether a[k] > b[k] for some k below the
// width, or Blocks::all_greater(a, b), whether for all (LaneBlocks in lane_blocks.h, Avx2Blocks in
// lanes_avx2.h). range_max takes the 128-bit lanes of SSE2 or NEON: Lanes::Vector holds
// Lanes::kCount ints. Each form returns what the plain loop returns.

#include <cstdint>

namespace sorters::detail {

// Pairs each form takes one by one before it compares whole blocks: a range in no order breaks
// within them, and a block would read past the break for nothing (bench/TUNING.md, "ordered
// scans: pairs before blocks").
constexpr int kFirstPairs = 4;

// The run scans take kFirstPairs pairs one by one, then whole blocks while they hold no break,
// then the pairs of the last block one by one, so they return the slot the one-by-one loop
// returns.

// The last slot d in [low, high] such that holds(arr[e], arr[e + 1]) for every e in [low, d),
// given block_holds(slot), which tells whether it does for the pairs of the block from slot.
template <typename Blocks, typename PairHolds, typename BlockHolds>
std::int64_t run_end_by_blocks(const int* arr, std::int64_t low, std::int64_t high, PairHolds holds,
                               BlockHolds block_holds) {
    std::int64_t d = low;
    for (int k = 0; k < kFirstPairs; ++k, ++d) {
        if (d == high || !holds(arr[d], arr[d + 1])) {
            return d;
        }
    }
    while (d + Blocks::kWidth <= high && block_holds(arr + d)) {
        d += Blocks::kWidth;
    }
    while (d < high && holds(arr[d], arr[d + 1])) {
        ++d;
    }
    return d;
}

template <typename Blocks>
std::int64_t rising_end_by_blocks(const int* arr, std::int64_t low, std::int64_t high) {
    return run_end_by_blocks<Blocks>(
        arr, low, high, [](int a, int b) { return a <= b; },
        [](const int* slot) { return !Blocks::any_greater(slot, slot + 1); });
}

template <typename Blocks>
std::int64_t strict_falling_end_by_blocks(const int* arr, std::int64_t low, std::int64_t high) {
    return run_end_by_blocks<Blocks>(
        arr, low, high, [](int a, int b) { return a > b; },
        [](const int* slot) { return Blocks::all_greater(slot, slot + 1); });
}

template <typename Blocks>
std::int64_t falling_end_by_blocks(const int* arr, std::int64_t low, std::int64_t high) {
    return run_end_by_blocks<Blocks>(
        arr, low, high, [](int a, int b) { return a >= b; },
        [](const int* slot) { return !Blocks::any_greater(slot + 1, slot); });
}

// The first slot t in [low, high] with arr[t..high] non-decreasing: the one scan that runs
// backwards.
template <typename Blocks>
std::int64_t rising_start_by_blocks(const int* arr, std::int64_t low, std::int64_t high) {
    constexpr std::int64_t kWidth = Blocks::kWidth;
    std::int64_t t = high;
    for (int k = 0; k < kFirstPairs; ++k, --t) {
        if (t == low || arr[t - 1] > arr[t]) {
            return t;
        }
    }
    while (t - kWidth >= low && !Blocks::any_greater(arr + t - kWidth, arr + t - kWidth + 1)) {
        t -= kWidth;
    }
    while (t > low && arr[t - 1] <= arr[t]) {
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

// The largest element of arr[low..high], two vectors a step, so that two loads are in flight.
template <typename Lanes>
int range_max_by_lanes(const int* arr, std::int64_t low, std::int64_t high) {
    constexpr std::int64_t kStep = 2 * Lanes::kCount;
    std::int64_t j = low;
    int top = arr[low];
    if (high - low + 1 >= kStep) {
        typename Lanes::Vector first = Lanes::load(arr + j);
        typename Lanes::Vector second = Lanes::load(arr + j + Lanes::kCount);
        for (j += kStep; j + kStep <= high + 1; j += kStep) {
            first = Lanes::max(first, Lanes::load(arr + j));
            second = Lanes::max(second, Lanes::load(arr + j + Lanes::kCount));
        }
        top = Lanes::largest(Lanes::max(first, second));
    }
    return max_from(arr, j, high, top);
}

}  // namespace sorters::detail
