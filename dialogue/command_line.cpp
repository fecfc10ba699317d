#include "dialogue/command_line.h"

#include <getopt.h>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "dialogue/console.h"
#include "dialogue/dialogue.h"

namespace sorters {

namespace {

// What the command line asks for.
enum class Request { dialogue, trace, help, version, usage_error };

// The options, in the order --help lists them: each one's name, what it asks for and its line in
// the help text.
struct Option {
    const char* name;
    Request request;
    std::string_view help;
};

constexpr Option kOptions[] = {
    {"help", Request::help, "      --help     display this help and exit"},
    {"trace", Request::trace,
     "      --trace    also write each call of the sort, and the array after it, on standard "
     "error"},
    {"version", Request::version, "      --version  output version information and exit"},
};

// getopt_long reports kOptions[k] as kFirstOptionValue + k: above every byte, so that no short
// option can be taken for one of them.
constexpr int kFirstOptionValue = 256;

// What --version writes after its first line: the licence.
constexpr std::string_view kLicence[] = {
    "Copyright (c) 2026 The sorters developers",
    "MIT License: free to use, copy, change and share; there is NO WARRANTY.",
};

// The project's version, from CMakeLists.txt's project().
constexpr std::string_view kVersion = SORTERS_VERSION;

// Writes a usage error's two lines on standard error, the first `before`, argument and `after`
// after the program's name.
Request usage_error(const SortProfile& profile, std::string_view before, std::string_view argument,
                    std::string_view after) {
    report_error({profile.program_name, ": ", before, argument, after});
    report_error({"Try '", profile.program_name, " --help' for more information."});
    return Request::usage_error;
}

// Reads the options with getopt_long, which also takes any unambiguous abbreviation of a long
// option and the operands after the options wherever they stand. Its own messages are switched
// off: they would start with argv[0], the path the program was started by, not its name. Returns
// the first --help or --version, else trace or dialogue, or usage_error once it has reported one.
Request parse(const SortProfile& profile, int argc, char** argv) {
    option options[std::size(kOptions) + 1] = {};
    for (std::size_t k = 0; k < std::size(kOptions); ++k) {
        options[k] = {kOptions[k].name, no_argument, nullptr,
                      kFirstOptionValue + static_cast<int>(k)};
    }
    opterr = 0;
    Request request = Request::dialogue;
    for (int found = getopt_long(argc, argv, "", options, nullptr); found != -1;
         found = getopt_long(argc, argv, "", options, nullptr)) {
        if (found >= kFirstOptionValue) {
            request = kOptions[found - kFirstOptionValue].request;
            if (request != Request::trace) {
                return request;
            }
            continue;
        }
        // '?', with the messages GNU getopt itself gives.
        if (optopt >= kFirstOptionValue) {
            return usage_error(profile, "option '--", kOptions[optopt - kFirstOptionValue].name,
                               "' doesn't allow an argument");
        }
        if (optopt != 0) {
            const char letter = static_cast<char>(optopt);
            return usage_error(profile, "invalid option -- '", std::string_view(&letter, 1), "'");
        }
        return usage_error(profile, "unrecognized option '", argv[optind - 1], "'");
    }
    if (optind < argc) {
        return usage_error(profile, "extra operand '", argv[optind], "'");
    }
    return request;
}

// Writes the parts of one line on standard output and ends it; false once standard output is dead.
bool write_line(std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) {
        if (write_text(part) == WriteResult::output_dead) {
            return false;
        }
    }
    return end_line() == WriteResult::written;
}

// --help: the usage line, what the program does, and a line for each option.
int write_help(const SortProfile& profile) {
    bool written = write_line({"Usage: ", profile.program_name, " [OPTION]"}) &&
                   write_line({profile.summary}) && write_line({});
    for (const Option& known : kOptions) {
        written = written && write_line({known.help});
    }
    return written ? 0 : output_failed(profile);
}

// --version: the program, its package and version, then the licence.
int write_version(const SortProfile& profile) {
    bool written = write_line({profile.program_name, " (sorters) ", kVersion});
    for (std::string_view line : kLicence) {
        written = written && write_line({line});
    }
    return written ? 0 : output_failed(profile);
}

}  // namespace

int run_command_line(const SortProfile& profile, int argc, char** argv) {
    // No argument is the plain dialogue, with nothing parsed: a run as it always was.
    if (argc < 2) {
        return run_dialogue(profile, Steps::untraced);
    }
    switch (parse(profile, argc, argv)) {
        case Request::dialogue:
            return run_dialogue(profile, Steps::untraced);
        case Request::trace:
            return run_dialogue(profile, Steps::traced);
        case Request::help:
            return write_help(profile);
        case Request::version:
            return write_version(profile);
        case Request::usage_error:
            break;
    }
    return 2;
}

}  // namespace sorters
