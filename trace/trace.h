#pragma once

#include "sorting/traced_sort.h"
#include "trace/trace_page.h"

namespace sorters {

// Sorts the size elements of arr (index_base + size slots) with routine, lending it `room` (the
// room its program asks for, or none), and tells each call it makes to the page, when there is one,
// and with `lines` as a line on standard error: the call, ": ", and the whole array after it,
// joined by "," as print_array writes it. The lines go through a buffer that is written out before
// this returns; once standard error fails, the rest of the lines is dropped without a word and the
// sort goes on.
void sort_traced(TraceRoutine routine, int index_base, int* arr, int size, int* room, bool lines,
                 TracePage* page);

}  // namespace sorters
