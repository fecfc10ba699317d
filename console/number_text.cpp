/*
 * Formats eight ints one at a time through format_int.
 */
#include "console/number_text.h"

namespace sorters::detail {

char* format_eight_scalar(char* out, const int* numbers) {
    for (int k = 0; k < 8; ++k) {
        // May store bytes past the returned end, so the comma goes in afterwards.
        out = format_int(out, numbers[k]);
        *out++ = ',';
    }
    return out;
}

}  // namespace sorters::detail
