/*
 * Prints an inclusive range, hence the + 1, and skips the line end once output is dead.
 */
#include "dialogue/print_array.h"

namespace sorters {

WriteResult print_array(const int* arr, std::int64_t first, std::int64_t last) {
    if (write_numbers(arr + first, last - first + 1) == WriteResult::output_dead) {
        return WriteResult::output_dead;
    }
    return end_line();
}

}  // namespace sorters
