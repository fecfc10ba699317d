#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

// The dialogue's console: reads ints from standard input and writes text to standard output with
// the behaviour of std::cin tied to std::cout. Output is held in a buffer and written before every
// read that may wait for input, at every line end, and when the buffer is full.

// Reads one int the way `std::cin >> value` does: skips white space, takes an optional sign and
// decimal digits, and stops at the first other byte. Returns true when a number was read. Text that
// is not a number stores 0 and fails; a number out of range stores the largest or smallest int and
// fails. After a failure, and once input has ended, every later call stores nothing and fails.
bool read_int(int& value);

// Each write returns false when standard output cannot be written, now or by an earlier write.
// Numbers are written in decimal with a minus sign when negative, as the streams write them. The
// int form serves the elements, whose 32-bit formatting is the faster; the 64-bit one slot numbers.
bool write_text(std::string_view text);
bool write_number(int number);
bool write_number(std::int64_t number);

// Writes a newline and flushes standard output.
bool end_line();

// The reason the last failed write failed, as text.
std::string_view output_error_text();

// Writes the parts of `message` and a newline to standard error as one line, unbuffered. Best
// effort: a line that cannot be written is dropped.
void report_error(std::initializer_list<std::string_view> message);

// Points the console at other descriptors and forgets all buffered input and any failure. The
// programs never call it: they use descriptors 0 and 1. Tests and the fuzz target do.
void console_attach(int input_fd, int output_fd);
