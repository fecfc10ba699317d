#pragma once

#include <cstdint>

#include "sorting/heap_pair.h"
#include "sorting/heap_pipeline.h"

namespace sorters::detail {

// The sort-down of heap_sort after its first swap_root: for h from heap down to 1, exchange arr[1]
// with arr[h + 1] and sift the root of arr[1..h] (the last sift, of arr[1..1], does nothing). Each
// stretch of steps goes to the form that suits it: the pipeline while the heap is large and its
// sifts go below its cached top, the pair otherwise. Both leave the literal states, so any split
// between them does. kTopSifts and kLag are the pipeline's, kSurvey how many steps each form takes
// before the two are weighed again (heap_pipeline.h).
template <int kTopSifts, int kLag, unsigned kSurvey = kSurveyTurns, class Writes>
void sort_down_steps(int* arr, std::int64_t heap, Writes& writes) {
    constexpr int kTop = kTopSifts * kLag;
    constexpr std::int64_t kLeast = pipeline_least_heap<kTop>();
    std::int64_t h = heap;
    bool deep = true;
    while (h >= kLeast) {
        if (deep) {
            h = pipeline_sort_down<kTopSifts, kLag, kSurvey>(arr, h, kLeast - 1, writes);
            deep = false;
        } else {
            std::int64_t deep_steps = 0;
            const std::int64_t stop = h - kSurvey > kLeast - 1 ? h - kSurvey : kLeast - 1;
            h = pair_sort_down(arr, h, stop, kTop, &deep_steps, writes);
            deep = deep_steps >= kSurvey / 2;
        }
    }
    std::int64_t unused = 0;
    pair_sort_down(arr, h, 0, kTop, &unused, writes);
}

}  // namespace sorters::detail
