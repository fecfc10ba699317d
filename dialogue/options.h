#pragma once

// The programs' options and the two readers of a command line: getopt_long where the C library
// has it (glibc, MinGW-w64), and one by hand that reads every command line alike for the others.

#include <iterator>
#include <string_view>

// Whether the C library offers getopt_long.
#if __has_include(<getopt.h>)
#define SORTERS_HAVE_GETOPT_LONG 1
#else
#define SORTERS_HAVE_GETOPT_LONG 0
#endif

namespace sorters::detail {

// What a command line asks for.
enum class Request { dialogue, trace, help, version, usage_error };

// The options, in the order --help lists them: each one's name, what it asks for and its line in
// the help text.
struct Option {
    const char* name;
    Request request;
    std::string_view help;
};

inline constexpr Option kOptions[] = {
    {"help", Request::help, "      --help     display this help and exit"},
    {"trace", Request::trace,
     "      --trace    also write each call of the sort, and the array after it, on standard "
     "error"},
    {"version", Request::version, "      --version  output version information and exit"},
};

inline constexpr std::size_t kOptionCount = std::size(kOptions);

// What a command line asks for and, for a usage error, the first line of its message after the
// program's name: `before`, the argument at fault, `after`.
struct Parsed {
    Request request;
    std::string_view before;
    std::string_view argument;
    std::string_view after;
};

// Reads argv[1..argc-1] as GNU getopt_long does with the long options above and no short ones:
// an option may be shortened to a prefix that only it has, the options are taken wherever they
// stand among the operands, "--" ends them. The first --help or --version wins; --trace asks for
// trace; an unknown option, an option with an argument, a short option or, after all of them, an
// operand is a usage error, with GNU getopt's message for it.
Parsed parse_options(int argc, char** argv);

// The same, by hand, for a C library without getopt_long, and for the test that holds the two to
// each other.
Parsed parse_options_by_hand(int argc, char** argv);

}  // namespace sorters::detail
