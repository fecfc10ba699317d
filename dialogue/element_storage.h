#pragma once

#include <cstdint>

namespace sorters {

// Obtains the storage of one run's elements: `slots` ints, all 0, starting on a cache line.
// Returns nullptr when the memory cannot be had; never throws. Requires slots >= 1.
[[nodiscard]] int* obtain_elements(std::int64_t slots);

// Releases storage from obtain_elements.
void release_elements(int* elements);

}  // namespace sorters
