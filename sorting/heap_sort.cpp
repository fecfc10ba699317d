#include "sorting/heap_sort.h"

#include "sorting/exchange.h"

// The hints are compiler builtins, and the build for the literal steps only leaves them out.
#if !defined(SORTERS_SCALAR_ONLY) && (defined(__GNUC__) || defined(__clang__))
#define SORTERS_PREFETCH 1
#include "sorting/heap_sift_held.h"
#else
#define SORTERS_PREFETCH 0
#endif

namespace {

#if SORTERS_PREFETCH
// How many levels below a node sift_down asks the cache for: the 64 descendants of k six levels
// down sit in arr[64k..64k+63], 256 bytes. On a block that starts on a cache line that is four
// whole lines, as heap slot 0 exists and arr[64k] lies at byte 256k. Hinted while level k is
// compared, they arrive about when the descent gets there. In bench/sort_phase, on random ints in
// a block on huge pages, medians of rounds side by side in two runs, the held sort phase took
// 0.81-0.85 (4,000,000 ints, 7 rounds) and 0.86-0.96 (10,000,000 ints, 3 rounds) of the time of
// the branching literal loop hinting six levels down; the held form hinting five levels down took
// 0.89-0.90 and 0.97-1.06 of it, and hinting all 128 descendants seven levels down 1.05 and 0.95.
// Hinting besides, for the next sift, the 10 lines six levels below the node its min-child path
// predictably reaches five to eight levels above the bottom took 0.95-1.15 of the held time: no
// gain beyond the noise, so the sift hints its own path only.
constexpr int kAheadLevels = 6;
#else
// The literal steps as a loop in place of the recursion, one level a turn, with the same
// comparisons and exchanges in the same order. Assumes 1 <= k.
void sift_down_steps(int* arr, std::int64_t k, std::int64_t m) {
    for (;;) {
        const std::int64_t left = 2 * k;
        const std::int64_t right = 2 * k + 1;
        std::int64_t smallest = k;
        if (left <= m && arr[left] < arr[smallest]) {
            smallest = left;
        }
        if (right <= m && arr[right] < arr[smallest]) {
            smallest = right;
        }
        if (smallest == k) {
            return;
        }
        exchange(&arr[k], &arr[smallest]);
        k = smallest;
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
#if SORTERS_PREFETCH
    sift_down_held<kAheadLevels>(arr, k, m);
#else
    sift_down_steps(arr, k, m);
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
    for (std::int64_t m = std::int64_t{n} - 1; m >= 2; --m) {
        sift_down(arr, 1, m);
        swap_root(arr, &arr[m]);
    }
}
