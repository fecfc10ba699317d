#pragma once

#include <bit>
#include <cstdint>

#include "machine/features.h"
#include "sorting/heap/heap_step.h"

namespace sorters::detail {

// The sort-down steps of a heap larger than the caches, many sifts in flight. Step h exchanges
// arr[1] with arr[h + 1] and sifts the root of arr[1..h]; the steps run for h from the heap size
// down. Each sift is a chain of dependent loads, one a level, and below the cached top levels each
// waits on memory: so a turn of the loop below starts one sift and moves every sift in flight by
// one level or more, and the memory serves them all at once.
//
// The top: a conveyor of kTopSifts sifts, kLag levels apart, over the top kTopSifts * kLag levels
// (kTop). In a turn each takes kLag steps, all in lock-step, in registers, unrolled: the sift in
// place i goes from depth i * kLag to (i + 1) * kLag. These levels stay in the cache, and every
// node there has both children, so the steps check no bound. Then the oldest top sift, at depth
// kTop, moves into the ring, the others move up one place, and a new sift enters place 0.
//
// The ring: kRingSlots sifts below depth kTop, indexed by their age, each one level a turn, so the
// sift that left the top j turns ago is at depth kTop + j: a loop over the ages whose counts depend
// on the heap's depth alone, and whose steps hint the line the sift reads four turns later. A
// sift's state is in memory there (a few dozen of them, in one place); a parked one keeps stepping
// until its slot is taken again.
//
// Why the array passes through the literal states. The steps in flight at any time are those of
// consecutive sifts; a sift is exact if every slot it reads holds what the literal steps have there
// when that sift makes the read, and no older sift writes a slot after a younger one. Three rules
// give that:
//  1. Order. A sift at hole depth d reads the pair at depth d + 1 and stores into its hole; an
//     older sift below it has left depth d + 1 for good by then. In the top the sifts are
//     kLag >= 2 levels apart. In the ring every sift goes one level a turn, oldest first, so two
//     in one subtree keep the distance they entered with, one level at least, and the older has
//     stored its row before the younger reads it. A turn moves the ring before the top, so the
//     sift that has just left the top has stored its row at depth kTop before the top's oldest,
//     one level above, reads it.
//  2. Entry. The step for h stores into arr[h + 1] (the old root goes there) and takes the value
//     there; no older sift may still read or write arr[h + 1] after that. An older sift can only
//     reach it if its hole is an ancestor of h + 1 (or that node itself). A top sift in place i
//     sits at depth i * kLag exactly when the new sift enters, so one comparison with that
//     ancestor of h + 1 each says it; then no sift enters in this turn (a bubble). A ring sift is
//     looked for only when one shares h + 1's depth kTop - 1 node, which a count of ring slots
//     keyed by that node tells; the sifts of that subtree are then finished first, oldest first.
//  3. Bound. As no older sift ever reaches the slot a younger one exchanged, every sift may take
//     the youngest one's heap as its bound.
// Finishing a sift early, oldest first within its subtree, only makes the order more like the
// literal one: sifts in different subtrees below depth kTop - 1 touch disjoint slots. What these
// rules cost, and what earlier forms lost: (bench/TUNING.md, "heap pipeline").

// How deep the top's steps start hinting the line four levels down: above it the lines are the
// cached top of the heap (bench/TUNING.md, "heap pipeline").
constexpr int kTopHintFrom = 8;

// Ring slots: a sift stays in the ring for at most the heap's depth below kTop plus one turns, and
// 32 exceeds that for every heap an int can count.
constexpr int kRingSlots = 32;

// A ring slot: the sift, and the node at depth kTop - 1 above the hole it entered with (0: none).
template <class Writes>
struct RingSlot {
    Sift<Writes> sift;
    std::int64_t key;
};

// The depth of node k: 0 for the root.
inline int depth_of(std::int64_t k) {
    return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(k))) - 1;
}

// The least heap the pipeline runs on: every node above depth kTop has both children, as the top's
// steps assume, with a margin for the turns that empty the top.
template <int kTop>
constexpr std::int64_t pipeline_least_heap() {
    return (std::int64_t{2} << kTop) + 64;
}

