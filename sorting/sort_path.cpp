#include "sorting/sort_path.h"

#include <initializer_list>

#include "machine/cpu.h"
#include "machine/features.h"
#include "sorting/partition_forms.h"
#include "sorting/quick_sort.h"

namespace sorters {

namespace {

// Returns the fastest path this build and this processor offer.
SortPath best_sort_path() {
    for (const SortPath path : {SortPath::avx2, SortPath::sse2, SortPath::neon}) {
        if (sort_path_available(path)) {
            return path;
        }
    }
    return SortPath::scalar;
}

// Chosen on first use rather than during static initialisation, so that no other translation
// unit's initialiser can sort before the choice is made.
SortPath& chosen_path() {
    static SortPath path = best_sort_path();
    return path;
}

}  // namespace

bool sort_path_available(SortPath path) {
    // One test a path rather than a switch: in any one build most of the answers are the same
    // constant.
    if (path == SortPath::sse2) {
        return SORTERS_HAVE_SSE2 != 0;
    }
    if (path == SortPath::neon) {
        return SORTERS_HAVE_NEON != 0;
    }
    if (path == SortPath::avx2) {
        return SORTERS_HAVE_AVX2 != 0 && cpu_has_avx2();
    }
    return path == SortPath::scalar;
}

SortPath current_sort_path() {
    return chosen_path();
}

void force_sort_path(SortPath path) {
    chosen_path() = path;
}

int partition(int* arr, int low, int high) {
    switch (current_sort_path()) {
#if SORTERS_HAVE_AVX2
        case SortPath::avx2:
            return detail::partition_avx2(arr, low, high);
#endif
#if SORTERS_HAVE_SSE2
        case SortPath::sse2:
            return detail::partition_sse2(arr, low, high);
#endif
#if SORTERS_HAVE_NEON
        case SortPath::neon:
            return detail::partition_neon(arr, low, high);
#endif
        default:
            return detail::partition_scalar(arr, low, high);
    }
}

}  // namespace sorters
