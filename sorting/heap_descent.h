#pragma once

#include <bit>
#include <cstdint>

#include "sorting/heap_sift_held.h"

namespace sorters::detail {

// A sift from the root of arr[1..m] walked one level a call, with no branch on the data: the loop
// that drives it runs a count fixed by m alone, ended early only once every descent in it has
// stopped, so two descents can share one loop and the processor never throws away the work of one
// because it guessed wrong where the other stops.
// While the value moves, each step is a step of sift_down_held (the smaller child moves up; the
// right one only when strictly smaller; the value moves past a child only when the child is
// strictly smaller). Once the value has stopped, the remaining steps read but store into `sink`,
// never into the array. It uses a g++ and clang++ builtin, so only builds that hint include it.

struct Descent {
    std::int64_t pos;  // the node the value sits above, or where it stopped
    std::int64_t m;    // the heap is arr[1..m]
    int held;          // the value being sifted
    bool moving;       // false once the value has been stored where it stays
    int* sink;         // where the stores of a stopped descent go
};

// The number of levels below the root whose nodes all have both children within arr[1..m]: every
// node above the level of m's parent, as all slots below 2^level(m) exist. Requires m >= 2.
inline int full_levels(std::int64_t m) {
    return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(m))) - 2;
}

// True when node k is m or one of its ancestors: shifting m right by the difference of their
// levels gives m's ancestor at k's level. Requires 1 <= k <= m.
inline bool on_path_to(std::int64_t k, std::int64_t m) {
    const auto shift = std::bit_width(static_cast<std::uint64_t>(m)) -
                       std::bit_width(static_cast<std::uint64_t>(k));
    return (m >> shift) == k;
}

// One level below d.pos, a node both of whose children lie within arr[1..m]. The stored value is
// the child moving up, or the held value where it stops. The tests combine with & rather than &&,
// which g++ would turn into the very branches this form exists to avoid.
template <int levels>
[[gnu::always_inline]] inline void full_step(int* arr, Descent& d) {
    prefetch_descendants<levels>(arr, d.pos, d.m);
    const std::int64_t left = 2 * d.pos;
    const Child child = smaller_child(left, arr[left], arr[left + 1]);
    const bool moves = d.moving & (child.value < d.held);
    int* target = d.moving ? &arr[d.pos] : d.sink;
    *target = moves ? child.value : d.held;
    d.pos = moves ? child.slot : d.pos;
    d.moving = moves;
}

// The last level: d.pos, if the value still moves, sits on the level of m's parent and has two,
// one or no children within arr[1..m]. The loads are clamped to arr[m] so that none leaves the
// heap; a clamped value is never used. Afterwards the value is stored where the steps leave it.
[[gnu::always_inline]] inline void last_step(int* arr, Descent& d) {
    const std::int64_t left = 2 * d.pos;
    const bool has_left = left <= d.m;
    const bool has_right = left + 1 <= d.m;
    // Without a right child the clamped load reads the left one, which is then not taken.
    const Child child =
        smaller_child(left, arr[has_left ? left : d.m], arr[has_right ? left + 1 : d.m]);
    const bool moves = d.moving & has_left & (child.value < d.held);
    int* target = d.moving ? &arr[d.pos] : d.sink;
    *target = moves ? child.value : d.held;
    d.pos = moves ? child.slot : d.pos;
    int* bottom = moves ? &arr[d.pos] : d.sink;
    *bottom = d.held;
    d.moving = false;
}

}  // namespace sorters::detail
