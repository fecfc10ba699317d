#pragma once

#include <cstdint>

#include "console/console.h"

namespace sorters {

// Writes arr[first] to arr[last] joined by "," and ends the line. Requires first <= last.
WriteResult print_array(const int* arr, std::int64_t first, std::int64_t last);

}  // namespace sorters
