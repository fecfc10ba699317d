#pragma once

#include <cstdint>

namespace sorters {

// Obtains the storage of one run's elements: `slots` ints, all 0, starting on a cache line.
// The zero start is a guarantee: slots that no read fills (after the input failed or ended)
// hold 0, not leftover bytes. Returns nullptr when the memory cannot be had; never throws.
// Requires slots >= 1.
[[nodiscard]] int* obtain_elements(std::int64_t slots);

// Releases storage that obtain_elements(slots) returned.
void release_elements(int* elements, std::int64_t slots);

}  // namespace sorters
