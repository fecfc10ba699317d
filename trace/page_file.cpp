#include "trace/page_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <csignal>
#include <cstdio>
#endif

#include "trace/page_file_system.h"
#include "trace/quoted_name.h"

namespace sorters {

namespace detail {

namespace {

// Random letters for a temporary name: splitmix64 over the clock, the process number and a count,
// enough to keep apart runs that start together; O_EXCL keeps them apart in any case.
void random_letters(char* out) {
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
    for (std::size_t k = 0; k < kRandomLetters; ++k) {
        out[k] = kLetters[z % 36];
        z /= 36;
    }
}

}  // namespace

void temporary_name(char* out) {
    std::memcpy(out, kTemporaryPrefix, sizeof kTemporaryPrefix - 1);
    random_letters(out + sizeof kTemporaryPrefix - 1);
    std::memcpy(out + sizeof kTemporaryPrefix - 1 + kRandomLetters, kTemporaryEnd,
                sizeof kTemporaryEnd);
}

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

std::size_t last_component(const char* path) {
    std::size_t start = 0;
    for (std::size_t k = 0; path[k] != '\0'; ++k) {
        if (path_separator(path[k])) {
            start = k + 1;
        }
    }
    return start;
}

#if defined(_WIN32)

namespace {

// The temporary file, for the handler that removes it when the console ends the run; `made` says
// whether it is there.
struct Temporary {
    char* path;
    int fd;
    volatile std::sig_atomic_t made;
    bool handled;
};

constinit Temporary temporary = {};

// Creates the file `name` for writing, only when there is none, kept from child processes.
int open_new(const char* name) {
    return _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
}

// Ctrl-C, Ctrl-Break and a closed console end the run; the temporary file goes first. Windows
// runs this on a thread of its own, and the file must be closed before it can be removed.
BOOL WINAPI on_console_end([[maybe_unused]] DWORD event) {
    if (temporary.made != 0) {
        temporary.made = 0;
        static_cast<void>(_close(temporary.fd));
        DeleteFileA(temporary.path);
    }
    return FALSE;
}

// Keeps the system's text for the last failure, without the full stop and CR LF that end it.
void keep_system_reason(PageFile& file) {
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, GetLastError(), 0, file.reason,
                                        static_cast<DWORD>(sizeof file.reason), nullptr);
    std::size_t end = length;
    while (end > 0 && (file.reason[end - 1] == '\r' || file.reason[end - 1] == '\n' ||
                       file.reason[end - 1] == '.')) {
        --end;
    }
    file.reason[end] = '\0';
    file.error = EIO;
}

}  // namespace

int process_number() {
    return _getpid();
}

bool path_separator(char c) {
    return c == '/' || c == '\\' || c == ':';
}

int write_some(int fd, const char* bytes, std::size_t count) {
    return _write(fd, bytes, static_cast<unsigned>(count));
}

int close_file(int fd) {
    return _close(fd);
}

bool make_temporary(PageFile& file) {
    const std::size_t start = static_cast<std::size_t>(file.base - file.path);
    temporary.path = static_cast<char*>(std::malloc(start + kTemporaryLength + 1));
    if (temporary.path == nullptr) {
        return failed(file, ENOMEM, false);
    }
    std::memcpy(temporary.path, file.path, start);
    for (int k = 0; k < kTemporaryTries; ++k) {
        temporary_name(temporary.path + start);
        file.fd = open_new(temporary.path);
        if (file.fd >= 0 || errno != EEXIST) {
            break;
        }
    }
    if (file.fd < 0) {
        return failed(file, errno, true);
    }
    temporary.fd = file.fd;
    temporary.made = 1;
    if (!temporary.handled) {
        temporary.handled = SetConsoleCtrlHandler(on_console_end, TRUE) != 0;
    }
    return true;
}

bool rename_temporary(PageFile& file) {
    // MoveFileExA, as rename does not replace an existing file on Windows.
    if (MoveFileExA(temporary.path, file.path, MOVEFILE_REPLACE_EXISTING) != 0) {
        temporary.made = 0;
        return true;
    }
    keep_system_reason(file);
    return false;
}

void remove_temporary() {
    if (temporary.made != 0) {
        temporary.made = 0;
        static_cast<void>(std::remove(temporary.path));
    }
}

bool prepare(PageFile& file, const char* name, bool& in_place, bool& replacing) {
    // Windows' files are either regular or devices, and no symlink is followed here: the path is
    // the name, and only a device (NUL, CON) is written in place.
    struct _stat64 status = {};
    const bool exists = _stat64(name, &status) == 0;
    if (exists && (status.st_mode & _S_IFMT) == _S_IFDIR) {
        return failed(file, EISDIR, false);
    }
    in_place = exists && (status.st_mode & _S_IFMT) != _S_IFREG;
    replacing = exists && !in_place;
    if (replacing && _access(name, 2) != 0) {
        return failed(file, errno, false);
    }
    file.path = in_place ? nullptr : copy_of(name, std::strlen(name));
    return in_place || file.path != nullptr || failed(file, ENOMEM, false);
}

bool open_in_place(PageFile& file) {
    file.fd = _open(file.name, _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    return file.fd >= 0 || failed(file, errno, false);
}

#endif

}  // namespace detail

namespace {

// Splits file.path into file.folder and file.base. Returns false when there is no memory.
bool split_path(PageFile& file) {
    const std::size_t start = detail::last_component(file.path);
    file.base = file.path + start;
    // "a/b" lives in "a", "/b" in "/", "b" in "."; a folder keeps its separator only when it is
    // all the folder's name has, or when it is a drive's (Windows' "C:b" lives in "C:").
    std::size_t length = start > 1 ? start - 1 : start;
    if (start > 0 && file.path[start - 1] == ':') {
        length = start;
    }
    file.folder = length == 0 ? detail::copy_of(".", 1) : detail::copy_of(file.path, length);
    return file.folder != nullptr;
}

// Writes out the buffer, once; a failure is kept in file.error.
void flush(PageFile& file) {
    std::size_t written = 0;
    while (written < file.used && file.error == 0) {
        const int n = detail::write_some(file.fd, file.buffer + written, file.used - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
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
#if !defined(_WIN32)
    if (replacing) {
        detail::keep_owner_and_mode(file);
    }
#endif
    return true;
}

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
    if (detail::close_file(file.fd) != 0 && file.error == 0) {
        file.error = errno;
    }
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
