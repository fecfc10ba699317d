/*
 * Combines what the build compiled with what the processor reports into a yes or no per target,
 * then takes the first yes in order of preference.
 */
#include "machine/target.h"

#include <initializer_list>

#include "machine/cpu.h"
#include "machine/features.h"

namespace sorters {

const char* target_name(Target target) {
    constexpr const char* kNames[kTargets] = {"scalar", "sse2", "neon", "avx2"};
    return kNames[target_index(target)];
}

bool target_available(Target target) {
    switch (target) {
        case Target::scalar:
            return true;
        case Target::sse2:
            return SORTERS_HAVE_SSE2 != 0;
        case Target::neon:
            return SORTERS_HAVE_NEON != 0;
        case Target::avx2:
            return SORTERS_HAVE_AVX2 != 0 && cpu_has_avx2();
    }
    return false;
}

namespace detail {

Target best_target() {
    // An AVX2 processor passes the SSE2 test too, so avx2 must be tried first or it would never be
    // picked.
    for (const Target target : {Target::avx2, Target::sse2, Target::neon}) {
        if (target_available(target)) {
            return target;
        }
    }
    return Target::scalar;
}

}  // namespace detail

}  // namespace sorters
