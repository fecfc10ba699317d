#pragma once

namespace sorters::detail {

// Takes, in bulk or skipping those that change nothing, the literal calls that quick_sort makes
// on arr[low..high] while the range has one of the shapes below; returns the high of the next
// call, which may change the array and has none of them, or a value <= low when the range is
// sorted. Requires low < high.
//
// A literal call partition(low, h) whose pivot arr[h] is >= every element of arr[low..h] changes
// nothing and returns h; quick_sort then goes on with arr[low..h - 1]. The shapes:
// - arr[low..high] non-decreasing: every call is such a call, down to the end.
// - arr[t..high] non-decreasing and arr[k] >= max(arr[low..t-1]) for some k >= t: the calls for
//   h = high, ..., k are such calls, as every element of arr[t..h] is <= arr[h] as well; the
//   smallest such k is the first slot of arr[t..high] that holds at least that maximum.
// - arr[low..high] strictly decreasing: partition(low, high) finds every element > the pivot, so
//   it exchanges arr[low] with arr[high] and returns low; then the call for arr[low + 1..high]
//   changes nothing, as its pivot is the old arr[low], the largest; and arr[low + 1..high - 1] is
//   strictly decreasing again. The calls make the exchanges of a reversal, outside in. With two
//   equal elements the pivot's equal would move to the left side instead.
int high_of_next_change(int* arr, int low, int high);

}  // namespace sorters::detail
