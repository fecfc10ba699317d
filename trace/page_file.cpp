#include "trace/page_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>

#include <csignal>
#endif

namespace sorters {

namespace {

#if defined(_WIN32)
int open_new(const char* name) {
    return _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int write_some(int fd, const char* bytes, std::size_t count) {
    return _write(fd, bytes, static_cast<unsigned>(count));
}
int close_file(int fd) {
    return _close(fd);
}
long process_number() {
    return _getpid();
}
// Renames, replacing a file of the new name, which rename does not do on Windows.
bool rename_over(PageFile& file) {
    if (MoveFileExA(file.temporary, file.name, MOVEFILE_REPLACE_EXISTING) != 0) {
        return true;
    }
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, GetLastError(), 0, file.reason,
                                        static_cast<DWORD>(sizeof file.reason), nullptr);
    // The system's text ends in a full stop and CR LF, which an error line has no room for.
    std::size_t end = length;
    while (end > 0 && (file.reason[end - 1] == '\r' || file.reason[end - 1] == '\n' ||
                       file.reason[end - 1] == '.')) {
        --end;
    }
    file.reason[end] = '\0';
    file.error = EIO;
    return false;
}
#else
int open_new(const char* name) {
    return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
ssize_t write_some(int fd, const char* bytes, std::size_t count) {
    // Beyond a file-size limit the write fails with EFBIG, as a full disk fails, instead of the
    // signal ending the run before its result.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    sigaction(SIGXFSZ, &ignore, &before);
    const ssize_t written = ::write(fd, bytes, count);
    const int error = errno;
    sigaction(SIGXFSZ, &before, nullptr);
    errno = error;
    return written;
}
int close_file(int fd) {
    return ::close(fd);
}
long process_number() {
    return static_cast<long>(getpid());
}
bool rename_over(PageFile& file) {
    if (std::rename(file.temporary, file.name) == 0) {
        return true;
    }
    file.error = errno;
    return false;
}
#endif

// Writes out the buffer, once; a failure is kept in file.error.
void flush(PageFile& file) {
    std::size_t written = 0;
    while (written < file.used && file.error == 0) {
        const auto n = write_some(file.fd, file.buffer + written, file.used - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            file.error = n == 0 ? EIO : errno;
        }
    }
    file.used = 0;
}

// The longest name a temporary file adds to the file's: ".", a process number, "-", a count and
// ".tmp".
constexpr std::size_t kTemporarySuffix = 48;

// How many names a run tries for its temporary file before it gives up: others may be taken by
// runs that were killed.
constexpr int kTemporaryTries = 100;

}  // namespace

bool page_file_create(PageFile& file, const char* name) {
    file.name = name;
    file.temporary = nullptr;
    file.fd = -1;
    file.error = 0;
    file.reason[0] = '\0';
    file.used = 0;
    // A folder could never take the page's name: that is known now, before anything is read.
    struct stat status = {};
    if (stat(name, &status) == 0 && (status.st_mode & S_IFMT) == S_IFDIR) {
        file.error = EISDIR;
        return false;
    }
    const std::size_t length = std::strlen(name);
    file.temporary = static_cast<char*>(std::malloc(length + kTemporarySuffix));
    if (file.temporary == nullptr) {
        file.error = ENOMEM;
        return false;
    }
    for (int k = 0; k < kTemporaryTries; ++k) {
        char* end = file.temporary + length;
        std::memcpy(file.temporary, name, length);
        *end++ = '.';
        end = std::to_chars(end, end + 20, process_number()).ptr;
        *end++ = '-';
        end = std::to_chars(end, end + 20, k).ptr;
        std::memcpy(end, ".tmp", 5);
        file.fd = open_new(file.temporary);
        if (file.fd >= 0) {
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    file.error = errno;
    std::free(file.temporary);
    file.temporary = nullptr;
    return false;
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
    if (close_file(file.fd) != 0 && file.error == 0) {
        file.error = errno;
    }
    file.fd = -1;
    if (file.error == 0 && rename_over(file)) {
        std::free(file.temporary);
        file.temporary = nullptr;
        return true;
    }
    page_file_discard(file);
    return false;
}

void page_file_discard(PageFile& file) {
    if (file.fd >= 0) {
        static_cast<void>(close_file(file.fd));
        file.fd = -1;
    }
    if (file.temporary != nullptr) {
        static_cast<void>(std::remove(file.temporary));
        std::free(file.temporary);
        file.temporary = nullptr;
    }
}

std::string_view page_file_error_text(const PageFile& file) {
    return file.reason[0] != '\0' ? std::string_view(file.reason) : std::strerror(file.error);
}

}  // namespace sorters
