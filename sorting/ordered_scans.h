#pragma once

// The scans quick_sort makes to find the partition calls that change nothing: how far a range
// stays in order from either end, and its largest element. Each scan reads only, and stops at the
// first pair out of the order it looks for. The forms behind each scan differ in speed only; the
// dispatch in sort_path.cpp takes the one of the path partition takes.

#include <cstdint>

#include "machine/features.h"

namespace sorters::detail {

// Returns the first slot t in [low, high] with arr[t..high] non-decreasing. Requires low <= high.
std::int64_t rising_start(const int* arr, std::int64_t low, std::int64_t high);

// Returns the last slot d in [low, high] with arr[low..d] non-decreasing. Requires low <= high.
std::int64_t rising_end(const int* arr, std::int64_t low, std::int64_t high);

// Returns the last slot d in [low, high] with arr[low..d] strictly decreasing. Requires low <=
// high.
std::int64_t strict_falling_end(const int* arr, std::int64_t low, std::int64_t high);

// Returns the last slot d in [low, high] with arr[low..d] non-increasing. Requires low <= high.
std::int64_t falling_end(const int* arr, std::int64_t low, std::int64_t high);

// Returns the largest element of arr[low..high]. Requires low <= high.
int range_max(const int* arr, std::int64_t low, std::int64_t high);

// Pairs each form takes one by one before it compares whole blocks: a range in no order breaks
// within them, and a block would read past the break for nothing (bench/TUNING.md, "ordered
// scans: pairs before blocks").
constexpr int kFirstPairs = 4;

// The run scans over blocks of Lanes::width pairs, given Lanes::any_greater(a, b), which tells
// whether a[k] > b[k] for some k < width, and Lanes::all_greater(a, b), whether for all. Each
// takes kFirstPairs pairs one by one, then whole blocks while they hold no break, then the pairs
// of the last block one by one, so it returns the slot the one-by-one loop returns.

// The last slot d in [low, high] such that holds(arr[e], arr[e + 1]) for every e in [low, d),
// given block_holds(slot), which tells whether it does for the Lanes::width pairs from slot.
template <typename Lanes, typename PairHolds, typename BlockHolds>
std::int64_t run_end_by_blocks(const int* arr, std::int64_t low, std::int64_t high, PairHolds holds,
                               BlockHolds block_holds) {
    std::int64_t d = low;
    for (int k = 0; k < kFirstPairs; ++k, ++d) {
        if (d == high || !holds(arr[d], arr[d + 1])) {
            return d;
        }
    }
    while (d + Lanes::width <= high && block_holds(arr + d)) {
        d += Lanes::width;
    }
    while (d < high && holds(arr[d], arr[d + 1])) {
        ++d;
    }
    return d;
}

template <typename Lanes>
std::int64_t rising_end_by_blocks(const int* arr, std::int64_t low, std::int64_t high) {
    return run_end_by_blocks<Lanes>(
        arr, low, high, [](int a, int b) { return a <= b; },
        [](const int* slot) { return !Lanes::any_greater(slot, slot + 1); });
}

template <typename Lanes>
std::int64_t strict_falling_end_by_blocks(const int* arr, std::int64_t low, std::int64_t high) {
    return run_end_by_blocks<Lanes>(
        arr, low, high, [](int a, int b) { return a > b; },
        [](const int* slot) { return Lanes::all_greater(slot, slot + 1); });
}

template <typename Lanes>
std::int64_t falling_end_by_blocks(const int* arr, std::int64_t low, std::int64_t high) {
    return run_end_by_blocks<Lanes>(
        arr, low, high, [](int a, int b) { return a >= b; },
        [](const int* slot) { return !Lanes::any_greater(slot + 1, slot); });
}

// The first slot t in [low, high] with arr[t..high] non-decreasing: the one scan that runs
// backwards.
template <typename Lanes>
std::int64_t rising_start_by_blocks(const int* arr, std::int64_t low, std::int64_t high) {
    std::int64_t t = high;
    for (int k = 0; k < kFirstPairs; ++k, --t) {
        if (t == low || arr[t - 1] > arr[t]) {
            return t;
        }
    }
    while (t - Lanes::width >= low &&
           !Lanes::any_greater(arr + t - Lanes::width, arr + t - Lanes::width + 1)) {
        t -= Lanes::width;
    }
    while (t > low && arr[t - 1] <= arr[t]) {
        --t;
    }
    return t;
}

// The largest of top and the elements of arr[j..high]: the end of every form of range_max.
inline int max_from(const int* arr, std::int64_t j, std::int64_t high, int top) {
    for (; j <= high; ++j) {
        top = arr[j] > top ? arr[j] : top;
    }
    return top;
}

// The forms of each path, for the dispatch in sort_path.cpp.
std::int64_t rising_start_scalar(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t rising_end_scalar(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t strict_falling_end_scalar(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t falling_end_scalar(const int* arr, std::int64_t low, std::int64_t high);
int range_max_scalar(const int* arr, std::int64_t low, std::int64_t high);

#if SORTERS_HAVE_SSE2
std::int64_t rising_start_sse2(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t rising_end_sse2(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t strict_falling_end_sse2(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t falling_end_sse2(const int* arr, std::int64_t low, std::int64_t high);
int range_max_sse2(const int* arr, std::int64_t low, std::int64_t high);
#endif

#if SORTERS_HAVE_NEON
std::int64_t rising_start_neon(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t rising_end_neon(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t strict_falling_end_neon(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t falling_end_neon(const int* arr, std::int64_t low, std::int64_t high);
int range_max_neon(const int* arr, std::int64_t low, std::int64_t high);
#endif

#if SORTERS_HAVE_AVX2
// These require cpu_has_avx2().
std::int64_t rising_start_avx2(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t rising_end_avx2(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t strict_falling_end_avx2(const int* arr, std::int64_t low, std::int64_t high);
std::int64_t falling_end_avx2(const int* arr, std::int64_t low, std::int64_t high);
int range_max_avx2(const int* arr, std::int64_t low, std::int64_t high);
#endif

}  // namespace sorters::detail
