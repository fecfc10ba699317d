#pragma once

// Standard input's buffer as its readers see it: the bytes buffered and not yet read, a way to
// mark some of them read, and a refill. Positions count bytes from the buffer's first, so that a
// reader can hold one in a register and hand it back once, when it is done.

#include <cstddef>
#include <cstring>

#include "console/console_state.h"

namespace sorters::detail {

// The buffer: the byte at position p is input_bytes()[p]. The kSlackBytes after input_end() may be
// loaded but mean nothing.
inline const char* input_bytes() {
    return console.input;
}

// The first unread position.
inline std::size_t input_begin() {
    return console.input_begin;
}

// One past the last buffered position.
inline std::size_t input_end() {
    return console.input_end;
}

// Marks the bytes before `at` read. Requires input_begin() <= at <= input_end().
inline void consume_input(std::size_t at) {
    console.input_begin = at;
}

// Whether a read has failed, as the stream's failbit: once set, every later read fails.
inline bool input_failed() {
    return console.input_failed;
}

// Makes every later read fail, until the console is attached again.
inline void fail_input() {
    console.input_failed = true;
}

// Whether input has ended, or a read error ended it: no refill reads any more.
inline bool input_ended() {
    return console.input_ended;
}

// Takes the unread bytes from `from` to `to` out of the buffer; the ones after them move down
// into their place. Requires input_begin() <= from <= to <= input_end().
inline void erase_input(std::size_t from, std::size_t to) {
    std::memmove(console.input + from, console.input + to, console.input_end - to);
    console.input_end -= to - from;
}

// Moves the unread bytes to the front of the buffer and appends what the next read returns.
// Pending output is written first: the read may wait for a person who must see the prompt.
// Requires fewer than kBufferBytes unread. Returns false once input has ended (a read error, a
// closed descriptor included, counts as the end) and, without reading, when standard output is
// dead: nobody can answer a prompt that was never shown.
bool refill();

}  // namespace sorters::detail
