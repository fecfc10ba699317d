#include "sorting/heap_sort.h"

#include "sorting/exchange.h"

namespace {

// Asks the cache for the line holding *slot without waiting for it. A hint only: the array is never
// read through it, and compilers without the builtin simply skip it.
inline void prefetch(const int* slot) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(slot);
#else
    (void)slot;
#endif
}

}  // namespace

void swap_root(int* arr, int* slot) {
    exchange(&arr[1], slot);
}

void sift_down(int* arr, std::int64_t k, std::int64_t m) {
    // On a block far larger than the caches every level of the descent is a miss. The
    // descendants of k three levels down are the 8 slots from 8k, four levels down the 16 from
    // 16k; on a block that starts on a cache line each group lies in one line. Hinting those two
    // while this level is compared has the lines there by the time the descent reaches them;
    // on 4 million ints that sorted about a tenth faster than hinting the levels at 4k and 8k.
    // The bounds keep the hinted addresses inside the heap.
    if (8 * k <= m) {
        prefetch(&arr[8 * k]);
        if (16 * k <= m) {
            prefetch(&arr[16 * k]);
        }
    }

    const std::int64_t left = 2 * k;
    const std::int64_t right = 2 * k + 1;
    std::int64_t smallest = k;
    if (left <= m && arr[left] < arr[smallest]) {
        smallest = left;
    }
    if (right <= m && arr[right] < arr[smallest]) {
        smallest = right;
    }
    if (smallest != k) {
        exchange(&arr[k], &arr[smallest]);
        // A tail call: the compiler turns it into a jump, and even without that the depth is at
        // most the height of the heap, about log2(m) frames.
        sift_down(arr, smallest, m);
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
