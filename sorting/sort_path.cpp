#include "sorting/sort_path.h"

#include "sorting/partition_forms.h"

namespace {

// Returns the fastest path this build and this processor offer.
SortPath best_sort_path() {
    if (sort_path_available(SortPath::avx2)) {
        return SortPath::avx2;
    }
    if (sort_path_available(SortPath::sse2)) {
        return SortPath::sse2;
    }
    if (sort_path_available(SortPath::neon)) {
        return SortPath::neon;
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
#if SORTERS_HAVE_AVX2
        // The processor's features may be asked before main runs, when the runtime has not yet
        // filled them in; __builtin_cpu_init makes the answer valid at any time.
        __builtin_cpu_init();
        // The AVX2 form also counts bits with POPCNT, which every AVX2 processor has.
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0;
#else
        return false;
#endif
    }
    return path == SortPath::scalar;
}

SortPath current_sort_path() {
    return chosen_path();
}

void force_sort_path(SortPath path) {
    chosen_path() = path;
}
