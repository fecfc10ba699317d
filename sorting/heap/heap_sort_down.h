#pragma once

#include <cstdint>

#include "sorting/heap/heap_pair.h"
#include "sorting/heap/heap_pipeline.h"

namespace sorters::detail {

// The sort-down of heap_sort after its first swap_root: for h from heap down to 1, exchange arr[1]
// with arr[h + 1] and sift the root of arr[1..h] (the last sift, of arr[1..1], does nothing). Each
// stretch of steps goes to the form that suits it: the pipeline while the heap is large and its
// sifts go below its cached top, the pair otherwise. Both leave the literal states, so any split
// between them does. kTopSifts and kLag are the pipeline's, kSurvey how many steps each form takes
// before the two are weighed again (heap_pipeline.h); the pipeline takes no heap below `from` (nor
// below its least heap).
template <int kTopSifts, int kLag, unsigned kSurvey = kSurveyTurns, class Writes>
void sort_down_steps(int* arr, std::int64_t heap, std::int64_t from, Writes& writes) {
    constexpr int kTop = kTopSifts * kLag;
    const std::int64_t least =
        from > pipeline_least_heap<kTop>() ? from : pipeline_least_heap<kTop>();
    std::int64_t h = heap;
    bool deep = true;
    while (h >= least) {
        if (deep) {
            h = pipeline_sort_down<kTopSifts, kLag, kSurvey>(arr, h, least - 1, writes);
            deep = false;
        } else {
            std::int64_t deep_steps = 0;
            const std::int64_t stop = h - kSurvey > least - 1 ? h - kSurvey : least - 1;
            h = pair_sort_down(arr, h, stop, kTop, &deep_steps, writes);
            deep = deep_steps >= std::int64_t{kSurvey} / 8 * 7;
        }
    }
    std::int64_t unused = 0;
    pair_sort_down(arr, h, 0, kTop, &unused, writes);
}

}  // namespace sorters::detail
