#pragma once

// Standard output's buffer, written through a position that callers may hold in a register.

#include <cstddef>

#include "console/console_io.h"
#include "console/console_state.h"

namespace sorters::detail {

// Flushes when `out`, a write position in the output buffer held outside the console, has reached
// the buffer's end; out then starts the buffer again. Returns false when the flush fails.
inline bool flush_if_full(char*& out) {
    if (out < console.output + kBufferBytes) {
        return true;
    }
    console.output_used = static_cast<std::size_t>(out - console.output);
    if (!flush_output()) {
        return false;
    }
    out = console.output;
    return true;
}

// Appends count bytes that were stored at output_used, and flushes once the buffer is full.
// Returns false when standard output is dead.
bool advance_output(std::size_t count);

}  // namespace sorters::detail
