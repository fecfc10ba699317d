#pragma once

// What a page file asks of the system, between the portable part (page_file.cpp) and the part of
// each system (page_file_posix.cpp, page_file_windows.cpp; the build compiles one). The system's
// part keeps the temporary file's state for its signal or console handlers; the portable part
// keeps the buffer and decides the order of the steps.

#include <cstddef>

#include "trace/page_file.h"

namespace sorters::detail {

// The temporary file's name: a fixed prefix, kRandomLetters letters and ".tmp", short and of one
// length, so that it fits in every folder that takes FILE's name.
inline constexpr char kTemporaryPrefix[] = ".page-";
inline constexpr std::size_t kRandomLetters = 10;
inline constexpr char kTemporaryEnd[] = ".tmp";
inline constexpr std::size_t kTemporaryLength =
    sizeof kTemporaryPrefix - 1 + kRandomLetters + sizeof kTemporaryEnd - 1;

// How many random names a run tries before it gives up: ten letters of 36 make a name taken by
// chance so rare that a second failure means the folder's own trouble, not bad luck.
inline constexpr int kTemporaryTries = 100;

// The portable part's helpers, which the system's part uses too.

// Writes a fresh temporary name, with its terminating NUL, to out (kTemporaryLength + 1 bytes).
void temporary_name(char* out);

// Records a failure and returns false; `folder` says whether it is the folder's.
bool failed(PageFile& file, int error, bool folder);

// A copy of the first `length` bytes of text, NUL-terminated; null when there is no memory.
char* copy_of(const char* text, std::size_t length);

// Where a path's last component starts: after its last separator, or at 0.
std::size_t last_component(const char* path);

// The system's part.

// The number of this process, which keeps apart the temporary names of runs that start together.
int process_number();

// Whether `c` ends a folder's name in a path: '/', and on Windows also '\' and a drive's ':'.
bool path_separator(char c);

// Writes up to `count` bytes to fd. Returns how many it wrote, or -1 with errno set: a write that
// a signal would end (beyond a file-size limit, to a FIFO without a reader) fails as well.
int write_some(int fd, const char* bytes, std::size_t count);

// Closes fd. Returns 0, or -1 with errno set.
int close_file(int fd);

// Decides how `name` is written: in place when it is an existing file that is not a regular one;
// else through a temporary file, which the caller makes beside file.path (set here: name, or the
// end of its symlinks), `replacing` an existing file when there is one. Returns false, with the
// failure recorded, when `name` is a folder or cannot be written.
bool prepare(PageFile& file, const char* name, bool& in_place, bool& replacing);

// Opens FILE itself for writing, as it is. Returns false, with the failure recorded, when it
// cannot be written.
bool open_in_place(PageFile& file);

// Makes the temporary file in file.folder, with the handlers that remove it when a signal or the
// console ends the run. Returns false, with the failure recorded, when none can be made.
bool make_temporary(PageFile& file);

// Gives the new file the owner, where the run may, and the permission bits of the file at
// file.path that it replaces, on a system that has them.
void keep_owner_and_mode(const PageFile& file);

// Gives the temporary file its name, file.path, replacing the file of that name. Returns false,
// with the failure recorded, when it cannot.
bool rename_temporary(PageFile& file);

// Removes the temporary file, once; it is closed.
void remove_temporary();

}  // namespace sorters::detail
