#pragma once

// The runs of calls on a described range that quick_sort makes in bulk or skips, each in the
// array states the literal calls pass through (described_calls.cpp proves each rule beside its
// code). Each rule looks only at the range's description and a few of its elements, and changes
// nothing when it does not apply.

#include <cstdint>

#include "sorting/quick/pieces.h"

namespace sorters::detail {

// On arr[low..high] non-increasing, makes the calls while the pivot is below every other element
// of its range, each with the call after it that changes nothing, and returns how many such pairs
// it made: the range goes on as arr[low + k..high - k]. Requires low < high.
std::int64_t peel_layers(int* arr, int low, int high);

// On arr[low..*high] described by pieces whose last one is non-decreasing (and not the only one),
// skips the calls that change nothing and return their high: sets *high to the high of the next
// call that may change the array and trims the pieces to match. Returns false, changing nothing,
// when the first call changes the array.
bool skip_top(const int* arr, int low, int* high, Pieces* pieces);

// On arr[low..high] described by pieces whose first one is non-decreasing, makes the calls that
// each exchange the range's first k elements with its last k, k the length of the non-decreasing
// run the range ends with, as long as the calls keep that shape; sets *low past the elements they
// put in place and describes the rest. Returns false, changing nothing, when the first call is
// not of that shape.
bool rotate_chain(int* arr, int* low, int high, Pieces* pieces);

// Returns the least d = first * 2^m <= bound such that arr[low..high] is in order at distance d
// (arr[i] <= arr[j] wherever j - i >= d), or 0 when there is none, setting *broken to the slot j
// of a pair out of order at the last distance tried (low when none is tried): with the same
// elements in arr[low..j], no range arr[low..h] with h >= j is in order at that distance either.
// One forward pass that keeps the largest element d slots behind; reads only, and stops once d
// would pass bound, within a few elements on a range in no order. Requires 1 <= first.
std::int64_t order_distance(const int* arr, std::int64_t low, std::int64_t high, std::int64_t first,
                            std::int64_t bound, std::int64_t* broken);

}  // namespace sorters::detail
