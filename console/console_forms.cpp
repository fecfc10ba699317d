#include "console/console_forms.h"

#include <array>

#include "console/number_text.h"
#include "machine/features.h"

namespace sorters::detail {

namespace {

// The forms of every target that has none of its own.
constexpr ConsoleForms kPortableForms = {format_eight_scalar, nullptr};

#if SORTERS_HAVE_AVX2
constexpr ConsoleForms kAvx2Forms = {format_eight_avx2, read_tokens_avx2};
#endif

// Each target's forms, at its target_index.
constexpr std::array<const ConsoleForms*, kTargets> kForms = [] {
    std::array<const ConsoleForms*, kTargets> forms{};
    forms.fill(&kPortableForms);
#if SORTERS_HAVE_AVX2
    forms[target_index(Target::avx2)] = &kAvx2Forms;
#endif
    return forms;
}();

}  // namespace

const ConsoleForms& console_forms_for(Target target) {
    return *kForms[target_index(target)];
}

}  // namespace sorters::detail
