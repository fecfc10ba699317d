#pragma once

#include <cstdint>

#include "sorting/traced_sort.h"
#include "trace/page_file.h"

namespace sorters {

// The page of --trace-page as it is written: the page's file, and what it needs to tell each step
// by the slots it changed.
struct TracePage {
    PageFile* file;
    const int* arr;      // the storage the sort works in
    int* shadow;         // the storage as the page last told it, slot for slot
    std::int64_t first;  // the first element's slot: the index base
};

// Writes the page up to its steps: the page's text, the index base, and the count elements from
// elements (none when the length was rejected).
void page_begin(PageFile& file, int index_base, const int* elements, std::int64_t count);

// Writes one step of the sort: its call, and each slot that it changed with its new value. The
// slots compared are those the call can change: the path of a sift (from step.first down to
// step.result), arr[1] and the slot of a swap_root, the range of a partition. Keeps page.shadow
// equal to page.arr. An observer's step_made, with the page as its context.
void page_step(void* context, const SortStep& step);

// Writes the rest of the page, after its last step.
void page_end(PageFile& file);

}  // namespace sorters
