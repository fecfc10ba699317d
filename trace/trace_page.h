#pragma once

#include <cstdint>

#include "sorting/traced_sort.h"
#include "trace/page_file.h"

namespace sorters {

// The page of --trace-page as it is written: the page's file, and what it needs to tell each step
// by the slots it changed.
struct TracePage {
    PageFile* file;
    const int* arr;      // the storage the sort works in (unused when the length was rejected)
    int* shadow;         // the storage as the page last told it, slot for slot
    std::int64_t first;  // the first element's slot: the index base
    std::int64_t block_chars = 0;  // the characters in the current block of the page's data
};

// Writes the page up to its steps: the page's text, the index base (page.first), and the count
// elements from elements (none when the length was rejected). The numbers go into blocks of the
// page's data that each stay far below the longest string a browser holds, cut between numbers.
void page_begin(TracePage& page, const int* elements, std::int64_t count);

// Writes one step of the sort: its call, and each slot that it changed with its new value. The
// slots compared are those the call can change: the path of a sift (from step.first down to
// step.result), arr[1] and the slot of a swap_root, the range of a partition. Keeps page.shadow
// equal to page.arr. An observer's step_made, with the page as its context.
void page_step(void* context, const SortStep& step);

// Writes the rest of the page, after its last step: the number that marks the end of the steps,
// then the page's text after its data.
void page_end(TracePage& page);

}  // namespace sorters
