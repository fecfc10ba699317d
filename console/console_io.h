#pragma once

// The console's system calls on its two descriptors.

namespace sorters::detail {

// Writes out the whole output buffer. Returns false, and remembers why, when the descriptor takes
// no more; standard output is then dead, and every later write and read fails at once.
bool flush_output();

// Appends what the next read returns after input_end. Requires input_end < kBufferBytes. Pending
// output is written first: the read may wait for a person who must see the prompt. Returns false
// once input has ended (a read error, a closed descriptor included, counts as the end) and, without
// reading, when standard output is dead: nobody can answer a prompt that was never shown.
bool refill();

}  // namespace sorters::detail
