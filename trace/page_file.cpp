/*
 * Collects output in a fixed buffer and writes it either straight to a target opened in place or
 * to a temporary file that is renamed to its destination at the end. The calls run in order:
 * create, any number of writes, then commit or discard. The first write error stays in the
 * PageFile, turns later writes into no-ops and makes commit fail, so callers need to check only
 * create and commit. After a failure, the last two functions supply the message and its cause.
 */
#include "trace/page_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "trace/page_file_system.h"
#include "trace/quoted_name.h"

namespace sorters {

namespace detail {

namespace {

// Random letters for a temporary name: splitmix64 over the clock, the process number and a count,
// enough to keep apart runs that start together; O_EXCL keeps them apart in any case.
void random_letters(char* out) {
    // Kept between calls and added to, so two calls that read the same clock value still mix
    // different states.
    static std::uint64_t state = 0;
    state +=
        0x9E3779B97F4A7C15U ^
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(process_number()) << 40U);
    std::uint64_t z = state;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
    z ^= z >> 31U;
    constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The letters are the base-36 digits of z, lowest first: 75 would begin with '3' (75 % 36),
    // then '2' (75 / 36). No terminator is written.
    for (std::size_t k = 0; k < kRandomLetters; ++k) {
        out[k] = kLetters[z % 36];
        z /= 36;
    }
}

}  // namespace

// The prefix is copied without its terminator and the ending with it, so out needs room for both
// arrays and the letters between them.
void temporary_name(char* out) {
    std::memcpy(out, kTemporaryPrefix, sizeof kTemporaryPrefix - 1);
    random_letters(out + sizeof kTemporaryPrefix - 1);
    std::memcpy(out + sizeof kTemporaryPrefix - 1 + kRandomLetters, kTemporaryEnd,
                sizeof kTemporaryEnd);
}

// The result is false in every case, so a caller can record an error and return it in one
// statement. The folder flag decides whether the failure message names the folder or the file.
bool failed(PageFile& file, int error, bool folder) {
    file.error = error;
    file.folder_fault = folder;
    return false;
}

char* copy_of(const char* text, std::size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

// Gives the index just past the last separator: 4 for "a/b/c", 0 without a separator, and the
// terminator's index when the path ends in one.
std::size_t last_component(const char* path) {
    std::size_t start = 0;
    for (std::size_t k = 0; path[k] != '\0'; ++k) {
        if (path_separator(path[k])) {
            start = k + 1;
        }
    }
    return start;
}

}  // namespace detail

namespace {

// Splits file.path into file.folder and file.base. Returns false when there is no memory.
bool split_path(PageFile& file) {
    const std::size_t start = detail::last_component(file.path);
    // Points into file.path rather than owning a copy, so it is valid only as long as path is.
    file.base = file.path + start;
    // "a/b" lives in "a", "/b" in "/", "b" in "."; a folder keeps its separator only when it is
    // all the folder's name has, or when it is a drive's (Windows' "C:b" lives in "C:").
    std::size_t length = start > 1 ? start - 1 : start;
    // For "C:b" start is 2 and length came out as 1, which would name "C"; this restores the
    // colon.
    if (start > 0 && file.path[start - 1] == ':') {
        length = start;
    }
    file.folder = length == 0 ? detail::copy_of(".", 1) : detail::copy_of(file.path, length);
    return file.folder != nullptr;
}

// Writes out the buffer, once; a failure is kept in file.error.
void flush(PageFile& file) {
    std::size_t written = 0;
    // A write may take only part of the bytes, so the rest is offered again; an interrupted call
    // is retried from the same position.
    while (written < file.used && file.error == 0) {
        const int n = detail::write_some(file.fd, file.buffer + written, file.used - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            // A return of 0 sets no errno, so EIO stands in for it and ends the loop.
            file.error = n == 0 ? EIO : errno;
        }
    }
    file.used = 0;
}

}  // namespace

bool page_file_create(PageFile& file, const char* name) {
    file.name = name;
    file.path = nullptr;
    file.folder = nullptr;
    file.base = nullptr;
    file.folder_fd = -1;
    file.fd = -1;
    file.folder_fault = false;
    file.error = 0;
    file.reason[0] = '\0';
    file.subject = nullptr;
    file.used = 0;
    bool in_place = false;
    bool replacing = false;
    if (!detail::prepare(file, name, in_place, replacing)) {
        return false;
    }
    if (in_place) {
        return detail::open_in_place(file);
    }
    if (!split_path(file)) {
        return detail::failed(file, ENOMEM, false);
    }
    if (!detail::make_temporary(file)) {
        return false;
    }
    if (replacing) {
        detail::keep_owner_and_mode(file);
    }
    return true;
}

// A full buffer is flushed only when more bytes arrive, so even a write that fills it exactly
// waits for the next write or the commit.
void page_file_write(PageFile& file, std::string_view bytes) {
    if (file.error != 0) {
        return;
    }
    while (!bytes.empty()) {
        if (file.used == kPageFileBuffer) {
            flush(file);
            if (file.error != 0) {
                return;
            }
        }
        const std::size_t taken = bytes.copy(file.buffer + file.used, kPageFileBuffer - file.used);
        file.used += taken;
        bytes.remove_prefix(taken);
    }
}

bool page_file_commit(PageFile& file) {
    flush(file);
    // Closing can report a delayed write error, so it comes before the rename; an earlier error is
    // not overwritten.
    if (detail::close_file(file.fd) != 0 && file.error == 0) {
        file.error = errno;
    }
    // Cleared even when closing failed, so that the discard below does not close the descriptor
    // again.
    file.fd = -1;
    if (file.error == 0 && (file.path == nullptr || detail::rename_temporary(file))) {
        return true;
    }
    page_file_discard(file);
    return false;
}

void page_file_discard(PageFile& file) {
    if (file.fd >= 0) {
        static_cast<void>(detail::close_file(file.fd));
        file.fd = -1;
    }
    if (file.path != nullptr) {
        detail::remove_temporary();
    }
}

std::string_view page_file_failure(PageFile& file) {
    const char* named = file.folder_fault ? file.folder : file.name;
    const std::string_view what = file.folder_fault ? "cannot create a file in " : "cannot write ";
    // The message is built once and kept in file.subject; without memory for it, a fixed text that
    // names nothing is returned instead.
    if (file.subject == nullptr) {
        const std::size_t length = std::strlen(named);
        file.subject = static_cast<char*>(std::malloc(what.size() + quoted_room(length) + 1));
        if (file.subject == nullptr) {
            return file.folder_fault ? "cannot create the page's file" : "cannot write the page";
        }
        char* end = std::copy(what.begin(), what.end(), file.subject);
        end += quote_name(std::string_view(named, length), end);
        *end = '\0';
    }
    return file.subject;
}

std::string_view page_file_error_text(const PageFile& file) {
    return file.reason[0] != '\0' ? std::string_view(file.reason) : std::strerror(file.error);
}

}  // namespace sorters
