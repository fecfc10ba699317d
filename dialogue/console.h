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

// Reads one int the way `std::cin >> value` does: skips white space, takes an optional sign and
// decimal digits, and stops at the first other byte. Returns true when a number was read. Text that
// is not a number stores 0 and fails; a number out of range stores the largest or smallest int and
// fails. After a failure, once input has ended, and once a write has failed, every later call
// stores nothing and fails.
[[nodiscard]] bool read_int(int& value);

// The longest prompt read_elements can write: its two texts and a slot number of up to 19 digits.
inline constexpr std::size_t kLongestPrompt = 32;

// For each of the count slots in turn, writes the prompt `before`, the slot's number and `after`,
// then reads the slot with read_int. The numbers count up from first_number. Whether each read
// worked is the caller's to ignore: a failed read stores as read_int says. Returns false, at once,
// when standard output cannot be written. Requires count >= 1, first_number >= 0 and the two texts
// together at most kLongestPrompt - 19 bytes.
[[nodiscard]] bool read_elements(int* slots, std::int64_t count, std::int64_t first_number,
                                 std::string_view before, std::string_view after);

// Each write returns false when standard output cannot be written, now or by an earlier write.
[[nodiscard]] bool write_text(std::string_view text);

// Writes the count numbers from `numbers` joined by "," (no separator after the last), each in
// decimal with a minus sign when negative, as the streams write an int. Requires count >= 1.
[[nodiscard]] bool write_numbers(const int* numbers, std::int64_t count);

// Writes a newline and flushes standard output.
[[nodiscard]] bool end_line();

// The reason the last failed write failed, as text.
std::string_view output_error_text();

// Writes the parts of `message` and a newline to standard error as one line, unbuffered. Best
// effort: a line that cannot be written is dropped.
void report_error(std::initializer_list<std::string_view> message);

// Points the console at other descriptors and forgets all buffered input and any failure. The
// programs never call it: they use descriptors 0 and 1. Tests and the fuzz target do.
void console_attach(int input_fd, int output_fd);
