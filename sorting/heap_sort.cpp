#include "sorting/heap_sort.h"

#include "sorting/exchange.h"

namespace {

// The hints are compiler builtins, and the build for the literal steps only leaves them out.
#if !defined(SORTERS_SCALAR_ONLY) && (defined(__GNUC__) || defined(__clang__))
#define SORTERS_PREFETCH 1
#else
#define SORTERS_PREFETCH 0
#endif

#if SORTERS_PREFETCH
// How far below a node sift_down asks the cache for: the 64 descendants of k six levels down sit
// in arr[64k..64k+63], 256 bytes. On a block that starts on a cache line that is four whole lines,
// as heap slot 0 exists and arr[64k] lies at byte 256k. Hinted while level k is compared, they
// arrive about when the descent gets there. In bench/sort_phase, in three runs side by side on
// 4,000,000 random ints, the sort phase took 0.67-0.86 of the time it took hinting three and four
// levels down; hinting five levels down took 0.77-1.02 of it, seven levels 0.92-1.03.
constexpr std::int64_t kAheadSlots = 64;

// Slots of one 64-byte cache line.
constexpr std::int64_t kLineSlots = 16;
#endif

// Asks the cache for the lines holding arr[kAheadSlots * k ..] that lie within arr[1..m], without
// waiting for them. A hint only: the array is never read through it.
inline void prefetch_descendants(const int* arr, std::int64_t k, std::int64_t m) {
#if SORTERS_PREFETCH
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
    // in the same order. The comparisons stay branches: choosing the child with selects instead
    // made the 4,000,000-int sort phase take half as long again (0.88 s against 0.59 s side by
    // side), as a predicted branch lets the processor start the next level's loads before this
    // level's have arrived. Holding the sifted value in a register and storing it once at the end
    // also took longer, 1.45 times as long.
    for (;;) {
        prefetch_descendants(arr, k, m);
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
