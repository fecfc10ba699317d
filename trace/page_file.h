#pragma once

#include <cstddef>
#include <string_view>

namespace sorters {

// How many bytes a page file holds before it writes them: the page's own text (about 70 KB) and a
// short trace fit whole, so that a small page is written in one piece once the dialogue has ended;
// a long one costs a few system calls per megabyte.
inline constexpr std::size_t kPageFileBuffer = 262144;

// A file written whole or not at all. A new FILE, or an existing regular one, gets its bytes in a
// temporary file in its folder (for a symlink, in its target's folder), which takes the name, and
// an existing file's permission bits, only once everything is written, so that the name never
// holds part of a file; a signal that ends the run first removes the temporary file. An existing
// FILE of any other kind (a device, a FIFO) is written in place, as `tee` writes it. No standard
// descriptor (0, 1, 2) is ever used for the file, even when one of them is closed.
struct PageFile {
    const char* name;   // the file asked for, as it was given
    char* path;         // the file replaced: name, or the end of its symlinks; null in place
    char* folder;       // path's folder ("." when it names none); null in place
    const char* base;   // path's last component, inside path
    int folder_fd;      // the open folder, on POSIX systems, or -1
    int fd;             // the temporary file, the file written in place, or -1
    bool folder_fault;  // whether a failure is the folder's: no file could be created in it
    int error;          // errno of the first failure; 0 while every write has worked
    char reason[256];   // the system's text for a failure that has no errno, else empty
    char* subject;      // what failed and its quoted name, made when first asked for
    std::size_t used;   // bytes waiting in buffer
    char buffer[kPageFileBuffer];
};

// Makes ready to write `name` for `file`: its temporary file, or the file itself when it is to be
// written in place. Returns false, with the failure recorded, when `name` is a folder, cannot be
// written, or no file can be created in its folder.
bool page_file_create(PageFile& file, const char* name);

// Appends bytes to the file. A failed write is remembered and every later one skipped; a write
// beyond a file-size limit, or to a FIFO whose reader has gone, fails (EFBIG, EPIPE) instead of
// ending the process.
void page_file_write(PageFile& file, std::string_view bytes);

// Writes what is left, closes the file and gives the temporary file its name, replacing the file
// of that name. Returns false, with the failure recorded, when any of it failed; the temporary
// file is then removed.
bool page_file_commit(PageFile& file);

// Closes and removes the temporary file, and forgets the file.
void page_file_discard(PageFile& file);

// What failed, for an error line: "cannot write 'FILE'", or "cannot create a file in 'FOLDER'"
// when the folder is at fault, each name quoted so that a control character in it is escaped.
std::string_view page_file_failure(PageFile& file);

// Why the file could not be written, as text.
std::string_view page_file_error_text(const PageFile& file);

}  // namespace sorters
