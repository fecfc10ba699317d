#pragma once

#include "dialogue/sort_profile.h"
#include "trace/trace_page.h"

namespace sorters {

// Sorts the size elements of arr with profile.trace_routine, lending it `room` (trace_room(size)
// ints, or none), and tells each call it makes to the page, when there is one, and with `lines`
// as a line on standard error: the call, ": ", and the whole array after it, joined by "," as
// print_array writes it. The lines go through a buffer that is written out before this returns;
// once standard error fails, the rest of the lines is dropped without a word and the sort goes on.
void sort_traced(const SortProfile& profile, int* arr, int size, int* room, bool lines,
                 TracePage* page);

}  // namespace sorters
