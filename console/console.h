#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// The dialogue's console: reads ints from standard input and writes text to standard output with
// the behaviour of std::cin tied to std::cout. Output is held in a buffer and written before every
// read that may wait for input, at every line end, and when the buffer is full. Once a write has
// failed, no read waits for input any more: every later read fails at once, so a run whose output
// is gone ends instead of waiting for a person who cannot see it.

namespace sorters {

// What a read reports. `failed` covers text that is not a number, a number out of range, the end
// of input, and a read refused because standard output is dead.
enum class [[nodiscard]] ReadResult{number, failed};

// What a write reports: whether everything written so far has reached standard output or still
// can. Once `output_dead`, every later write reports it too.
enum class [[nodiscard]] WriteResult{written, output_dead};

// Reads one int the way `std::cin >> value` does: skips white space, takes an optional sign and
// decimal digits, and stops at the first other byte. Text that is not a number stores 0 and fails;
// a number out of range stores the largest or smallest int and fails. After a failure, once input
// has ended, and once standard output is dead, every later call stores nothing and fails.
ReadResult read_int(int& value);

// The longest prompt read_elements can write: its two texts and a slot number of up to 19 digits.
inline constexpr std::size_t kLongestPrompt = 32;

// For each of the count slots in turn, writes the prompt `before`, the slot's number and `after`,
// then reads the slot as read_int does. The numbers count up from first_number. Whether each read
// worked is the caller's to ignore: a failed read stores as read_int says. Returns output_dead, at
// once, when standard output cannot be written. Requires count >= 1, first_number >= 0 and the
// two texts together at most kLongestPrompt - 19 bytes.
WriteResult read_elements(int* slots, std::int64_t count, std::int64_t first_number,
                          std::string_view before, std::string_view after);

// Appends text to standard output's buffer.
WriteResult write_text(std::string_view text);

// Writes the count numbers from `numbers` joined by "," (no separator after the last), each in
// decimal with a minus sign when negative, as the streams write an int. Requires count >= 1.
WriteResult write_numbers(const int* numbers, std::int64_t count);

// Writes a newline and flushes standard output.
WriteResult end_line();

// Points every later write at standard error, through the same buffer, until restore_output:
// for lines written while standard output waits. Requires standard output's buffer to be empty,
// as end_line leaves it. A failed write to standard error makes the writes report output_dead.
void divert_output();

// Writes out what is left of the diverted writes, a failure of them forgotten, and points the
// writes back at standard output as it was before divert_output.
void restore_output();

// The reason standard output is dead, as text.
std::string_view output_error_text();

// Writes the parts of `message` and a newline to standard error as one line, unbuffered. Best
// effort: a line that cannot be written is dropped.
void report_error(std::initializer_list<std::string_view> message);

// Points the console at other descriptors and forgets all buffered input and any failure. The
// programs never call it: they use descriptors 0 and 1. Tests and the fuzz target do.
void console_attach(int input_fd, int output_fd);

}  // namespace sorters
