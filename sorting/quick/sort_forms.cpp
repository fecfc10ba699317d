/*
 * Maps each processor target to its table of sorting forms and sends partition through the entry
 * in use.
 */
#include "sorting/quick/sort_forms.h"

#include "sorting/quick/partition.h"

namespace sorters {

namespace detail {

// Filled at compile time, so another translation unit's initialiser can already sort through it.
constinit const std::array<const SortForms*, kTargets> kSortForms = [] {
    std::array<const SortForms*, kTargets> forms{};
    forms.fill(&kScalarForms);
#if SORTERS_HAVE_SSE2
    forms[target_index(Target::sse2)] = &kSse2Forms;
#endif
#if SORTERS_HAVE_NEON
    forms[target_index(Target::neon)] = &kNeonForms;
#endif
#if SORTERS_HAVE_AVX2
    forms[target_index(Target::avx2)] = &kAvx2Forms;
#endif
    return forms;
}();

}  // namespace detail

int partition(int* arr, int low, int high) {
    return detail::sort_forms().partition(arr, low, high);
}

}  // namespace sorters
