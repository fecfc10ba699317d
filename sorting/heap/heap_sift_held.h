#pragma once

#include <cstdint>

namespace sorters::detail {

// The min-heap sift with the sifted value held in a register and the smaller child chosen by a
// select, hinting the cache `levels` levels ahead. It uses a g++ and clang++ builtin, so only
// builds that hint include it: heap_sort.cpp and the sort-phase benchmark.

// A node's smaller child: its slot and value.
struct Child {
    std::int64_t slot;
    int value;
};

// The smaller of the children at left and left + 1, given their values: the right one only when
// it is strictly smaller, as the literal steps compare it with the left one when the left one has
// been taken and with the parent otherwise, which it then also undercuts. A select, not a branch:
// a branch on it is wrong half the time.
[[gnu::always_inline]] inline Child smaller_child(std::int64_t left, int left_value,
                                                  int right_value) {
    const bool right_smaller = right_value < left_value;
    return Child{left + static_cast<std::int64_t>(right_smaller),
                 right_smaller ? right_value : left_value};
}

// Asks the cache for the lines holding the 2^levels descendants of k `levels` levels down, from
// arr[2^levels * k], that lie within arr[1..m], without waiting for them. A hint only: the array is
// never read through it. Unrolled, one guard a line, so a level costs a few instructions and the
// guards fall away together near the bottom. Forced inline, so that no compiler can take it for a
// function without effects and drop its calls (bench/TUNING.md, "heap hints inline").
template <int levels>
[[gnu::always_inline]] inline void prefetch_descendants(const int* arr, std::int64_t k,
                                                        std::int64_t m) {
    constexpr std::int64_t ahead = std::int64_t{1} << levels;
    constexpr std::int64_t line_slots = 16;  // slots of one 64-byte cache line
    const std::int64_t first = ahead * k;
#pragma GCC unroll 8
    for (std::int64_t offset = 0; offset < ahead; offset += line_slots) {
        if (first + offset <= m) {
            __builtin_prefetch(arr + first + offset);
        }
    }
}

// The literal sift steps below node k within arr[1..m], with the sifted value held: every step
// exchanges arr[k] with its smaller child while that child is smaller than the value in arr[k], and
// that value is always the one the sift started with. So the chosen children move up one level
// each and the value is stored once where the steps leave it, the same array on any input, heap or
// not. With the hints far enough ahead the loads of a level are nearly always there when the
// select needs them; only the loop's exit is a branch, taken once a sift. Assumes 1 <= k.
template <int levels>
void sift_down_held(int* arr, std::int64_t k, std::int64_t m) {
    // A node without children within arr[1..m], k past m included: the steps change nothing, and
    // arr[k] may lie outside the block.
    if (2 * k > m) {
        return;
    }
    const int held = arr[k];
    while (2 * k + 1 <= m) {
        prefetch_descendants<levels>(arr, k, m);
        const std::int64_t left = 2 * k;
        const Child child = smaller_child(left, arr[left], arr[left + 1]);
        if (!(child.value < held)) {
            arr[k] = held;
            return;
        }
        arr[k] = child.value;
        k = child.slot;
    }
    // A node whose only child is the last slot of the heap.
    if (2 * k == m && arr[m] < held) {
        arr[k] = arr[m];
        k = m;
    }
    arr[k] = held;
}

}  // namespace sorters::detail
