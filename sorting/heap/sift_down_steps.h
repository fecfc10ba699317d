#pragma once

#include <cstdint>

#include "sorting/exchange.h"

namespace sorters::detail {

// The literal steps of sift_down(arr, k, m) as a loop in place of the recursion, one level a turn,
// with the same comparisons and exchanges in the same order. Returns the node where the sifted
// value came to rest, k itself when it stayed. Assumes 1 <= k.
inline std::int64_t sift_down_steps(int* arr, std::int64_t k, std::int64_t m) {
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
            return k;
        }
        exchange(&arr[k], &arr[smallest]);
        k = smallest;
    }
}

}  // namespace sorters::detail
