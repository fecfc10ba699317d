#include "console/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_forms.h"
#include "console/number_reader.h"
#include "console/number_text.h"
#include "machine/target.h"
#include "tests/each_target.h"

namespace {

using namespace sorters;
using namespace sorters::detail;

std::string to_chars_text(std::int64_t number) {
    char digits[24];
    return {digits, std::to_chars(digits, digits + sizeof digits, number).ptr};
}

// Every edge of the digit count and of the two-digit steps, both signs, and the extremes.
std::vector<int> edge_numbers() {
    std::vector<int> numbers{0, INT_MAX, INT_MIN, INT_MIN + 1};
    for (std::int64_t power = 1; power <= INT_MAX; power *= 10) {
        for (const std::int64_t near : {power - 1, power, power + 1, 2 * power, 9 * power}) {
            if (near <= INT_MAX) {
                numbers.push_back(static_cast<int>(near));
                numbers.push_back(static_cast<int>(-near));
            }
        }
    }
    for (int width = 0; width < 32; ++width) {
        const auto power =
            static_cast<int>(std::min<std::int64_t>(std::int64_t{1} << width, INT_MAX));
        numbers.insert(numbers.end(), {power - 1, power, -power});
    }
    return numbers;
}

// The edge numbers and then `count` random ones.
std::vector<int> edge_and_random_numbers(int count) {
    std::vector<int> numbers = edge_numbers();
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX);
    for (int k = 0; k < count; ++k) {
        numbers.push_back(any(random));
    }
    return numbers;
}

TEST(FormatInt, WritesWhatToCharsWrites) {
    for (const int number : edge_and_random_numbers(100000)) {
        char text[kLongestFormatted + 1];
        char* end = format_int(text, number);
        ASSERT_EQ(std::string(text, end), to_chars_text(number));
    }
}

// Each target's format_eight, over every edge number in every one of the eight positions and over
// random ones, against std::to_chars.
TEST(FormatEight, EveryTargetWritesWhatToCharsWrites) {
    // The edge numbers shifted by 0 to 7 places, so that each falls in every lane, then random
    // ones.
    std::vector<int> numbers;
    const std::vector<int> edges = edge_numbers();
    for (std::size_t shift = 0; shift < 8; ++shift) {
        numbers.insert(numbers.end(), shift, 0);
        numbers.insert(numbers.end(), edges.begin(), edges.end());
    }
    const std::vector<int> random = edge_and_random_numbers(100000);
    numbers.insert(numbers.end(), random.begin(), random.end());
    numbers.resize(numbers.size() / 8 * 8);
    std::string expected;
    for (const int number : numbers) {
        expected += to_chars_text(number) + ",";
    }
    on_each_target(targets_with_own_forms(console_forms_for), [&](Target target) {
        std::string text(numbers.size() * (kLongestFormatted + 1) + kEightFormattedBytes, '\0');
        char* out = text.data();
        for (std::size_t k = 0; k < numbers.size(); k += 8) {
            out = console_forms().format_eight(out, &numbers[k]);
        }
        text.resize(static_cast<std::size_t>(out - text.data()));
        EXPECT_EQ(text, expected) << target_name(target);
    });
}

#if !defined(_WIN32)

// The line print_array writes of numbers: their std::to_chars texts joined by ",", and a newline.
std::string joined_line(const std::vector<int>& numbers) {
    std::string line;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        line += to_chars_text(numbers[k]) + (k + 1 < numbers.size() ? "," : "\n");
    }
    return line;
}

// A console attached to a silent, empty input and to a temporary file whose text the test reads.
// POSIX only: a Windows console writes its descriptors in text mode, and the file calls differ.
class ConsoleOutput : public testing::Test {
  protected:
    void SetUp() override {
        input_ = std::tmpfile();
        output_ = std::tmpfile();
        ASSERT_NE(input_, nullptr);
        ASSERT_NE(output_, nullptr);
        console_attach(fileno(input_), fileno(output_));
    }

    void TearDown() override {
        console_attach(0, 1);
        std::fclose(input_);
        std::fclose(output_);
    }

    // Empties the output and starts the console afresh on the same files.
    void restart() {
        ASSERT_EQ(ftruncate(fileno(output_), 0), 0);
        ASSERT_EQ(lseek(fileno(output_), 0, SEEK_SET), 0);
        console_attach(fileno(input_), fileno(output_));
    }

    // Makes text the whole input and starts the console afresh at its beginning.
    void feed(const std::string& text) {
        ASSERT_EQ(ftruncate(fileno(input_), 0), 0);
        ASSERT_EQ(pwrite(fileno(input_), text.data(), text.size(), 0),
                  static_cast<ssize_t>(text.size()));
        ASSERT_EQ(lseek(fileno(input_), 0, SEEK_SET), 0);
        restart();
    }

