#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "trace/page_file_system.h"

namespace sorters::detail {

namespace {

// The temporary file, for the handlers that remove it when a signal ends the run. Its name is set
// only while the handlers cannot run, and `made` says whether it is there.
struct Temporary {
    char name[kTemporaryLength + 1];
    int folder_fd;
    volatile std::sig_atomic_t made;
    bool handled;
};

constinit Temporary temporary = {};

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

// Holds back the ending signals while the temporary file's name and state change. Returns the
// signal mask from before, which restore_signals puts back once the change is done.
sigset_t hold_ending_signals() {
    const sigset_t set = ending_signals();
    sigset_t before = {};
    sigprocmask(SIG_BLOCK, &set, &before);
    return before;
}

// Puts back the signal mask that hold_ending_signals returned, letting a held signal arrive.
void restore_signals(const sigset_t& before) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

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

// Makes the temporary file in the open folder file.folder_fd, records it for the handlers and sets
// them, while the caller holds the ending signals. Returns false, with the failure recorded, when
// none can be made.
bool make_temporary_held(PageFile& file) {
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

}  // namespace

int process_number() {
    return getpid();
}

bool path_separator(char c) {
    return c == '/';
}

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
    const sigset_t before = hold_ending_signals();
    const bool made = make_temporary_held(file);
    restore_signals(before);
    return made;
}

bool rename_temporary(PageFile& file) {
    // No signal can come between the rename and the handlers' knowing of it.
    const sigset_t before = hold_ending_signals();
    const bool renamed = renameat(file.folder_fd, temporary.name, file.folder_fd, file.base) == 0;
    if (renamed) {
        temporary.made = 0;
    } else {
        file.error = errno;
    }
    restore_signals(before);
    return renamed;
}

void remove_temporary() {
    const sigset_t before = hold_ending_signals();
    if (temporary.made != 0) {
        unlinkat(temporary.folder_fd, temporary.name, 0);
        temporary.made = 0;
    }
    restore_signals(before);
}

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
    // A link whose chain does not end at the file it opens, such as those of /proc/self/fd, is
    // written in place too.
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

bool open_in_place(PageFile& file) {
    file.fd = above_standard(::open(file.name, O_WRONLY | O_CLOEXEC | O_NOCTTY));
    return file.fd >= 0 || failed(file, errno, false);
}

void keep_owner_and_mode(const PageFile& file) {
    struct stat replaced = {};
    if (stat(file.path, &replaced) == 0) {
        static_cast<void>(fchown(file.fd, replaced.st_uid, replaced.st_gid));
        static_cast<void>(fchmod(file.fd, replaced.st_mode & 07777U));
    }
}

}  // namespace sorters::detail
