#include "dialogue/element_storage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "machine/huge_pages.h"

namespace sorters {

namespace {

// One cache line. The heap's groups of descendants (the 8 slots from 8k, the 16 from 16k) then
// never straddle two lines, so one prefetch fetches a whole group.
constexpr std::size_t kStorageAlignment = 64;

std::size_t storage_bytes(std::int64_t slots) {
    return static_cast<std::size_t>(slots) * sizeof(int);
}

}  // namespace

#if SORTERS_HAVE_ZERO_PAGES
// Fresh pages of the system, which are zero already: filling them would cost a write of every
// page (about 6 s for 8 GiB on small pages), and the pages that are only read (the slots after an
// early end of input) would stop being the shared zero page.
static_assert(kStorageAlignment <= 4096, "the pages' alignment includes a cache line's");

int* obtain_elements(std::int64_t slots) {
    return static_cast<int*>(obtain_zero_pages(storage_bytes(slots)));
}

void release_elements(int* elements, std::int64_t slots) {
    release_zero_pages(elements, storage_bytes(slots));
}
#else
int* obtain_elements(std::int64_t slots) {
    const auto count = static_cast<std::size_t>(slots);
    // The non-throwing form: storage the machine cannot hold yields nullptr, not an exception.
    int* elements = new (std::align_val_t{kStorageAlignment}, std::nothrow) int[count];
    if (elements == nullptr) {
        return nullptr;
    }
    advise_huge_pages(elements, storage_bytes(slots));
    // The allocator may hand out memory used before: the zero start is written here.
    std::fill_n(elements, count, 0);
    return elements;
}

void release_elements(int* elements, [[maybe_unused]] std::int64_t slots) {
    // The matching release of the aligned array allocation above; int needs no destructor call.
    ::operator delete[](elements, std::align_val_t{kStorageAlignment});
}
#endif

}  // namespace sorters
