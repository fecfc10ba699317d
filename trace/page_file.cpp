#include "trace/page_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "trace/quoted_name.h"

namespace sorters {

namespace {

// The temporary file's name: a fixed prefix, kRandomLetters letters and ".tmp", short and of one
// length, so that it fits in every folder that takes FILE's name.
constexpr char kTemporaryPrefix[] = ".page-";
constexpr std::size_t kRandomLetters = 10;
constexpr char kTemporaryEnd[] = ".tmp";
constexpr std::size_t kTemporaryLength =
    sizeof kTemporaryPrefix - 1 + kRandomLetters + sizeof kTemporaryEnd - 1;

// How many random names a run tries before it gives up: ten letters of 36 make a name taken by
// chance so rare that a second failure means the folder's own trouble, not bad luck.
constexpr int kTemporaryTries = 100;

// Random letters for a temporary name: splitmix64 over the clock, the process number and a count,
// enough to keep apart runs that start together; O_EXCL keeps them apart in any case.
void random_letters(char* out) {
    static std::uint64_t state = 0;
    state +=
        0x9E3779B97F4A7C15U ^
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(
#if defined(_WIN32)
             _getpid()
#else
             getpid()
#endif
                 )
         << 40U);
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

// Writes a fresh temporary name, with its terminating NUL, to out.
void temporary_name(char* out) {
    std::memcpy(out, kTemporaryPrefix, sizeof kTemporaryPrefix - 1);
    random_letters(out + sizeof kTemporaryPrefix - 1);
    std::memcpy(out + sizeof kTemporaryPrefix - 1 + kRandomLetters, kTemporaryEnd,
                sizeof kTemporaryEnd);
}

// Records a failure and returns false; `folder` says whether it is the folder's.
bool failed(PageFile& file, int error, bool folder) {
    file.error = error;
    file.folder_fault = folder;
    return false;
}

// A copy of the first `length` bytes of text, NUL-terminated; null when there is no memory.
char* copy_of(const char* text, std::size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

// Where a path's last component starts: after its last separator, or at 0.
std::size_t last_component(const char* path) {
    std::size_t start = 0;
    for (std::size_t k = 0; path[k] != '\0'; ++k) {
#if defined(_WIN32)
        const bool separator = path[k] == '/' || path[k] == '\\' || path[k] == ':';
#else
        const bool separator = path[k] == '/';
#endif
        if (separator) {
            start = k + 1;
        }
    }
    return start;
}

// Splits file.path into file.folder and file.base. Returns false when there is no memory.
bool split_path(PageFile& file) {
    const std::size_t start = last_component(file.path);
    file.base = file.path + start;
    // "a/b" lives in "a", "/b" in "/", "b" in "."; a folder keeps its separator only when it is
    // all the folder's name has.
    std::size_t length = start > 1 ? start - 1 : start;
#if defined(_WIN32)
    if (start > 0 && file.path[start - 1] == ':') {
        length = start;
    }
#endif
    file.folder = length == 0 ? copy_of(".", 1) : copy_of(file.path, length);
    return file.folder != nullptr;
}

// The temporary file, for the handlers that remove it when a signal or the console ends the run.
// Its name is set only while the handlers cannot run, and `made` says whether it is there.
struct Temporary {
    char name[kTemporaryLength + 1];
#if defined(_WIN32)
    char* path;
    int fd;
#else
    int folder_fd;
#endif
    volatile std::sig_atomic_t made;
    bool handled;
};

constinit Temporary temporary = {};

#if defined(_WIN32)

int open_new(const char* name) {
    return _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
}
int write_some(int fd, const char* bytes, std::size_t count) {
    return _write(fd, bytes, static_cast<unsigned>(count));
}
int close_file(int fd) {
    return _close(fd);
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

// Makes the temporary file in file.folder. Returns false when none can be made.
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

// Gives the temporary file its name, replacing the file of that name, which rename does not do
// on Windows.
bool rename_temporary(PageFile& file) {
    if (MoveFileExA(temporary.path, file.path, MOVEFILE_REPLACE_EXISTING) != 0) {
        temporary.made = 0;
        return true;
    }
    keep_system_reason(file);
    return false;
}

// Removes the temporary file, once; it is closed.
void remove_temporary() {
    if (temporary.made != 0) {
        temporary.made = 0;
        static_cast<void>(std::remove(temporary.path));
    }
}

// Windows' files are either regular or devices, and no symlink is followed here: the path is
// the name, and only a device (NUL, CON) is written in place.
bool prepare(PageFile& file, const char* name, bool& in_place, bool& replacing) {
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

// Opens FILE itself for writing, as it is. Returns false when it cannot be written.
bool open_in_place(PageFile& file) {
    file.fd = _open(file.name, _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    return file.fd >= 0 || failed(file, errno, false);
}

#else

int write_some(int fd, const char* bytes, std::size_t count) {
    // Beyond a file-size limit the write fails with EFBIG, and to a FIFO whose reader has gone
    // with EPIPE, as a full disk fails, instead of a signal ending the run before its result.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction size_before = {};
    struct sigaction pipe_before = {};
    sigaction(SIGXFSZ, &ignore, &size_before);
    sigaction(SIGPIPE, &ignore, &pipe_before);
    const ssize_t written = ::write(fd, bytes, count);
    const int error = errno;
    sigaction(SIGPIPE, &pipe_before, nullptr);
    sigaction(SIGXFSZ, &size_before, nullptr);
    errno = error;
    return static_cast<int>(written);
}
int close_file(int fd) {
    return ::close(fd);
}

// fd moved above the standard descriptors: open hands out the lowest free one, and a closed
// standard output must stay closed, not become the page. Returns -1, fd closed, on failure.
int above_standard(int fd) {
    constexpr int kFirstFree = 3;
    if (fd < 0 || fd >= kFirstFree) {
        return fd;
    }
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kFirstFree);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

// The signals whose default action ends the run and that a person or a pipe may send it.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

// The ending signals as a set.
sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int ending : kEndingSignals) {
        sigaddset(&set, ending);
    }
    return set;
}

// Removes the temporary file and ends the run by the same signal, with its default action, so
// that the shell sees it. Only async-signal-safe calls.
extern "C" void end_by_signal(int number) {
    if (temporary.made != 0) {
        unlinkat(temporary.folder_fd, temporary.name, 0);
    }
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(number, &fallback, nullptr);
    raise(number);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Sets end_by_signal on every ending signal that the run does not ignore: a run started with
// one ignored (nohup, a shell's trap '') keeps ignoring it.
void handle_ending_signals() {
    struct sigaction handler = {};
    handler.sa_handler = end_by_signal;
    handler.sa_mask = ending_signals();
    for (const int ending : kEndingSignals) {
        struct sigaction before = {};
        if (sigaction(ending, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(ending, &handler, nullptr);
        }
    }
}

// Holds back the ending signals while the temporary file's name and state change.
struct HeldSignals {
    sigset_t before;
    HeldSignals() : before() {
        const sigset_t set = ending_signals();
        sigprocmask(SIG_BLOCK, &set, &before);
    }
    ~HeldSignals() {
        sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    HeldSignals(HeldSignals&&) = delete;
    HeldSignals& operator=(HeldSignals&&) = delete;
};

// The longest chain of symlinks followed, Linux's own limit.
constexpr int kMostLinks = 40;

// What the symlink at `path` points to, as a path from the current folder; null, with errno set,
// when it cannot be read.
char* link_target(const char* path, std::size_t link_size) {
    std::size_t room = link_size + 1;
    for (;;) {
        char* text = static_cast<char*>(std::malloc(room));
        if (text == nullptr) {
            errno = ENOMEM;
            return nullptr;
        }
        const ssize_t length = readlink(path, text, room);
        if (length < 0) {
            std::free(text);
            return nullptr;
        }
        const auto got = static_cast<std::size_t>(length);
        if (got < room) {
            if (text[0] == '/') {
                text[got] = '\0';
                return text;
            }
            // A relative target is read from the link's folder.
            const std::size_t folder = last_component(path);
            char* joined = static_cast<char*>(std::malloc(folder + got + 1));
            if (joined != nullptr) {
                std::memcpy(joined, path, folder);
                std::memcpy(joined + folder, text, got);
                joined[folder + got] = '\0';
            } else {
                errno = ENOMEM;
            }
            std::free(text);
            return joined;
        }
        std::free(text);
        room *= 2;
    }
}

// Follows the symlinks from name to the path of the file they end at, which need not exist yet.
// Returns null, with errno set, for a loop or a link that cannot be read.
char* final_path(const char* name) {
    char* path = copy_of(name, std::strlen(name));
    for (int hops = 0; path != nullptr; ++hops) {
        struct stat status = {};
        if (lstat(path, &status) != 0 || !S_ISLNK(status.st_mode)) {
            return path;
        }
        char* next = hops < kMostLinks ? link_target(path, static_cast<std::size_t>(status.st_size))
                                       : nullptr;
        if (hops >= kMostLinks) {
            errno = ELOOP;
        }
        std::free(path);
        path = next;
    }
    return nullptr;
}

// Makes the temporary file in file.folder, with the handlers that remove it on a signal.
bool make_temporary(PageFile& file) {
#if defined(O_PATH)
    constexpr int kFolderAccess = O_PATH;
#else
    constexpr int kFolderAccess = O_RDONLY;
#endif
    file.folder_fd = above_standard(open(file.folder, kFolderAccess | O_DIRECTORY | O_CLOEXEC));
    if (file.folder_fd < 0) {
        return failed(file, errno, true);
    }
    const HeldSignals held;
    for (int k = 0; k < kTemporaryTries; ++k) {
        temporary_name(temporary.name);
        file.fd = openat(file.folder_fd, temporary.name,
                         O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (file.fd >= 0 || errno != EEXIST) {
            break;
        }
    }
    if (file.fd < 0) {
        return failed(file, errno, true);
    }
    temporary.folder_fd = file.folder_fd;
    temporary.made = 1;
    file.fd = above_standard(file.fd);
    if (file.fd < 0) {
        const int error = errno;
        unlinkat(temporary.folder_fd, temporary.name, 0);
        temporary.made = 0;
        return failed(file, error, false);
    }
    if (!temporary.handled) {
        handle_ending_signals();
        temporary.handled = true;
    }
    return true;
}

// Gives the temporary file its name, replacing the file of that name; no signal can come
// between the rename and the handlers' knowing of it.
bool rename_temporary(PageFile& file) {
    const HeldSignals held;
    if (renameat(file.folder_fd, temporary.name, file.folder_fd, file.base) != 0) {
        file.error = errno;
        return false;
    }
    temporary.made = 0;
    return true;
}

// Removes the temporary file, once.
void remove_temporary() {
    const HeldSignals held;
    if (temporary.made != 0) {
        unlinkat(temporary.folder_fd, temporary.name, 0);
        temporary.made = 0;
    }
}

// Decides how `name` is written: in place when it is an existing file other than a regular one
// (or a link, such as those of /proc/self/fd, whose chain does not end at the file it opens);
// else through a temporary file beside the end of its symlinks, which the caller makes, and which
// is replacing an existing file when the chain ends at one.
bool prepare(PageFile& file, const char* name, bool& in_place, bool& replacing) {
    struct stat named = {};
    const bool exists = stat(name, &named) == 0;
    // A missing folder or one that cannot be searched is the folder's failure, told when no
    // file can be made in it; a name too long, or a loop of links, is FILE's.
    if (!exists && errno != ENOENT && errno != EACCES && errno != ENOTDIR) {
        return failed(file, errno, false);
    }
    if (exists && S_ISDIR(named.st_mode)) {
        return failed(file, EISDIR, false);
    }
    in_place = exists && !S_ISREG(named.st_mode);
    if (in_place) {
        return true;
    }
    file.path = final_path(name);
    if (file.path == nullptr) {
        return failed(file, errno, false);
    }
    if (file.path[0] == '\0' || file.path[std::strlen(file.path) - 1] == '/') {
        return failed(file, EISDIR, false);
    }
    if (exists) {
        struct stat reached = {};
        if (stat(file.path, &reached) != 0 || reached.st_dev != named.st_dev ||
            reached.st_ino != named.st_ino) {
            std::free(file.path);
            file.path = nullptr;
            in_place = true;
            return true;
        }
        // Replaced by rename, the file would take any new content even where it forbids
        // writing; it is written only where it could be opened for writing.
        if (access(file.path, W_OK) != 0) {
            return failed(file, errno, false);
        }
    }
    replacing = exists;
    return true;
}

// Opens FILE itself for writing, as it is, above the standard descriptors. Returns false when it
// cannot be written.
bool open_in_place(PageFile& file) {
    file.fd = above_standard(::open(file.name, O_WRONLY | O_CLOEXEC | O_NOCTTY));
    return file.fd >= 0 || failed(file, errno, false);
}

// Gives the new file the owner, where the run may, and the permission bits of the file it
// replaces.
void keep_owner_and_mode(const PageFile& file) {
    struct stat replaced = {};
    if (stat(file.path, &replaced) == 0) {
        static_cast<void>(fchown(file.fd, replaced.st_uid, replaced.st_gid));
        static_cast<void>(fchmod(file.fd, replaced.st_mode & 07777U));
    }
}

#endif

// Writes out the buffer, once; a failure is kept in file.error.
void flush(PageFile& file) {
    std::size_t written = 0;
    while (written < file.used && file.error == 0) {
        const int n = write_some(file.fd, file.buffer + written, file.used - written);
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
    if (!prepare(file, name, in_place, replacing)) {
        return false;
    }
    if (in_place) {
        return open_in_place(file);
    }
    if (!split_path(file)) {
        return failed(file, ENOMEM, false);
    }
    if (!make_temporary(file)) {
        return false;
    }
#if !defined(_WIN32)
    if (replacing) {
        keep_owner_and_mode(file);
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
    if (close_file(file.fd) != 0 && file.error == 0) {
        file.error = errno;
    }
    file.fd = -1;
    if (file.error == 0 && (file.path == nullptr || rename_temporary(file))) {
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
    if (file.path != nullptr) {
        remove_temporary();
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
