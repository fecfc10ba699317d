#include "machine/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sorters {

void advise_huge_pages([[maybe_unused]] void* start, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePageBytes - 1);
    if (last > first) {
        // Advice only: a kernel that refuses it leaves the memory as it was, so its answer is moot.
        static_cast<void>(
            madvise(static_cast<char*>(start) + (first - begin), last - first, MADV_HUGEPAGE));
    }
#endif
}

}  // namespace sorters
