#pragma once

// The forms of partition behind the seam in sort_path.h. Each has partition's contract (see
// quick_sort.h) and leaves, call for call, the array and the slot partition_scalar leaves.

#include <cstdint>

#include "sorting/exchange.h"

// Which vector forms this build compiles. A build for the literal steps only (SORTERS_SCALAR_ONLY)
// compiles none. SSE2 is part of x86-64 itself. AVX2 needs the target attribute of g++ and clang++,
// which compiles one function for AVX2 without raising the whole build's target, and their
// processor-feature builtins; MSVC has neither, so builds in its mode (MSVC, clang-cl) take the
// SSE2 form. NEON is part of AArch64 itself.
#if !defined(SORTERS_SCALAR_ONLY) && (defined(__x86_64__) || defined(_M_X64))
#define SORTERS_HAVE_SSE2 1
#else
#define SORTERS_HAVE_SSE2 0
#endif
#if !defined(SORTERS_SCALAR_ONLY) && (defined(__aarch64__) || defined(_M_ARM64))
#define SORTERS_HAVE_NEON 1
#else
#define SORTERS_HAVE_NEON 0
#endif
#if SORTERS_HAVE_SSE2 && (defined(__GNUC__) || defined(__clang__)) && !defined(_MSC_VER)
#define SORTERS_HAVE_AVX2 1
#else
#define SORTERS_HAVE_AVX2 0
#endif

// The literal steps: pivot = arr[high]; i = low - 1; for j from low to high - 1, when
// arr[j] <= pivot, i = i + 1 and exchange arr[i] with arr[j] (even when i == j); finally exchange
// arr[i + 1] with arr[high] and return i + 1.
int partition_scalar(int* arr, int low, int high);

#if SORTERS_HAVE_SSE2
// Skips the runs of steps that change nothing, 4 lanes a comparison, and takes the other steps one
// by one.
int partition_sse2(int* arr, int low, int high);
#endif

#if SORTERS_HAVE_NEON
// As partition_sse2, with the comparisons of AArch64's NEON.
int partition_neon(int* arr, int low, int high);
#endif

#if SORTERS_HAVE_AVX2
// Skips the runs of steps that change nothing 8 lanes at a time and makes 8 steps at once while the
// elements > pivot behind slot i are at least 8. Requires a processor with AVX2 and POPCNT.
int partition_avx2(int* arr, int low, int high);
#endif

// One literal step of the pass at slot j, with i the last slot of the left side; returns the new i.
// Requires i < j. The step exchanges arr[i + 1] with arr[j] when arr[j] <= pivot and otherwise
// leaves both alone, which here is an exchange of arr[j] with itself: the exchange is made on every
// step, and only its first slot depends on the comparison. Exchanging slot j with itself rather
// than slot i + 1 keeps a run of elements > pivot from rewriting arr[i + 1] and reading it back on
// the next step, a chain through memory that cost 10-40% more time on 4,000,000 random ints. The
// slot is chosen by masking the distance j - (i + 1) rather than by a conditional expression: at
// -O2 g++ 12 compiles `le ? &arr[i + 1] : &arr[j]` into a branch, which random input mispredicts
// about every other element, while the mask compiles to setle, neg and and under g++ 12 and to
// setle and cmov under clang++ 14 (objdump -d of both).
inline std::int64_t partition_step(int* arr, std::int64_t i, std::int64_t j, int pivot) {
    const auto le = static_cast<std::int64_t>(arr[j] <= pivot);
    const std::int64_t head = i + 1;
    exchange(&arr[j - ((j - head) & -le)], &arr[j]);
    return i + le;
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