    std::string written() {
        std::string text(static_cast<std::size_t>(lseek(fileno(output_), 0, SEEK_END)), '\0');
        EXPECT_EQ(pread(fileno(output_), text.data(), text.size(), 0),
                  static_cast<ssize_t>(text.size()));
        return text;
    }

  private:
    std::FILE* input_ = nullptr;
    std::FILE* output_ = nullptr;
};

TEST_F(ConsoleOutput, NumbersJoinedAsToCharsJoinsThem) {
    // Long enough to cross the buffer's end many times, inside a number and at a separator.
    const std::vector<int> numbers = edge_and_random_numbers(20000);
    const std::string expected = joined_line(numbers);
    ASSERT_EQ(write_numbers(numbers.data(), static_cast<std::int64_t>(numbers.size())),
              WriteResult::written);
    ASSERT_EQ(end_line(), WriteResult::written);
    EXPECT_EQ(written(), expected);
}

TEST_F(ConsoleOutput, OneNumberHasNoSeparator) {
    const int number = -7;
    ASSERT_EQ(write_numbers(&number, 1), WriteResult::written);
    ASSERT_EQ(end_line(), WriteResult::written);
    EXPECT_EQ(written(), "-7\n");
}

TEST_F(ConsoleOutput, NumbersJoinedAsToCharsJoinsThemAroundRunsOfOneNumber) {
    // Runs on both sides of the length that is copied, at the start, between other numbers, at
    // the end (whose last number has no separator), of every digit count and sign, and one that
    // fills the buffer many times over; each list on every target's formatter.
    std::vector<std::vector<int>> lists;
    for (const int length : {7, 8, 9, 31, 32, 33, 40, 64, 65, 1000}) {
        for (const int value : {0, -1, 7, 42, -999, 123456789, INT_MAX, INT_MIN}) {
            std::vector<int> run(static_cast<std::size_t>(length), value);
            lists.push_back(run);
            std::vector<int> between = {1, 2, 3};
            between.insert(between.end(), run.begin(), run.end());
            between.insert(between.end(), {4, 5, 6, 7, 8, 9, 10, 11, 12});
            lists.push_back(between);
            std::vector<int> at_end = {-5, 5, -5};
            at_end.insert(at_end.end(), run.begin(), run.end());
            lists.push_back(at_end);
        }
    }
    std::vector<int> long_runs;
    for (const int value : {INT_MIN, 0, 12, INT_MIN}) {
        long_runs.insert(long_runs.end(), 100003, value);
        long_runs.push_back(value + 1);
    }
    lists.push_back(long_runs);
    on_each_target(targets_with_own_forms(console_forms_for), [&](Target target) {
        for (const std::vector<int>& numbers : lists) {
            restart();
            const std::string expected = joined_line(numbers);
            ASSERT_EQ(write_numbers(numbers.data(), static_cast<std::int64_t>(numbers.size())),
                      WriteResult::written);
            ASSERT_EQ(end_line(), WriteResult::written);
            ASSERT_EQ(written(), expected)
                << target_name(target) << ", " << numbers.size() << " numbers from " << numbers[0];
        }
    });
}

TEST_F(ConsoleOutput, PromptNumbersCarryIntoNewDigits) {
    // first number -> how many prompts: each run crosses a carry that lengthens the number, or
    // hundreds whose upper digits carry, with the input empty (the prompts after the failed
    // first read, in one run) and holding a number for each (read one or many at a time).
    const std::vector<std::pair<std::int64_t, std::int64_t>> runs = {
        {0, 12},     {1, 10},        {95, 10},          {998, 3},        {99999, 2},
        {0, 1234},   {1, 250},       {199, 205},        {9899, 300},     {1290, 1020},
        {99990, 30}, {999999998, 3}, {2147483547, 101}, {2147483640, 8},
    };
    on_each_target(targets_with_own_forms(console_forms_for), [&](Target target) {
        for (const auto& [first, count] : runs) {
            std::string expected;
            std::string numbers;
            for (std::int64_t k = 0; k < count; ++k) {
                expected += "arr[" + to_chars_text(first + k) + "] = ";
                numbers += k % 7 == 0 ? "-3\n" : "7 ";
            }
            for (const bool empty : {true, false}) {
                feed(empty ? "" : numbers);
                std::vector<int> slots(static_cast<std::size_t>(count), 0x5a5a5a5a);
                ASSERT_EQ(read_elements(slots.data(), count, first, "arr[", "] = "),
                          WriteResult::written);
                ASSERT_EQ(end_line(), WriteResult::written);
                EXPECT_EQ(written(), expected + "\n")
                    << target_name(target) << " from " << first << (empty ? ", no input" : "");
                if (empty) {
                    // No read may store anything.
                    EXPECT_TRUE(std::all_of(slots.begin(), slots.end(),
                                            [](int slot) { return slot == 0x5a5a5a5a; }));
                }
            }
        }
    });
}

