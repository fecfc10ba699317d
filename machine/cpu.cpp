#include "machine/cpu.h"

#include "machine/features.h"

namespace sorters {

bool cpu_has_avx2() {
#if SORTERS_HAVE_AVX2
    // The features may be asked before main runs, from another unit's initialiser, when the
    // runtime has not yet filled them in; __builtin_cpu_init makes the answer valid at any time.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0;
#else
    return false;
#endif
}

}  // namespace sorters
