#include "dialogue/element_storage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sorters {

namespace {

// One cache line. The heap's groups of descendants (the 8 slots from 8k, the 16 from 16k) then
// never straddle two lines, so one prefetch fetches a whole group.
constexpr std::size_t kStorageAlignment = 64;

// The size of a transparent huge page on x86-64 Linux. A large heap touches pages all over the
// block on every sift; with 2 MiB pages the address translations stay cached as well.
constexpr std::uintptr_t kHugePageBytes = std::uintptr_t{2} << 20;

// Asks the kernel to back the whole huge pages inside [elements, elements + bytes) with huge pages.
// Must run before the storage is first touched. A hint: when the kernel says no, nothing changes.
void advise_huge_pages([[maybe_unused]] int* elements, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(elements);
    const std::uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePageBytes - 1);
    if (last > first) {
        // Advice only: a kernel that refuses it leaves the storage as it was, so its answer is
        // moot.
        static_cast<void>(madvise(reinterpret_cast<char*>(elements) + (first - start), last - first,
                                  MADV_HUGEPAGE));
    }
#endif
}

}  // namespace

int* obtain_elements(std::int64_t slots) {
    const auto count = static_cast<std::size_t>(slots);
    // The non-throwing form: storage the machine cannot hold yields nullptr, not an exception.
    int* elements = new (std::align_val_t{kStorageAlignment}, std::nothrow) int[count];
    if (elements == nullptr) {
        return nullptr;
    }
    advise_huge_pages(elements, count * sizeof(int));
    // Slots that no read fills (after the input failed or ended) then hold 0, not leftover bytes.
    std::fill_n(elements, count, 0);
    return elements;
}

void release_elements(int* elements) {
    // The matching release of the aligned array allocation above; int needs no destructor call.
    ::operator delete[](elements, std::align_val_t{kStorageAlignment});
}

}  // namespace sorters