// The tokens that leave the common path, or sit at its edges: signs alone or doubled, the
// extremes and one past them, leading zeros up to and past the longest common token, digits run
// into other bytes, bytes that are neither blank nor digit.
constexpr std::string_view kOddTokens[] = {
    "-",
    "+",
    "+-1",
    "--2",
    "-+3",
    "-0",
    "+0",
    "+17",
    "2147483647",
    "-2147483648",
    "2147483648",
    "-2147483649",
    "4294967296",
    "9999999999",
    "2199999999",
    "2200000000",
    "-2200000000",
    "00000000001",
    "-0000000001",
    "000000000012",
    "0000000000000000000042",
    "99999999999",
    "12abc",
    "12-3",
    "1+2",
    "x",
    "\xff",
    std::string_view("\0", 1),
    ",",
    "0x1F",
    "7.5",
    "1e3",
    "4300000000",
    "00000000000000017",
    "-0000000000000018",
    "000000000000000019",
};

// Stands in a slot before the reads, so that a read that stores nothing shows.
constexpr int kUntouched = 0x5a5a5a5a;

// What std::istringstream >> int leaves in `count` slots read one after the other from text,
// kUntouched in those a failed stream no longer stores into.
std::vector<int> stream_reads(const std::string& text, std::size_t count) {
    std::istringstream stream(text);
    std::vector<int> slots(count, kUntouched);
    for (int& slot : slots) {
        stream >> slot;
    }
    return slots;
}

// Common tokens and blanks that fill exactly `bytes` bytes: a mix of lengths and signs, so that
// the token after them starts at that offset of a 64-byte block.
std::string filler(std::size_t bytes, std::mt19937& random) {
    static const char* const kCommon[] = {
        "7", "-3", "+5", "42", "-1234567", "2147483647", "-2147483648", "0", "123456789", "-99"};
    std::string text;
    while (text.size() < bytes) {
        const std::size_t room = bytes - text.size();
        const std::string token = kCommon[random() % std::size(kCommon)];
        if (token.size() + 1 <= room) {
            text += token + " \n\t"[random() % 3];
        } else {
            text += ' ';
        }
    }
    return text;
}

// Every odd token at every offset of the first three 64-byte blocks, followed by common tokens,
// by white space that the input ends in, or by the end of input inside the token: each element
// reader stores what the stream stores, and nothing once it has failed.
TEST_F(ConsoleOutput, ElementReadsMatchTheStreamAroundEveryOddToken) {
    constexpr std::size_t kThreeBlocks = std::size_t{3} * 64;
    std::mt19937 random(20261226);
    const char* const kAfter[] = {" 11 -22 +33 44444 -5 ", "\n", ""};
    on_each_target(targets_with_own_forms(console_forms_for), [&](Target target) {
        for (const std::string_view odd : kOddTokens) {
            for (std::size_t offset = 0; offset < kThreeBlocks; ++offset) {
                for (const char* after : kAfter) {
                    const std::string text = filler(offset, random) + std::string(odd) + after;
                    // Enough slots to read every token and to see reads after a failure.
                    const std::size_t count = offset / 2 + 10;
                    const std::vector<int> expected = stream_reads(text, count);
                    feed(text);
                    std::vector<int> slots(count, kUntouched);
                    ASSERT_EQ(read_elements(slots.data(), static_cast<std::int64_t>(count), 0,
                                            "arr[", "] = "),
                              WriteResult::written);
                    ASSERT_EQ(slots, expected) << target_name(target) << " reader, offset "
                                               << offset << ", input \"" << text << "\"";
                }
            }
        }
    });
}

// Long runs of common tokens of every length, across many 64-byte blocks and many calls of a
// many-token reader, with the input ending after the last token or inside it.
TEST_F(ConsoleOutput, ElementReadsMatchTheStreamOnLongCommonInput) {
    std::vector<std::string> texts;
    for (const bool ends_inside : {false, true}) {
        std::string text;
        for (const int number : edge_and_random_numbers(3000)) {
            text += to_chars_text(number) + (number % 3 == 0 ? "\n" : " ");
        }
        if (ends_inside) {
            text.pop_back();
        }
        texts.push_back(text);
    }
    on_each_target(targets_with_own_forms(console_forms_for), [&](Target target) {
        for (const std::string& text : texts) {
            const std::size_t count = edge_numbers().size() + 3000 + 2;
            const std::vector<int> expected = stream_reads(text, count);
            feed(text);
            std::vector<int> slots(count, kUntouched);
            ASSERT_EQ(
                read_elements(slots.data(), static_cast<std::int64_t>(count), 0, "arr[", "] = "),
                WriteResult::written);
            EXPECT_EQ(slots, expected) << target_name(target) << " reader";
        }
    });
}

#endif

}  // namespace
