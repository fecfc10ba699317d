#pragma once

// The console's forms for each processor target: the formatter's step of eight numbers and the
// reader's step of many tokens. write_numbers and read_elements take them from the table of the
// target in use (machine/target.h); every form writes and reads exactly what the portable one
// does, so the target changes speed only.

#include "console/number_reader.h"
#include "machine/target.h"

namespace sorters::detail {

struct ConsoleForms {
    // Writes eight numbers with a separator after each, as format_eight_scalar (number_text.h).
    char* (*format_eight)(char* out, const int* numbers);
    // Reads many common tokens at once, as read_tokens_avx2 (number_reader.h); nullptr where
    // every element is read one at a time.
    ReadTokens read_tokens;
};

// Returns the console's forms for target, which need not be available: the caller runs them only
// where it is.
const ConsoleForms& console_forms_for(Target target);

// Returns the forms of the target in use.
inline const ConsoleForms& console_forms() {
    return console_forms_for(current_target());
}

}  // namespace sorters::detail
