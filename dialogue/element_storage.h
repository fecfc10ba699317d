#pragma once

#include <cstdint>

// Obtains a block of `slots` ints, all 0, starting on a cache line. Returns nullptr when the
// memory cannot be had; never throws. Requires slots >= 1.
[[nodiscard]] int* obtain_block(std::int64_t slots);

// Releases a block from obtain_block.
void release_block(int* block);
