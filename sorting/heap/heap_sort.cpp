#include "sorting/heap/heap_sort.h"

#include "machine/features.h"
#include "sorting/exchange.h"

// The fast forms ask the cache ahead, which the build for the literal steps only leaves out.
#if SORTERS_HAVE_PREFETCH
#include "sorting/heap/heap_build.h"
#include "sorting/heap/heap_sift_held.h"
#include "sorting/heap/heap_sort_down.h"
#include "sorting/heap/heap_writes.h"
#else
#include "sorting/heap/sift_down_steps.h"
#endif

namespace sorters {

namespace {

#if SORTERS_HAVE_PREFETCH
// The pipeline's shape: three sifts in flight over the top 15 levels (128 KiB, which stay in the
// second-level cache), each five levels behind the one before, and the ring below them
// (bench/TUNING.md, "heap pipeline").
constexpr int kTopSifts = 3;
constexpr int kTopLag = 5;

// Below this heap (4 MiB, four times a core's second-level cache) the pair's sifts rarely wait on
// memory, and it takes fewer instructions a level than the pipeline
// (bench/TUNING.md, "heap pipeline").
constexpr std::int64_t kPipelineFrom = std::int64_t{1} << 20;
#endif

// Elements of one value compared at a time: a block the compiler keeps in vector lanes, short
// enough that a different element ends the scan soon after it.
constexpr std::int64_t kSameBlock = 64;

// Whether arr[1..n] holds a single value. Stops at the block of the first element that differs,
// which for most input is the first block.
bool one_value(const int* arr, std::int64_t n) {
    const int first = arr[1];
    std::int64_t k = 1;
    for (; k + kSameBlock - 1 <= n; k += kSameBlock) {
        int differs = 0;
        for (std::int64_t j = 0; j < kSameBlock; ++j) {
            differs |= arr[k + j] ^ first;
        }
        if (differs != 0) {
            return false;
        }
    }
    for (; k <= n; ++k) {
        if (arr[k] != first) {
            return false;
        }
    }
    return true;
}

}  // namespace

void swap_root(int* arr, int* slot) {
    exchange(&arr[1], slot);
}

void sift_down(int* arr, std::int64_t k, std::int64_t m) {
    // The held form only with the hints: without them each select waits for its level's miss,
    // where the literal loop's predicted branches would have started the next level's loads.
#if SORTERS_HAVE_PREFETCH
    detail::sift_down_held<detail::kAheadLevels>(arr, k, m);
#else
    detail::sift_down_steps(arr, k, m);
#endif
}

void build_heap(int* arr, std::int64_t n) {
#if SORTERS_HAVE_PREFETCH
    // The sifts of one depth side by side, in batches.
    detail::StoreWrites writes;
    detail::build_heap_steps<detail::kBuildBatch>(arr, n, writes);
#else
    // Every node above (n + 1) / 2 is a leaf and already a heap of its own.
    for (std::int64_t k = (n + 1) / 2; k >= 1; --k) {
        sift_down(arr, k, n);
    }
#endif
}

void heap_sort(int* arr, int n) {
    // An array of one value passes through no other state: no sift finds a child smaller than its
    // node, and every swap_root exchanges two equal values. Making no call leaves every slot
    // unwritten, so that the fresh zero pages of a long run of zeros are never touched.
    if (one_value(arr, n)) {
        return;
    }
    build_heap(arr, n);
    // The root holds the smallest of arr[1..m]; moving it to slot m and shrinking the heap by one
    // fills the array from the back with ever larger values, so arr[1] >= ... >= arr[n] at the end.
#if SORTERS_HAVE_PREFETCH
    // Each of its steps is a swap_root and the sift_down after it, the first swap_root included.
    detail::StoreWrites writes;
    detail::sort_down_steps<kTopSifts, kTopLag>(arr, std::int64_t{n} - 1, kPipelineFrom, writes);
#else
    swap_root(arr, &arr[n]);
    for (std::int64_t m = std::int64_t{n} - 1; m >= 2; --m) {
        sift_down(arr, 1, m);
        swap_root(arr, &arr[m]);
    }
#endif
}

}  // namespace sorters
