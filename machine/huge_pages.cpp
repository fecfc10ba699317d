#include "machine/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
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

#if SORTERS_HAVE_ZERO_PAGES
void* obtain_zero_pages(std::size_t bytes) {
    // A large block is mapped one huge page longer and its unaligned head and its tail returned,
    // so that it starts on a huge page and all of it but its last partial huge page can be one.
    // A small one stays on small pages: a huge page would zero 2 MiB for a few bytes.
    const std::size_t slack = bytes >= kHugePageBytes ? kHugePageBytes : 0;
    if (bytes > SIZE_MAX - slack) {
        return nullptr;
    }
    void* mapped =
        mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    if (slack == 0) {
        return mapped;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    char* const base = static_cast<char*>(mapped);
    if (start > begin) {
        static_cast<void>(munmap(base, start - begin));
    }
    // The tail from the block's last page on, so that release_zero_pages(block, bytes) unmaps
    // exactly what is left.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t end = (start + bytes + page - 1) & ~(page - 1);
    if (begin + bytes + slack > end) {
        static_cast<void>(munmap(base + (end - begin), begin + bytes + slack - end));
    }
    char* const block = base + (start - begin);
    advise_huge_pages(block, bytes);
    return block;
}

void release_zero_pages(void* start, std::size_t bytes) {
    // The kernel rounds the length up to whole pages, as it rounded the mapping's.
    static_cast<void>(munmap(start, bytes));
}
#endif

}  // namespace sorters
