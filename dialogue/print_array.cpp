#include "dialogue/print_array.h"

#include "dialogue/console.h"

bool print_array(const int* arr, std::int64_t first, std::int64_t last) {
    return write_numbers(arr + first, last - first + 1) && end_line();
}
