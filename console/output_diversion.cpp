#include <csignal>

#include "console/console.h"
#include "console/output_buffer.h"

namespace sorters {

namespace {

// Standard output's side of the console while the writes go to standard error.
struct Diverted {
    detail::OutputSink output;
#if !defined(_WIN32)
    struct sigaction broken_pipe = {};
    struct sigaction file_too_large = {};
#endif
};

constinit Diverted diverted;

}  // namespace

void divert_output() {
    diverted.output = detail::exchange_output_sink({2, 0});
#if !defined(_WIN32)
    // A reader of standard error that goes away, or a file-size limit on it, makes a failed write,
    // which ends the diverted writes quietly, rather than a signal that would end the run before
    // its result.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &diverted.broken_pipe);
    sigaction(SIGXFSZ, &ignore, &diverted.file_too_large);
#endif
}

void restore_output() {
    // Whether standard error took the rest is moot: its writes end here either way.
    static_cast<void>(detail::flush_output());
#if !defined(_WIN32)
    sigaction(SIGPIPE, &diverted.broken_pipe, nullptr);
    sigaction(SIGXFSZ, &diverted.file_too_large, nullptr);
#endif
    static_cast<void>(detail::exchange_output_sink(diverted.output));
}

}  // namespace sorters