// The ring slot of the sift that left the top `age` turns before `turn`.
template <class Writes>
SORTERS_ALWAYS_INLINE RingSlot<Writes>& at_age(RingSlot<Writes>* ring, unsigned turn, int age) {
    return ring[(turn - static_cast<unsigned>(age)) % kRingSlots];
}

// Finishes, oldest first, the ring's sifts in the subtree of the depth kTop - 1 node key: younger
// sifts there trail older ones, so each one finished leaves the rest exact.
template <class Writes>
void finish_subtree(int* arr, RingSlot<Writes>* ring, unsigned turn, std::int64_t key,
                    std::int64_t heap, Parking& park, Writes& writes) {
    for (int age = kRingSlots - 1; age >= 0; --age) {
        RingSlot<Writes>& slot = at_age(ring, turn, age);
        if (slot.key == key && slot.sift.pos != 0) {
            finish(arr, slot.sift, heap, park, writes);
        }
    }
}

// True when node k is the node x or one of its ancestors. Requires 1 <= k, 1 <= x.
inline bool is_ancestor_or_self(std::int64_t k, std::int64_t x) {
    const int shift = depth_of(x) - depth_of(k);
    return shift >= 0 && (x >> shift) == k;
}

// Moves every ring sift one level, for the heap arr[1..heap]: the ages in four runs by the depth
// they are at (kTop + age), so that each run's steps check and hint only what they must.
template <int kTop, class Writes>
SORTERS_ALWAYS_INLINE void ring_turn(int* arr, RingSlot<Writes>* ring, unsigned turn,
                                     std::int64_t heap, Parking& park, Writes& writes) {
    const int bottom = depth_of(heap);     // the depth of the last node
    const auto ages_to = [&](int depth) {  // the ages at depths below `depth`, within [0, last)
        const int ages = depth - kTop;
        return ages < 0 ? 0 : ages;
    };
    const int last = ages_to(bottom + 1) < kRingSlots ? ages_to(bottom + 1) : kRingSlots - 1;
    const auto upto = [&](int age) { return age < last ? age : last; };
    // Depth <= bottom - 6: the line 4 levels below the new hole lies within the heap.
    const int hinted = upto(ages_to(bottom - 5));
    // Depth bottom - 5: that line may lie past it.
    const int clamped = upto(ages_to(bottom - 4));
    // Depth <= bottom - 2: both children within the heap.
    const int full = upto(ages_to(bottom - 1));
    // Oldest first, so that a sift one level behind an older one in its subtree reads the row that
    // one has just stored (rule 1).
    int age = last - 1;
    for (; age >= full; --age) {
        bounded_level(arr, at_age(ring, turn, age).sift, heap, park, writes);
    }
    for (; age >= clamped; --age) {
        full_level<Hint::none>(arr, at_age(ring, turn, age).sift, heap, park, writes);
    }
    for (; age >= hinted; --age) {
        full_level<Hint::clamped>(arr, at_age(ring, turn, age).sift, heap, park, writes);
    }
    for (; age >= 0; --age) {
        full_level<Hint::line>(arr, at_age(ring, turn, age).sift, heap, park, writes);
    }
}

// How many turns the pipeline runs before it looks at how deep its sifts went: if fewer than seven
// in eight of them left the top still moving, it returns, and the pair takes the steps
// (bench/TUNING.md, "heap pipeline").
constexpr unsigned kSurveyTurns = 4096;

