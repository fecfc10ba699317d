#pragma once

#include <climits>
#include <cstdint>
#include <utility>

#include "machine/features.h"
#include "sorting/heap/heap_sift_held.h"

namespace sorters::detail {

// One level of a sort-down sift with its value held, as a step with no branch on the data, so that
// many sifts can be walked side by side in one loop whose counts depend on the heap's size alone.
// A sift's value moves past its smaller child only when that child is strictly smaller, and the
// right child is the smaller one only when it is strictly smaller than the left one: the literal
// sift's decisions, one level a step. The child moves up into the hole; once the value stops it is
// stored into the hole, the sift is finished and parked: it goes on stepping, but reads two
// INT_MAX sentinels and stores into a scratch slot, never into the array. It uses a g++ and clang++
// builtin, so only builds that hint include it.

// A sift in flight: its hole (0 once parked; a node index otherwise, 64-bit so that 2 * pos + 1
// never overflows), the value it holds, and the name its Writes gives it.
template <class Writes>
struct Sift {
    std::int64_t pos;
    int held;
    [[no_unique_address]] typename Writes::Id id;
};

// What parked sifts read and write: the two sentinels no value is smaller than, and the scratch
// slot. Also the scratch of a step that starts no sift (see heap_pipeline.h).
struct Parking {
    int pair[2] = {INT_MAX, INT_MAX};
    int hole = 0;
};

// Which line a step hints after it has moved: none, or the one holding the 16 descendants of the
// new hole four levels down, the pair that sift reads four steps later. `clamped` keeps the hint
// within arr[1..heap] where that line may lie past it.
enum class Hint { none, line, clamped };

// Asks the cache for the line of arr[16 * pos] (16 slots: one 64-byte line on a block whose slot 0
// starts a line). Requires that arr + 16 * pos lie within the array unless Hint::clamped, which
// hints arr[heap] instead where 16 * pos > heap. A parked sift (pos 0) hints the root's line.
template <Hint hint>
SORTERS_ALWAYS_INLINE void hint_descendants(const int* arr, std::int64_t pos, std::int64_t heap) {
    constexpr std::int64_t kLineSlots = 16;
    if constexpr (hint == Hint::line) {
        __builtin_prefetch(arr + kLineSlots * pos);
    } else if constexpr (hint == Hint::clamped) {
        const std::int64_t slot = kLineSlots * pos;
        __builtin_prefetch(arr + (slot <= heap ? slot : heap));
    }
}

// Stores the step's value and moves the hole: the child's slot if the value moves past it, else 0
// (parked), telling the Writes when a sift that was moving has made its last store.
template <class Writes>
SORTERS_ALWAYS_INLINE void settle(Sift<Writes>& s, int* hole, Child child, Writes& writes) {
    const bool moves = child.value < s.held;
    writes.store(hole, moves ? child.value : s.held, s.id);
    const std::int64_t next = moves ? child.slot : 0;
    if constexpr (Writes::kRecords) {
        if (s.pos != 0 && next == 0) {
            writes.finished(s.id);
        }
    }
    s.pos = next;
}

// One level of s, whose hole has both children within the heap (or which is parked).
template <Hint hint, class Writes>
SORTERS_ALWAYS_INLINE void full_level(int* arr, Sift<Writes>& s, std::int64_t heap, Parking& park,
                                      Writes& writes) {
    const bool parked = s.pos == 0;
    const std::int64_t left = 2 * s.pos;
    const int* pair = parked ? park.pair : arr + left;
    int* hole = parked ? &park.hole : arr + s.pos;
    settle(s, hole, smaller_child(left, pair[0], pair[1]), writes);
    hint_descendants<hint>(arr, s.pos, heap);
}

// One level of s anywhere in arr[1..heap]: a missing child reads as a sentinel (a missing left one)
// or as the left one again (a missing right one, which then is not taken, as it is not smaller).
template <class Writes>
SORTERS_ALWAYS_INLINE void bounded_level(int* arr, Sift<Writes>& s, std::int64_t heap,
                                         Parking& park, Writes& writes) {
    const bool parked = s.pos == 0;
    const std::int64_t left = 2 * s.pos;
    const int* left_value = (parked | (left > heap)) ? park.pair : arr + left;
    const int* right_value = (parked | (left >= heap)) ? left_value : arr + left + 1;
    int* hole = parked ? &park.hole : arr + s.pos;
    settle(s, hole, smaller_child(left, *left_value, *right_value), writes);
}

// One level of build_heap's sift s, whose hole has both children within arr[1..heap], in the form
// that never parks: the smaller child moves up into the hole when it is smaller than the value;
// otherwise the value is stored into the hole and the sift stays there, and its later levels read
// the same children, which no other sift of its batch touches, and store the same value again,
// which changes nothing. So a step selects no parked slot, and its two selects are masks, which
// compilers keep free of branches (bench/TUNING.md, "heap build's staying sifts"). *moving says
// whether s had not yet stopped; a recording Writes is told when it stops. Returns whether the
// value moved at this level.
template <Hint hint, class Writes>
SORTERS_ALWAYS_INLINE bool staying_level(int* arr, Sift<Writes>& s, std::int64_t heap, bool* moving,
                                         Writes& writes) {
    const std::int64_t left = 2 * s.pos;
    const Child child = smaller_child(left, arr[left], arr[left + 1]);
    const bool moves = child.value < s.held;
    const std::int64_t mask = -static_cast<std::int64_t>(moves);
    writes.store(arr + s.pos, s.held ^ ((s.held ^ child.value) & static_cast<int>(mask)), s.id);
    if constexpr (Writes::kRecords) {
        if (*moving && !moves) {
            writes.finished(s.id);
        }
        *moving = *moving && moves;
    }
    s.pos += (child.slot - s.pos) & mask;
    hint_descendants<hint>(arr, s.pos, heap);
    return moves;
}

// Ends build_heap's sift s, walked by staying_level to depth `bottom` - 1 of arr[1..heap] or
// stopped above it: one bounded level, then the value into the hole, a leaf if s still moves.
template <class Writes>
SORTERS_ALWAYS_INLINE void end_staying(int* arr, Sift<Writes>& s, std::int64_t heap, Parking& park,
                                       bool moving, Writes& writes) {
    const std::int64_t left = 2 * s.pos;
    const int* left_value = left > heap ? park.pair : arr + left;
    const int* right_value = left >= heap ? left_value : arr + left + 1;
    const Child child = smaller_child(left, *left_value, *right_value);
    if (child.value < s.held) {
        writes.store(arr + s.pos, child.value, s.id);
        s.pos = child.slot;
    }
    writes.store(arr + s.pos, s.held, s.id);
    if constexpr (Writes::kRecords) {
        if (moving) {
            writes.finished(s.id);
        }
    }
    s.pos = 0;
}

// Walks s to its end, one bounded level at a time.
template <class Writes>
void finish(int* arr, Sift<Writes>& s, std::int64_t heap, Parking& park, Writes& writes) {
    while (s.pos != 0) {
        bounded_level(arr, s, heap, park, writes);
    }
}

// Calls f(std::integral_constant<int, i>{}) for i = 0 .. count - 1, each call with its index as a
// constant, so that a loop over the sifts of a conveyor keeps them all in registers.
template <int count, class F>
SORTERS_ALWAYS_INLINE void unrolled(F&& f) {
    [&]<int... i>(std::integer_sequence<int, i...>) {
        (f(std::integral_constant<int, i>{}), ...);
    }
    (std::make_integer_sequence<int, count>{});
}

}  // namespace sorters::detail
