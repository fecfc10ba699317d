#include "dialogue/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace sorters::detail;

// Command lines, the program's name first, of every kind either reader tells apart.
const std::vector<std::vector<std::string>> kCommandLines = {
    {"p"},
    {"p", "--help"},
    {"p", "--version"},
    {"p", "--trace"},
    {"p", "--trace", "--trace"},
    {"p", "--h"},
    {"p", "--tr", "--vers"},
    {"p", "--trace", "--help"},
    {"p", "--help", "--version"},
    {"p", "--version", "--help"},
    {"p", "extra", "--version"},
    {"p", "--help", "extra"},
    {"p", "--bogus"},
    {"p", "--bogus=1"},
    {"p", "--bogus", "--help"},
    {"p", "--tracer"},
    {"p", "--=x"},
    {"p", "--help=yes"},
    {"p", "--h=1"},
    {"p", "--trace="},
    {"p", "-h"},
    {"p", "-trace"},
    {"p", "--trace", "-x"},
    {"p", "-"},
    {"p", "--"},
    {"p", "--", "--help"},
    {"p", "a", "--", "b"},
    {"p", "--trace", "a", "b"},
    {"p", "a", "--bogus"},
    {"p", "--trace", "--"},
};

// The reader by hand, used where the C library has no getopt_long, reads every command line as
// getopt_long does.
TEST(Options, ByHandReadsAsGetoptLong) {
    for (const auto& line : kCommandLines) {
        // Each reader gets its own copy: getopt_long may reorder the arguments.
        std::vector<std::string> first = line;
        std::vector<std::string> second = line;
        std::vector<char*> by_getopt;
        std::vector<char*> by_hand;
        for (std::size_t k = 0; k < line.size(); ++k) {
            by_getopt.push_back(first[k].data());
            by_hand.push_back(second[k].data());
        }
        by_getopt.push_back(nullptr);
        by_hand.push_back(nullptr);
        const int count = static_cast<int>(line.size());
        const Parsed want = parse_options(count, by_getopt.data());
        const Parsed got = parse_options_by_hand(count, by_hand.data());
        const std::string where = ::testing::PrintToString(line);
        EXPECT_EQ(got.request, want.request) << where;
        EXPECT_EQ(got.before, want.before) << where;
        EXPECT_EQ(got.argument, want.argument) << where;
        EXPECT_EQ(got.after, want.after) << where;
    }
}

}  // namespace
