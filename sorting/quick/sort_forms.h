#pragma once

// The sorting routines' forms for each processor target: partition and the scans quick_sort makes
// to find the partition calls that change nothing. Each target's sources export one constant
// table of them (forms_<target>.cpp), and callers take the table of the target in use
// (machine/target.h). Every form returns and leaves exactly what the scalar one does, so the
// target changes speed only. The vector forms are written with compiler intrinsics
// (bench/TUNING.md, "intrinsics, not a vector library").

#include <array>
#include <cstdint>

#include "machine/features.h"
#include "machine/target.h"

namespace sorters::detail {

// The scans read only, and stop at the first pair out of the order they look for. Each requires
// low <= high.
struct SortForms {
    // partition's contract (partition.h), leaving the array and the slot partition_scalar leaves.
    int (*partition)(int* arr, int low, int high);
    // Returns the first slot t in [low, high] with arr[t..high] non-decreasing.
    std::int64_t (*rising_start)(const int* arr, std::int64_t low, std::int64_t high);
    // Returns the last slot d in [low, high] with arr[low..d] non-decreasing.
    std::int64_t (*rising_end)(const int* arr, std::int64_t low, std::int64_t high);
    // Returns the last slot d in [low, high] with arr[low..d] non-increasing.
    std::int64_t (*falling_end)(const int* arr, std::int64_t low, std::int64_t high);
    // Returns the largest element of arr[low..high].
    int (*range_max)(const int* arr, std::int64_t low, std::int64_t high);
    // Returns the first slot t in [low, high] with arr[t..high] non-increasing.
    std::int64_t (*falling_start)(const int* arr, std::int64_t low, std::int64_t high);
    // Returns the first slot t in [low, high] with arr[t..high] strictly decreasing.
    std::int64_t (*strict_falling_start)(const int* arr, std::int64_t low, std::int64_t high);
    // Returns the smallest element of arr[low..high].
    int (*range_min)(const int* arr, std::int64_t low, std::int64_t high);
};

// The tables of the targets the build compiles: the literal steps and the plain loops, and the
// vector forms. The AVX2 ones run only where the AVX2 target was chosen.
extern const SortForms kScalarForms;
#if SORTERS_HAVE_SSE2
extern const SortForms kSse2Forms;
#endif
#if SORTERS_HAVE_NEON
extern const SortForms kNeonForms;
#endif
#if SORTERS_HAVE_AVX2
extern const SortForms kAvx2Forms;
#endif

// Each target's table at its target_index; a target the build does not compile has the scalar
// one.
extern const std::array<const SortForms*, kTargets> kSortForms;

// Returns the forms of target.
inline const SortForms& sort_forms_for(Target target) {
    return *kSortForms[target_index(target)];
}

// Returns the forms of the target in use.
inline const SortForms& sort_forms() {
    return sort_forms_for(current_target());
}

}  // namespace sorters::detail
