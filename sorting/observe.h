#pragma once

#include <cstdint>

// A window for the tests on the array states quick_sort passes through. Only a build made with
// SORTERS_OBSERVED has it; in every other build observe_change compiles to nothing.

namespace sorters::detail {

#if defined(SORTERS_OBSERVED)
// Called, when set, after every partition call quick_sort makes and after every exchange made in
// place of such calls: the points at which the literal recursion's array may have changed.
extern void (*quick_sort_observer)();

inline void observe_change() {
    if (quick_sort_observer != nullptr) {
        quick_sort_observer();
    }
}

// Whether the states are being watched, so that steps made in bulk are to be made one by one.
inline bool observing() {
    return quick_sort_observer != nullptr;
}

// Whether quick_sort's rules take their smallest thresholds, so that each fires on short ranges.
extern bool quick_sort_low_thresholds;

// The threshold in effect: usual, or lowered when the tests ask for it.
inline std::int64_t threshold(std::int64_t usual, std::int64_t lowered) {
    return quick_sort_low_thresholds ? lowered : usual;
}
#else
inline void observe_change() {}

constexpr bool observing() {
    return false;
}

constexpr std::int64_t threshold(std::int64_t usual, std::int64_t /*lowered*/) {
    return usual;
}
#endif

}  // namespace sorters::detail
