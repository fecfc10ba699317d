/*
 * Sends partition and five scans to the form built for the processor target in use. partition
 * switches on the target itself, while each scan takes a small set of function pointers from
 * forms() and calls one of them. Both ask current_target() on every call and keep no state here.
 */
#include <cstdint>

#include "machine/features.h"
#include "machine/target.h"
#include "sorting/ordered_scans.h"
#include "sorting/partition.h"
#include "sorting/partition_forms.h"

namespace sorters {

int partition(int* arr, int low, int high) {
    switch (current_target()) {
#if SORTERS_HAVE_AVX2
        case Target::avx2:
            return detail::partition_avx2(arr, low, high);
#endif
#if SORTERS_HAVE_SSE2
        case Target::sse2:
            return detail::partition_sse2(arr, low, high);
#endif
#if SORTERS_HAVE_NEON
        case Target::neon:
            return detail::partition_neon(arr, low, high);
#endif
        // Also catches a target whose case is compiled out, so every build returns a slot.
        default:
            return detail::partition_scalar(arr, low, high);
    }
}

}  // namespace sorters

namespace sorters::detail {

namespace {

// The scans of one path.
struct ScanForms {
    // forms() fills these fields by position, and the first four share one signature: two swapped
    // entries would still compile and run the wrong scan.
    std::int64_t (*rising_start)(const int*, std::int64_t, std::int64_t);
    std::int64_t (*rising_end)(const int*, std::int64_t, std::int64_t);
    std::int64_t (*strict_falling_end)(const int*, std::int64_t, std::int64_t);
    std::int64_t (*falling_end)(const int*, std::int64_t, std::int64_t);
    int (*range_max)(const int*, std::int64_t, std::int64_t);
};

// Returns the scans of the path partition takes, so that a forced path holds for both.
ScanForms forms() {
    switch (current_target()) {
#if SORTERS_HAVE_AVX2
        case Target::avx2:
            return {rising_start_avx2, rising_end_avx2, strict_falling_end_avx2, falling_end_avx2,
                    range_max_avx2};
#endif
#if SORTERS_HAVE_SSE2
        case Target::sse2:
            return {rising_start_sse2, rising_end_sse2, strict_falling_end_sse2, falling_end_sse2,
                    range_max_sse2};
#endif
#if SORTERS_HAVE_NEON
        case Target::neon:
            return {rising_start_neon, rising_end_neon, strict_falling_end_neon, falling_end_neon,
                    range_max_neon};
#endif
        // Falls back for the same targets as partition's default; a case added to one switch
        // belongs in the other too.
        default:
            return {rising_start_scalar, rising_end_scalar, strict_falling_end_scalar,
                    falling_end_scalar, range_max_scalar};
    }
}

}  // namespace

// Calls the pointer in the returned struct, not this function of the same name, so nothing
// recurses; the four wrappers below do likewise.
std::int64_t rising_start(const int* arr, std::int64_t low, std::int64_t high) {
    return forms().rising_start(arr, low, high);
}

std::int64_t rising_end(const int* arr, std::int64_t low, std::int64_t high) {
    return forms().rising_end(arr, low, high);
}

std::int64_t strict_falling_end(const int* arr, std::int64_t low, std::int64_t high) {
    return forms().strict_falling_end(arr, low, high);
}

std::int64_t falling_end(const int* arr, std::int64_t low, std::int64_t high) {
    return forms().falling_end(arr, low, high);
}

// Gives an element's value, hence int where the scans above return std::int64_t.
int range_max(const int* arr, std::int64_t low, std::int64_t high) {
    return forms().range_max(arr, low, high);
}

}  // namespace sorters::detail
