// The console's state and its system calls on its two descriptors: the one place that keeps the
// buffers' cursors, behind input_buffer.h and output_buffer.h.

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "console/console.h"
#include "console/console_state.h"
#include "console/input_buffer.h"
#include "console/output_buffer.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace sorters {

namespace detail {

constinit Console console;

namespace {

#if defined(_WIN32)
// In text mode, as the standard streams are there: CR LF reads as LF, LF is written as CR LF.
int read_some(int fd, char* bytes, std::size_t count) {
    return _read(fd, bytes, static_cast<unsigned>(count));
}
int write_some(int fd, const char* bytes, std::size_t count) {
    return _write(fd, bytes, static_cast<unsigned>(count));
}
// Windows descriptors do not report EAGAIN: only a call cut short by a signal is made again.
bool can_retry([[maybe_unused]] int fd, [[maybe_unused]] bool for_output, int error) {
    return error == EINTR;
}
#else
ssize_t read_some(int fd, char* bytes, std::size_t count) {
    return ::read(fd, bytes, count);
}
ssize_t write_some(int fd, const char* bytes, std::size_t count) {
    return ::write(fd, bytes, count);
}
// Whether a call that failed with `error` is to be made again: after a signal, and once a
// non-blocking descriptor that was not ready has become ready.
bool can_retry(int fd, bool for_output, int error) {
    if (error == EINTR) {
        return true;
    }
    if (error != EAGAIN && error != EWOULDBLOCK) {
        return false;
    }
    pollfd watched{fd, static_cast<short>(for_output ? POLLOUT : POLLIN), 0};
    return poll(&watched, 1, -1) >= 0 || errno == EINTR;
}
#endif

}  // namespace

bool flush_output() {
    std::size_t written = 0;
    while (written < console.output_used && console.output_error == 0) {
        const auto n =
            write_some(console.output_fd, console.output + written, console.output_used - written);
        const int error = n < 0 ? errno : EIO;
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || !can_retry(console.output_fd, true, error)) {
            console.output_error = error;
        }
    }
    console.output_used = 0;
    return console.output_error == 0;
}

bool refill() {
    const std::size_t unread = console.input_end - console.input_begin;
    std::memmove(console.input, console.input + console.input_begin, unread);
    console.input_begin = 0;
    console.input_end = unread;
    if (console.input_ended) {
        return false;
    }
    if (!flush_output()) {
        return false;
    }
    for (;;) {
        const auto n = read_some(console.input_fd, console.input + console.input_end,
                                 kBufferBytes - console.input_end);
        if (n > 0) {
            console.input_end += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0 || !can_retry(console.input_fd, false, errno)) {
            console.input_ended = true;
            return false;
        }
    }
}

OutputSink exchange_output_sink(OutputSink sink) {
    const OutputSink before{console.output_fd, console.output_error};
    console.output_fd = sink.fd;
    console.output_error = sink.error;
    console.output_used = 0;
    return before;
}

}  // namespace detail

using detail::console;

std::string_view output_error_text() {
    return std::strerror(console.output_error);
}

void report_error(std::initializer_list<std::string_view> message) {
    // One write for a line that fits the buffer, so that it is not torn by other writers of the
    // same descriptor; a longer one (a long file name) goes out a buffer at a time, whole.
    char line[256];
    std::size_t length = 0;
    bool failed = false;
    const auto write_out = [&line, &length, &failed] {
        std::size_t written = 0;
        while (written < length && !failed) {
            const auto n = detail::write_some(2, line + written, length - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            } else if (!(n < 0 && errno == EINTR)) {
                failed = true;
            }
        }
        length = 0;
    };
    for (std::string_view part : message) {
        while (!part.empty()) {
            if (length == sizeof line) {
                write_out();
            }
            const std::size_t taken = part.copy(line + length, sizeof line - length);
            length += taken;
            part.remove_prefix(taken);
        }
    }
    if (length == sizeof line) {
        write_out();
    }
    line[length++] = '\n';
    write_out();
}

void console_attach(int input_fd, int output_fd) {
    console.input_fd = input_fd;
    console.output_fd = output_fd;
    console.input_begin = 0;
    console.input_end = 0;
    console.input_ended = false;
    console.input_failed = false;
    console.output_used = 0;
    console.output_error = 0;
}

}  // namespace sorters
