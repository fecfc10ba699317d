#pragma once

// The console's state: the two buffers, their cursors and what is known about each stream.
// console_io.cpp and the inline functions of input_buffer.h and output_buffer.h touch it; the
// readers and writers go through those.

#include <cstddef>

#include "console/console.h"
#include "console/number_text.h"

#ifndef CONSOLE_BUFFER_BYTES
// Large enough that a pipe is drained and filled in a few system calls per megabyte; small
// against the block itself. A test build shrinks it to move refills onto every byte of its cases.
#define CONSOLE_BUFFER_BYTES 65536
#endif

namespace sorters::detail {

inline constexpr std::size_t kBufferBytes = CONSOLE_BUFFER_BYTES;

// Room behind each buffer for the fixed-width loads and stores of the fast paths: a prompt is
// stored kLongestPrompt bytes at once, eight numbers and their separators take at most
// kEightFormattedBytes, and the parser loads a sign and 16 digits. Only the bytes before input_end
// or output_used count.
inline constexpr std::size_t kSlackBytes = 128;
static_assert(kSlackBytes >= kLongestPrompt && kSlackBytes >= kEightFormattedBytes &&
              kSlackBytes >= 17);

// A token shortened by the reader is at most a sign and 11 digits; the buffer must hold it with
// room to spare for the bytes that follow.
static_assert(kBufferBytes >= 16, "the input buffer must hold a shortened token and more");

struct Console {
    int input_fd = 0;
    int output_fd = 1;
    char input[kBufferBytes + kSlackBytes] = {};
    std::size_t input_begin = 0;  // first unread byte
    std::size_t input_end = 0;    // one past the last buffered byte
    bool input_ended = false;     // end of input or a read error: never read again
    bool input_failed = false;    // a read failed, as the stream's failbit: never cleared
    // Below kBufferBytes between any two calls: every write flushes once it reaches it.
    char output[kBufferBytes + kSlackBytes] = {};
    std::size_t output_used = 0;
    int output_error = 0;  // errno of the write that failed; 0 while standard output is alive
};

// The one console of the process, defined in console_io.cpp.
extern Console console;

}  // namespace sorters::detail
