#pragma once

#include <cstddef>

namespace sorters {

// The size of a transparent huge page on x86-64 Linux, and on AArch64 Linux with 4 KiB pages. A
// large heap touches pages all over its storage on every sift; with huge pages the address
// translations stay cached as well.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks the kernel to back the whole huge pages inside [start, start + bytes) with huge pages. Must
// run before the memory is first touched, which is when the kernel chooses its pages. A hint only:
// where the kernel says no, or has no such advice (other systems), nothing changes.
void advise_huge_pages(void* start, std::size_t bytes);

}  // namespace sorters
