#include "dialogue/options.h"

#include <getopt.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace sorters::detail {

namespace {

// getopt_long reports kOptions[k] as kFirstOptionValue + k: above every byte, so that no short
// option can be taken for one of them.
constexpr int kFirstOptionValue = 256;

// What getopt_long reports for an operand when its option string starts with '-'.
constexpr int kOperand = 1;

// Every byte, in order, so that the one getopt_long reports can be viewed as text: where it stood
// in argv depends on how far getopt_long had moved on.
constexpr auto kBytes = [] {
    std::array<char, 256> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] = static_cast<char>(k);
    }
    return bytes;
}();

// How many of the options the name of `argument` ("--name" or "--name=...") begins.
std::size_t options_begun(std::string_view argument) {
    std::string_view written = argument.substr(2);
    written = written.substr(0, written.find('='));
    std::size_t count = 0;
    for (const Option& known : kOptions) {
        if (std::string_view(known.name).starts_with(written)) {
            ++count;
        }
    }
    return count;
}

// GNU getopt's list of the options an ambiguous name begins. Only two lists can occur: a name
// that "trace" begins with (--t to --trac) begins --trace and --trace-page, and the empty name
// of "--=..." begins them all.
constexpr std::string_view kTwoPossibilities =
    "' is ambiguous; possibilities: '--trace' '--trace-page'";
constexpr std::string_view kAllPossibilities =
    "' is ambiguous; possibilities: '--help' '--trace' '--trace-page' '--version'";
static_assert(kOptionCount == 4, "the lists of possibilities name every option");

// The end of the message for an option whose file is named by the empty string.
constexpr std::string_view kEmptyFile = "' requires a non-empty file name";

}  // namespace

Parsed parse_options(int argc, char** argv) {
    option options[kOptionCount + 1] = {};
    for (std::size_t k = 0; k < kOptionCount; ++k) {
        options[k] = {kOptions[k].name,
                      kOptions[k].takes_argument ? required_argument : no_argument, nullptr,
                      kFirstOptionValue + static_cast<int>(k)};
    }
    // Its own messages would start with argv[0], the path the program was started by, not its
    // name; the caller writes them. Index 0 starts a fresh scan, in glibc and in BSD's form.
    opterr = 0;
    optind = 0;
    // The leading '-' hands over each operand in its place instead of moving the operands to the
    // end, which both C libraries stop doing when POSIXLY_CORRECT is set: with it, the options
    // are read the same in every environment, and the first operand is kept for its message.
    constexpr const char* kInOrder = "-";
    TraceMode trace;
    const char* operand = nullptr;
    for (int found = getopt_long(argc, argv, kInOrder, options, nullptr); found != -1;
         found = getopt_long(argc, argv, kInOrder, options, nullptr)) {
        if (found == kOperand) {
            operand = operand == nullptr ? optarg : operand;
            continue;
        }
        if (found >= kFirstOptionValue) {
            switch (kOptions[found - kFirstOptionValue].action) {
                case Action::help:
                    return {Request::help, {}, {}, {}, {}};
                case Action::version:
                    return {Request::version, {}, {}, {}, {}};
                case Action::trace_lines:
                    trace.lines = true;
                    break;
                case Action::trace_page:
                    // No file has the empty name: refused here, before anything is read.
                    if (*optarg == '\0') {
                        return {Request::usage_error,
                                {},
                                "option '--",
                                kOptions[found - kFirstOptionValue].name,
                                kEmptyFile};
                    }
                    trace.page_file = optarg;
                    break;
            }
            continue;
        }
        // '?': getopt_long tells the cases apart by optopt.
        if (optopt >= kFirstOptionValue) {
            const Option& known = kOptions[optopt - kFirstOptionValue];
            return {
                Request::usage_error,
                {},
                "option '--",
                known.name,
                known.takes_argument ? "' requires an argument" : "' doesn't allow an argument"};
        }
        if (optopt != 0) {
            const char* letter = &kBytes[static_cast<unsigned char>(optopt)];
            return {
                Request::usage_error, {}, "invalid option -- '", std::string_view(letter, 1), "'"};
        }
        const std::string_view argument = argv[optind - 1];
        const std::size_t begun = options_begun(argument);
        if (begun > 1) {
            return {Request::usage_error,
                    {},
                    "option '",
                    argument,
                    begun == kOptionCount ? kAllPossibilities : kTwoPossibilities};
        }
        return {Request::usage_error, {}, "unrecognized option '", argument, "'"};
    }
    // What follows "--" is operands only.
    if (operand == nullptr && optind < argc) {
        operand = argv[optind];
    }
    if (operand != nullptr) {
        return {Request::usage_error, {}, "extra operand '", operand, "'"};
    }
    return {Request::dialogue, trace, {}, {}, {}};
}

}  // namespace sorters::detail
