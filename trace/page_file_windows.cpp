#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "trace/page_file_system.h"

namespace sorters::detail {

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
    const auto start = static_cast<std::size_t>(file.base - file.path);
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

void keep_owner_and_mode([[maybe_unused]] const PageFile& file) {
    // Nothing is copied: Windows has no mode bits (a read-only file is refused by prepare), and
    // the new file takes the permissions its folder gives.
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

}  // namespace sorters::detail
