#include "dialogue/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace sorters::detail;

// A command line, the program's name left out, and what the reader must make of it: the request,
// whether the trace's lines are asked for, the page's file ("" for none), and for a usage error
// its message's three parts.
struct Case {
    std::vector<std::string> arguments;
    Request request;
    bool lines;
    std::string page;
    std::string before;
    std::string argument;
    std::string after;
};

constexpr Request kDialogue = Request::dialogue;
constexpr Request kHelp = Request::help;
constexpr Request kVersion = Request::version;
constexpr Request kError = Request::usage_error;

// GNU getopt's ends of four messages.
constexpr const char* kTwoOptions = "' is ambiguous; possibilities: '--trace' '--trace-page'";
constexpr const char* kAllOptions =
    "' is ambiguous; possibilities: '--help' '--trace' '--trace-page' '--version'";
constexpr const char* kNeedsFile = "' requires an argument";
constexpr const char* kNoArgument = "' doesn't allow an argument";
// The end of the message for --trace-page with the empty name.
constexpr const char* kEmptyFile = "' requires a non-empty file name";

const std::vector<Case> kCases = {
    {{}, kDialogue, false, "", "", "", ""},
    {{"--help"}, kHelp, false, "", "", "", ""},
    {{"--version"}, kVersion, false, "", "", "", ""},
    {{"--trace"}, kDialogue, true, "", "", "", ""},
    {{"--trace", "--trace"}, kDialogue, true, "", "", "", ""},
    {{"--h"}, kHelp, false, "", "", "", ""},
    {{"--trace", "--vers"}, kVersion, false, "", "", "", ""},
    {{"--trace", "--help"}, kHelp, false, "", "", "", ""},
    {{"--help", "--version"}, kHelp, false, "", "", "", ""},
    {{"--version", "--help"}, kVersion, false, "", "", "", ""},
    // Options stand anywhere among the operands, and win over them.
    {{"extra", "--version"}, kVersion, false, "", "", "", ""},
    {{"--help", "extra"}, kHelp, false, "", "", "", ""},
    // The page's file: the option's next argument or what follows "=", the last one given.
    {{"--trace-page", "p.html"}, kDialogue, false, "p.html", "", "", ""},
    {{"--trace-page=p.html", "--trace"}, kDialogue, true, "p.html", "", "", ""},
    {{"--trace-p", "--help"}, kDialogue, false, "--help", "", "", ""},
    {{"--trace-page=a", "--trace-page", "b"}, kDialogue, false, "b", "", "", ""},
    // No file has the empty name, wherever it stands.
    {{"--trace-page="}, kError, false, "", "option '--", "trace-page", kEmptyFile},
    {{"--trace-page", ""}, kError, false, "", "option '--", "trace-page", kEmptyFile},
    {{"--trace-page=a", "--trace-p=", "--help"},
     kError,
     false,
     "",
     "option '--",
     "trace-page",
     kEmptyFile},
    {{"--help", "--trace-page="}, kHelp, false, "", "", "", ""},
    {{"--trace-page", "p.html", "--version"}, kVersion, false, "", "", "", ""},
    {{"--bogus"}, kError, false, "", "unrecognized option '", "--bogus", "'"},
    {{"--bogus=1"}, kError, false, "", "unrecognized option '", "--bogus=1", "'"},
    {{"--bogus", "--help"}, kError, false, "", "unrecognized option '", "--bogus", "'"},
    {{"--tracer"}, kError, false, "", "unrecognized option '", "--tracer", "'"},
    {{"--tr"}, kError, false, "", "option '", "--tr", kTwoOptions},
    {{"--t=1"}, kError, false, "", "option '", "--t=1", kTwoOptions},
    {{"--=x"}, kError, false, "", "option '", "--=x", kAllOptions},
    {{"--help=yes"}, kError, false, "", "option '--", "help", kNoArgument},
    {{"--h=1"}, kError, false, "", "option '--", "help", kNoArgument},
    {{"--trace="}, kError, false, "", "option '--", "trace", kNoArgument},
    {{"--trace-page"}, kError, false, "", "option '--", "trace-page", kNeedsFile},
    {{"--trace", "--trace-pag"}, kError, false, "", "option '--", "trace-page", kNeedsFile},
    {{"-h"}, kError, false, "", "invalid option -- '", "h", "'"},
    {{"-trace"}, kError, false, "", "invalid option -- '", "t", "'"},
    {{"--trace", "-x"}, kError, false, "", "invalid option -- '", "x", "'"},
    {{"-"}, kError, false, "", "extra operand '", "-", "'"},
    {{"--"}, kDialogue, false, "", "", "", ""},
    {{"--trace", "--"}, kDialogue, true, "", "", "", ""},
    {{"--", "--help"}, kError, false, "", "extra operand '", "--help", "'"},
    {{"a", "--", "b"}, kError, false, "", "extra operand '", "a", "'"},
    {{"--trace", "a", "b"}, kError, false, "", "extra operand '", "a", "'"},
    {{"--trace-page", "p.html", "q.html"}, kError, false, "", "extra operand '", "q.html", "'"},
    // An operand is reported only once every option is read.
    {{"a", "--bogus"}, kError, false, "", "unrecognized option '", "--bogus", "'"},
    {{"x", "--trace"}, kError, false, "", "extra operand '", "x", "'"},
};

// Reads every case's command line, from a copy of its own since getopt_long may reorder it.
void expect_every_case_read() {
    for (const Case& line : kCases) {
        std::vector<std::string> copy = line.arguments;
        copy.insert(copy.begin(), "p");
        std::vector<char*> argv;
        argv.reserve(copy.size() + 1);
        for (std::string& argument : copy) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const Parsed got = parse_options(static_cast<int>(copy.size()), argv.data());
        const std::string where = ::testing::PrintToString(line.arguments);
        EXPECT_EQ(got.request, line.request) << where;
        EXPECT_EQ(got.trace.lines, line.lines) << where;
        EXPECT_EQ(got.trace.page_file == nullptr ? "" : got.trace.page_file, line.page) << where;
        EXPECT_EQ(got.before, line.before) << where;
        EXPECT_EQ(got.argument, line.argument) << where;
        EXPECT_EQ(got.after, line.after) << where;
    }
}

// Sets or removes POSIXLY_CORRECT.
void set_posixly_correct(bool set) {
#if defined(_WIN32)
    _putenv_s("POSIXLY_CORRECT", set ? "1" : "");
#else
    if (set) {
        setenv("POSIXLY_CORRECT", "1", 1);
    } else {
        unsetenv("POSIXLY_CORRECT");
    }
#endif
}

TEST(Options, EveryKindOfCommandLine) {
    set_posixly_correct(false);
    expect_every_case_read();
}

// getopt_long alone would stop at the first operand under POSIXLY_CORRECT, so that
// `x --help` would be an operand and no help.
TEST(Options, TheEnvironmentChangesNothing) {
    set_posixly_correct(true);
    expect_every_case_read();
    set_posixly_correct(false);
}

}  // namespace
