#include "sorting/heap_sort.h"

#include "sorting/exchange.h"

namespace {

// How many levels below a node sift_down asks the cache for: the 64 descendants of k six levels
// down sit in arr[64k..64k+63], 256 bytes. On a block that starts on a cache line that is four
// whole lines, as heap slot 0 exists and arr[64k] lies at byte 256k. Hinted while level k is
// compared, they arrive about when the descent gets there. The sort phase of 4,000,000 random ints
// (bench/sort_phase) took 0.33-0.47 s with this against 0.62-0.72 s hinting the 8 and 16
// descendants three and four levels down; five and seven levels measured no better than six.
constexpr std::int64_t kAheadSlots = 64;

// Slots of one 64-byte cache line.
constexpr std::int64_t kLineSlots = 16;

// Asks the cache for the lines holding arr[kAheadSlots * k ..] that lie within arr[1..m], without
// waiting for them. A hint only: the array is never read through it, and compilers without the
// builtin, or the build for the literal steps only, skip it.
inline void prefetch_descendants(const int* arr, std::int64_t k, std::int64_t m) {
#if !defined(SORTERS_SCALAR_ONLY) && (defined(__GNUC__) || defined(__clang__))
    const std::int64_t first = kAheadSlots * k;
    for (std::int64_t slot = first; slot < first + kAheadSlots && slot <= m; slot += kLineSlots) {
        __builtin_prefetch(arr + slot);
    }
#else
    (void)arr;
    (void)k;
    (void)m;
#endif
}

}  // namespace

void swap_root(int* arr, int* slot) {
    exchange(&arr[1], slot);
}

void sift_down(int* arr, std::int64_t k, std::int64_t m) {
    // A loop in place of the recursion, one level a turn, with the same comparisons and exchanges
    // in the same order. The child is chosen first and then held to the parent, which gives the
    // same choice as comparing left with the parent and then right with the smaller of the two
    // (an equal right child never displaces the left one, nor an equal child the parent), and
    // leaves the compiler two selects in place of two unpredictable branches.
    for (;;) {
        prefetch_descendants(arr, k, m);
        const std::int64_t left = 2 * k;
        if (left > m) {
            return;
        }
        const std::int64_t right = left + 1;
        const std::int64_t child = right <= m && arr[right] < arr[left] ? right : left;
        if (!(arr[child] < arr[k])) {
            return;
        }
        exchange(&arr[k], &arr[child]);
        k = child;
    }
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