// Runs the steps h = heap, heap - 1, ... while h > stop, and returns the first step not run (the
// steps after it are left to the caller): stop, or an earlier one when fewer than seven in eight of
// the last kSurvey sifts went below the top. Requires stop + 1 >= pipeline_least_heap<kTop>() - 64,
// i.e. every node above depth kTop within the heap of every step it runs, and heap <= INT_MAX.
// kLag >= 2 (rule 1).
template <int kTopSifts, int kLag, unsigned kSurvey, class Writes>
std::int64_t pipeline_sort_down(int* arr, std::int64_t heap, std::int64_t stop, Writes& writes) {
    static_assert(kLag >= 2, "the top's sifts step youngest first: two levels apart at least");
    constexpr int kTop = kTopSifts * kLag;
    // The deepest node of a heap an int can count is at depth 30.
    static_assert(30 - kTop < kRingSlots - 1, "every sift ends within the ring's ages");
    // The top's sifts are locals that no call takes, so that they stay in registers.
    Sift<Writes> top[static_cast<unsigned>(kTopSifts)]{};
    RingSlot<Writes> ring[kRingSlots]{};
    Parking park;
    unsigned turn = 0;
    std::int64_t key_watched =
        -1;                 // the depth kTop - 1 node above the slot the next step exchanges
    int keyed_slots = 0;    // the ring slots whose key is key_watched
    std::int64_t h = heap;  // the next step to start
    int idle = 0;           // turns in a row without a start once h has reached stop
    int deep = 0;           // sifts that left the top moving, in this survey
    while (idle < kTopSifts) {
        if (turn % kSurvey == kSurvey - 1) {
            stop = deep < static_cast<int>(kSurvey / 8 * 7) && h > stop ? h : stop;
            deep = 0;
        }
        // The heap of the youngest sift in flight, the bound of all (rule 3).
        std::int64_t bound = h + 1;
        // The top's oldest leaves for the ring slot of this turn. That slot's sift, if it is still
        // moving after kRingSlots turns (it cannot be, see kRingSlots), is finished first.
        RingSlot<Writes>& entering = ring[turn % kRingSlots];
        if (entering.sift.pos != 0) {
            finish(arr, entering.sift, bound, park, writes);
        }
        const Sift<Writes>& leaving = top[kTopSifts - 1];
        const std::int64_t key = leaving.pos >> 1;  // the node at depth kTop - 1 above it
        deep += static_cast<int>(leaving.pos != 0);
        keyed_slots +=
            static_cast<int>(key == key_watched) - static_cast<int>(entering.key == key_watched);
        entering = RingSlot<Writes>{leaving, key};
        for (int i = kTopSifts - 1; i > 0; --i) {
            top[i] = top[i - 1];
        }
        ring_turn<kTop>(arr, ring, turn, bound, park, writes);

        // Rule 2: may the step for h start, exchanging arr[1] with arr[h + 1]?
        const std::int64_t x = h + 1;
        const int x_depth = depth_of(x);
        bool blocked = h <= stop;
        unrolled<kTopSifts - 1>([&](auto i) {
            constexpr int depth = (i + 1) * kLag;
            blocked |= top[i + 1].pos == (x >> (x_depth - depth));
        });
        const std::int64_t x_key = x >> (x_depth - (kTop - 1));
        if (x_key != key_watched) {
            key_watched = x_key;
            keyed_slots = 0;
            for (const RingSlot<Writes>& slot : ring) {
                keyed_slots += static_cast<int>(slot.key == x_key);
            }
        }
        if (keyed_slots > 0 && !blocked) {
            bool reaches = false;
            for (const RingSlot<Writes>& slot : ring) {
                reaches |= slot.key == x_key && slot.sift.pos != 0 &&
                           is_ancestor_or_self(slot.sift.pos, x);
            }
            if (reaches) {
                finish_subtree(arr, ring, turn, x_key, bound, park, writes);
            }
        }
        // The start, or a bubble whose exchange goes to the scratch slot.
        const bool starts = !blocked;
        idle = starts ? 0 : idle + static_cast<int>(h <= stop);
        int* exchanged = starts ? arr + x : &park.hole;
        const typename Writes::Id id = writes.unit(h);
        const int held = *exchanged;
        writes.store(exchanged, arr[1], id);
        top[0] = Sift<Writes>{starts ? 1 : 0, held, id};
        h -= static_cast<std::int64_t>(starts);
        bound = h + 1;

        // The top's kLag rounds. The ring has moved the sift that left the top in this turn below
        // depth kTop, so the last round may read that row (rule 1).
        unrolled<kLag>([&](auto round) {
            unrolled<kTopSifts>([&](auto i) {
                constexpr int depth = i * kLag + round;
                constexpr Hint hint = depth >= kTopHintFrom ? Hint::clamped : Hint::none;
                full_level<hint>(arr, top[i], bound, park, writes);
            });
        });
        ++turn;
    }
    // The ring's last sifts, oldest first.
    for (int age = kRingSlots - 1; age >= 0; --age) {
        finish(arr, at_age(ring, turn - 1, age).sift, h + 1, park, writes);
    }
    return h;
}

}  // namespace sorters::detail
