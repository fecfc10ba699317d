#include "sorting/heap_sort.h"

#include "machine/features.h"
#include "sorting/exchange.h"

// The held sift asks the cache ahead, which the build for the literal steps only leaves out.
#if SORTERS_HAVE_PREFETCH
#include "sorting/heap_descent.h"
#include "sorting/heap_sift_held.h"
#else
#include "sorting/sift_down_steps.h"
#endif

namespace sorters {

namespace {

#if SORTERS_HAVE_PREFETCH
using detail::Descent;
using detail::full_levels;
using detail::full_step;
using detail::last_step;
using detail::on_path_to;
using detail::sift_down_held;

// How many levels below a node sift_down asks the cache for: the 64 descendants of k six levels
// down sit in arr[64k..64k+63], four whole cache lines on a block that starts on a line, as heap
// slot 0 exists and arr[64k] lies at byte 256k. Hinted while level k is compared, they arrive
// about when the descent gets there (bench/TUNING.md, "heap prefetch depth").
constexpr int kAheadLevels = 6;

// How many levels the second sift of a pair trails the first; any lag of one or more leaves the
// same array, and three overlapped the two waits best (bench/TUNING.md, "heap pair lag").
constexpr int kPairLag = 3;

// Heaps below this size sift one at a time: both fit in the first-level cache, and a pair needs
// more than kPairLag full levels. 64 slots have five.
constexpr std::int64_t kSmallestPaired = 64;

// Leaves the array that `for (m = top; m >= 2; --m) { sift_down(arr, 1, m); swap_root(arr,
// &arr[m]); }` leaves, but walks two consecutive sifts at once where it can. A sift is a chain of
// dependent loads, and on a heap larger than the caches each waits about one memory latency on its
// lower levels; two descents side by side in one loop with no branch on the data wait together
// (the loop's exit aside).
//
// Why a pair leaves the same array. The second sift, of arr[1..m-1], starts once the first has
// taken kPairLag steps, and then trails it by at least that many levels. By then arr[1] is final
// (the first step stored it), and so is arr[m] unless the first sift still moves towards it; then
// the pair is not started. In each turn the first descent steps first: stepping from level L it
// stores at level L and reads level L + 1, and never again anything above. The second then reads
// no deeper than level L - kPairLag + 1 and stores no deeper than L - kPairLag: rows the first has
// left for good. A stopped descent stores nothing into the array, and a loop ends as soon as its
// descents have stopped. A sift that stops within its first kPairLag steps is finished, and the
// next one leads a pair of its own: on an all-equal heap each sift costs one step.
void sort_down(int* arr, std::int64_t top) {
    int sink = 0;
    std::int64_t m = top;
    while (m >= 2) {
        if (m < kSmallestPaired) {
            sift_down_held<kAheadLevels>(arr, 1, m);
            swap_root(arr, &arr[m]);
            --m;
            continue;
        }
        const int first_levels = full_levels(m);
        Descent first{1, m, arr[1], true, &sink};
        for (int level = 0; level < kPairLag && first.moving; ++level) {
            full_step<kAheadLevels>(arr, first);
        }
        if (!first.moving) {
            swap_root(arr, &arr[m]);
            --m;
            continue;
        }
        if (on_path_to(first.pos, m)) {
            for (int level = kPairLag; level < first_levels && first.moving; ++level) {
                full_step<kAheadLevels>(arr, first);
            }
            last_step(arr, first);
            swap_root(arr, &arr[m]);
            --m;
            continue;
        }
        swap_root(arr, &arr[m]);
        Descent second{1, m - 1, arr[1], true, &sink};
        const int second_levels = full_levels(m - 1);  // one less when m is a power of two
        for (int level = kPairLag; level < first_levels && (first.moving || second.moving);
             ++level) {
            full_step<kAheadLevels>(arr, first);
            full_step<kAheadLevels>(arr, second);
        }
        last_step(arr, first);
        for (int level = first_levels - kPairLag; level < second_levels && second.moving; ++level) {
            full_step<kAheadLevels>(arr, second);
        }
        last_step(arr, second);
        swap_root(arr, &arr[m - 1]);
        m -= 2;
    }
}
#endif

}  // namespace

void swap_root(int* arr, int* slot) {
    exchange(&arr[1], slot);
}

void sift_down(int* arr, std::int64_t k, std::int64_t m) {
    // The held form only with the hints: without them each select waits for its level's miss,
    // where the literal loop's predicted branches would have started the next level's loads.
#if SORTERS_HAVE_PREFETCH
    sift_down_held<kAheadLevels>(arr, k, m);
#else
    detail::sift_down_steps(arr, k, m);
#endif
}

void build_heap(int* arr, std::int64_t n) {
    // Every node above (n + 1) / 2 is a leaf and already a heap of its own.
    for (std::int64_t k = (n + 1) / 2; k >= 1; --k) {
        sift_down(arr, k, n);
    }
}

void heap_sort(int* arr, int n) {
    build_heap(arr, n);
    // The root holds the smallest of arr[1..m]; moving it to slot m and shrinking the heap by one
    // fills the array from the back with ever larger values, so arr[1] >= ... >= arr[n] at the end.
    swap_root(arr, &arr[n]);
#if SORTERS_HAVE_PREFETCH
    sort_down(arr, std::int64_t{n} - 1);
#else
    for (std::int64_t m = std::int64_t{n} - 1; m >= 2; --m) {
        sift_down(arr, 1, m);
        swap_root(arr, &arr[m]);
    }
#endif
}

}  // namespace sorters
