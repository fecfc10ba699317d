#pragma once

// The forms of partition that the targets' tables hold (sort_forms.h), and the steps they share.
// Each has partition's contract (see partition.h) and leaves, call for call, the array and the
// slot partition_scalar leaves. The 4-lane pass of SSE2 and NEON is partition_runs.h.

#include <cstdint>

#include "machine/features.h"
#include "sorting/exchange.h"

namespace sorters::detail {

// The literal steps: pivot = arr[high]; i = low - 1; for j from low to high - 1, when
// arr[j] <= pivot, i = i + 1 and exchange arr[i] with arr[j] (even when i == j); finally exchange
// arr[i + 1] with arr[high] and return i + 1.
int partition_scalar(int* arr, int low, int high);

#if SORTERS_HAVE_AVX2
// Skips the runs of steps that change nothing 8 lanes at a time and makes 8 steps at once while the
// elements > pivot behind slot i are at least 8. Runs only where the AVX2 target was chosen.
int partition_avx2(int* arr, int low, int high);
#endif

// One literal step of the pass at slot j, with i the last slot of the left side; returns the new i.
// Requires i < j. The step exchanges arr[i + 1] with arr[j] when arr[j] <= pivot and otherwise
// leaves both alone, which here is an exchange of arr[j] with itself: the exchange is made on every
// step, and only its first slot depends on the comparison. Exchanging slot j with itself rather
// than slot i + 1 keeps a run of elements > pivot from rewriting arr[i + 1] and reading it back on
// the next step, a chain through memory. The slot is chosen by masking the distance j - (i + 1),
// which compilers keep free of branches where a conditional expression became one (bench/TUNING.md,
// "partition step").
inline std::int64_t partition_step(int* arr, std::int64_t i, std::int64_t j, int pivot) {
    const auto le = static_cast<std::int64_t>(arr[j] <= pivot);
    const std::int64_t head = i + 1;
    exchange(&arr[j - ((j - head) & -le)], &arr[j]);
    return i + le;
}

// The end s >= j of a run of steps that change nothing, from slot j: on_run(slot, width) tells
// whether the width elements from slot all belong to the run, for width `wide` and `narrow` (one
// vector compare, or a few). The run covers arr[j..s-1], and either the narrow elements from s
// leave it or fewer than narrow slots are left before end. Wide steps cover a long run at the
// speed of the loads, narrow ones find its end. Forced into the caller, so that a vector form's
// on_run is compiled, and inlined, under that form's instruction set.
template <std::int64_t wide, std::int64_t narrow, typename OnRun>
SORTERS_ALWAYS_INLINE std::int64_t end_of_run(std::int64_t j, std::int64_t end, OnRun on_run) {
    static_assert(wide % narrow == 0, "the narrow steps continue where the wide ones stop");
    while (j + wide <= end && on_run(j, wide)) {
        j += wide;
    }
    while (j + narrow <= end && on_run(j, narrow)) {
        j += narrow;
    }
    return j;
}

// Takes the literal steps from slot j to high - 1, given i, the last slot of the left side so far
// (i < j), then puts the pivot after the left side and returns its slot: the end of every form.
inline int finish_partition(int* arr, std::int64_t i, std::int64_t j, int high) {
    const int pivot = arr[high];
    for (; j < high; ++j) {
        i = partition_step(arr, i, j, pivot);
    }
    exchange(&arr[i + 1], &arr[high]);
    return static_cast<int>(i + 1);
}

}  // namespace sorters::detail
