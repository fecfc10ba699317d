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
