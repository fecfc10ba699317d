#pragma once

#include <cstddef>
#include <string_view>

namespace sorters {

// How many bytes a page file holds before it writes them: a few system calls per megabyte.
inline constexpr std::size_t kPageFileBuffer = 65536;

// A file written whole or not at all: its bytes go to a temporary file beside it, which takes the
// file's name only once everything is written, so that the name never holds part of a file.
struct PageFile {
    const char* name;  // the file asked for, as it was given
    char* temporary;   // the temporary file's name; null before it was made
    int fd;            // the temporary file, or -1
    int error;         // errno of the first failure; 0 while every write has worked
    char reason[256];  // the system's text for a failure that has no errno, else empty
    std::size_t used;  // bytes waiting in buffer
    char buffer[kPageFileBuffer];
};

// Makes the temporary file beside `name` for `file`. Returns false, with file.error set, when
// it cannot be made or `name` is a folder: the file cannot be created.
bool page_file_create(PageFile& file, const char* name);

// Appends bytes to the file. A failed write is remembered and every later one skipped; a write
// beyond a file-size limit fails (EFBIG) instead of ending the process.
void page_file_write(PageFile& file, std::string_view bytes);

// Writes what is left, closes the temporary file and gives it the file's name, replacing a file
// of that name. Returns false, with the failure recorded, when any of it failed; the temporary
// file is then removed.
bool page_file_commit(PageFile& file);

// Closes and removes the temporary file, and forgets the file.
void page_file_discard(PageFile& file);

// Why the file could not be written, as text.
std::string_view page_file_error_text(const PageFile& file);

}  // namespace sorters
