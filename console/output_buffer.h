#pragma once

// Standard output's buffer as its writers see it: a position to store at, which a writer may hold
// in a register, a commit of what it stored there, and the flush. Between any two calls the
// buffer holds fewer than kBufferBytes: a commit that reaches it flushes.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "console/console_state.h"

namespace sorters::detail {

// Where the next byte goes. Bytes may be stored from there up to output_full() and kSlackBytes
// beyond it, and count once committed.
inline char* reserve_output() {
    return console.output + console.output_used;
}

// The position at which the buffer is full.
inline const char* output_full() {
    return console.output + kBufferBytes;
}

// Whether everything written so far has reached standard output or still can.
inline bool output_alive() {
    return console.output_error == 0;
}

// The errno of the write that failed; 0 while standard output is alive.
inline int output_error() {
    return console.output_error;
}

// Writes out the whole buffer. Returns false, and remembers why, when the descriptor takes no
// more; standard output is then dead, and every later write and read fails at once.
bool flush_output();

// Flushes when `out`, a position from reserve_output with the bytes before it stored, has reached
// output_full(); out then starts the buffer again. Commits nothing otherwise: for loops that hold
// out in a register and commit once at the end. Returns false when the flush fails.
inline bool flush_if_full(char*& out) {
    if (out < output_full()) {
        return true;
    }
    console.output_used = static_cast<std::size_t>(out - console.output);
    if (!flush_output()) {
        return false;
    }
    out = console.output;
    return true;
}

// Stores the `size` bytes at `bytes` from `out`, a position from reserve_output or flush_if_full,
// flushing each time the buffer is full, and moves out past them. Returns false when a flush
// fails.
inline bool store_output(char*& out, const char* bytes, std::size_t size) {
    for (;;) {
        const auto part = std::min(size, static_cast<std::size_t>(output_full() - out));
        std::memcpy(out, bytes, part);
        out += part;
        bytes += part;
        size -= part;
        if (!flush_if_full(out)) {
            return false;
        }
        if (size == 0) {
            return true;
        }
    }
}

// Makes the bytes stored before `end`, a position from reserve_output or flush_if_full, output,
// and flushes once the buffer is full. Returns whether standard output is alive.
inline bool commit_output(const char* end) {
    console.output_used = static_cast<std::size_t>(end - console.output);
    if (console.output_used >= kBufferBytes) {
        return flush_output();
    }
    return output_alive();
}

// Where the writes go: a descriptor and the errno of its failed write, 0 while it is alive.
struct OutputSink {
    int fd = 1;
    int error = 0;
};

// Points the writes at `sink` with an empty buffer and returns where they went before. Requires
// the buffer to be empty or its bytes to be dropped.
OutputSink exchange_output_sink(OutputSink sink);

}  // namespace sorters::detail
