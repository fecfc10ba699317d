#pragma once

#include <cstddef>

// Whether obtain_zero_pages exists: the system hands out fresh pages that it has zeroed itself
// (Linux's private anonymous mappings, which start on the shared zero page until written). Other
// systems keep the portable path: memory from the allocator, zeroed by its user.
#if defined(__linux__)
#define SORTERS_HAVE_ZERO_PAGES 1
#else
#define SORTERS_HAVE_ZERO_PAGES 0
#endif

namespace sorters {

// The size of a transparent huge page on x86-64 Linux, and on AArch64 Linux with 4 KiB pages. A
// large heap touches pages all over its storage on every sift; with huge pages the address
// translations stay cached as well.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks the kernel to back the whole huge pages inside [start, start + bytes) with huge pages. Must
// run before the memory is first touched, which is when the kernel chooses its pages. A hint only:
// where the kernel says no, or has no such advice (other systems), nothing changes.
void advise_huge_pages(void* start, std::size_t bytes);

#if SORTERS_HAVE_ZERO_PAGES
// Maps `bytes` (at least 1) of fresh memory from the system, every byte 0, page-aligned, and from
// kHugePageBytes on aligned to a huge page and advised as huge pages: nothing is written to it,
// so memory that is only read stays the system's zero page and costs no zeroing. Returns nullptr
// when the system refuses the mapping (an address-space limit, say); never throws.
[[nodiscard]] void* obtain_zero_pages(std::size_t bytes);

// Returns to the system the memory of obtain_zero_pages(bytes) at start.
void release_zero_pages(void* start, std::size_t bytes);
#endif

}  // namespace sorters
