#include "dialogue/print_array.h"

#include "dialogue/console.h"

bool print_array(const int* arr, std::int64_t first, std::int64_t last) {
    for (std::int64_t k = first; k < last; ++k) {
        if (!write_number(arr[k]) || !write_text(",")) {
            return false;
        }
    }
    return write_number(arr[last]) && end_line();
}
