#include "dialogue/command_line.h"

#include <initializer_list>
#include <string_view>

#include "console/console.h"
#include "dialogue/dialogue.h"
#include "dialogue/options.h"

namespace sorters {

namespace {

using detail::kOptions;
using detail::Option;
using detail::Request;

// What --version writes after its first line: the licence.
constexpr std::string_view kLicence[] = {
    "Copyright (c) 2026 The sorters developers",
    "MIT License: free to use, copy, change and share; there is NO WARRANTY.",
};

// The project's version, from CMakeLists.txt's project().
constexpr std::string_view kVersion = SORTERS_VERSION;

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
        return run_dialogue(profile, TraceMode{});
    }
    const detail::Parsed parsed = detail::parse_options(argc, argv);
    switch (parsed.request) {
        case Request::dialogue:
            return run_dialogue(profile, parsed.trace);
        case Request::help:
            return write_help(profile);
        case Request::version:
            return write_version(profile);
        case Request::usage_error:
            break;
    }
    report_error({profile.program_name, ": ", parsed.before, parsed.argument, parsed.after});
    report_error({"Try '", profile.program_name, " --help' for more information."});
    return 2;
}

}  // namespace sorters
