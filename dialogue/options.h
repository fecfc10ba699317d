#pragma once

// The programs' options and the reader of a command line, getopt_long's, which glibc and
// MinGW-w64 both offer.

#include <iterator>
#include <string_view>

#include "dialogue/dialogue.h"

namespace sorters::detail {

// What a command line asks for.
enum class Request { dialogue, help, version, usage_error };

// What an option does.
enum class Action { help, version, trace_lines, trace_page };

// The options, in the order --help lists them: each one's name, whether it takes an argument
// (--trace-page FILE or --trace-page=FILE), what it does and its line in the help text.
struct Option {
    const char* name;
    bool takes_argument;
    Action action;
    std::string_view help;
};

inline constexpr Option kOptions[] = {
    {"help", false, Action::help, "      --help             display this help and exit"},
    {"trace", false, Action::trace_lines,
     "      --trace            also write each call of the sort, and the array after it, on "
     "standard error"},
    {"trace-page", true, Action::trace_page,
     "      --trace-page=FILE  also write FILE, a web page that plays each call of the sort as a "
     "picture"},
    {"version", false, Action::version,
     "      --version          output version information and exit"},
};

inline constexpr std::size_t kOptionCount = std::size(kOptions);

// What a command line asks for: for the dialogue, what it shows of the sort's steps (its page's
// file is one of argv's strings); for a usage error, the first line of its message after the
// program's name: `before`, the argument at fault, `after`.
struct Parsed {
    Request request;
    TraceMode trace;
    std::string_view before;
    std::string_view argument;
    std::string_view after;
};

// Reads argv[1..argc-1] as GNU getopt_long does with the long options above and no short ones,
// whatever the environment says: an option may be shortened to a prefix that only it has, the
// options are taken wherever they stand among the operands (POSIXLY_CORRECT notwithstanding),
// "--" ends them. The first --help or --version wins; --trace asks for the trace's lines,
// --trace-page FILE for the page (the last FILE given; an empty FILE is a usage error); an unknown
// or ambiguous option, an option with an argument it does not take or without one it needs, a short
// option or, after all of them, an operand is a usage error, with GNU getopt's message for it.
Parsed parse_options(int argc, char** argv);

}  // namespace sorters::detail
