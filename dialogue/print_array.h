#pragma once

#include <cstdint>

// Writes arr[first] to arr[last] joined by "," and ends the line. Requires first <= last. Returns
// false when standard output cannot be written.
[[nodiscard]] bool print_array(const int* arr, std::int64_t first, std::int64_t last);
