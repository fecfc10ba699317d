#include "dialogue/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dialogue/number_text.h"
#include "machine/cpu.h"
#include "machine/features.h"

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

// Each path of format_eight, over every edge number in every one of the eight positions and over
// random ones, against std::to_chars.
TEST(FormatEight, EveryPathWritesWhatToCharsWrites) {
    struct Path {
        const char* name;
        char* (*format_eight)(char*, const int*);
        bool runs_here;
    };
    const Path paths[] = {
        {"scalar", format_eight_scalar, true},
#if SORTERS_HAVE_AVX2
        {"avx2", format_eight_avx2, cpu_has_avx2()},
#endif
    };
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
    for (const Path& path : paths) {
        if (!path.runs_here) {
            std::printf("%s: not on this machine\n", path.name);
            continue;
        }
        std::string text(numbers.size() * (kLongestFormatted + 1) + kEightFormattedBytes, '\0');
        char* out = text.data();
        for (std::size_t k = 0; k < numbers.size(); k += 8) {
            out = path.format_eight(out, &numbers[k]);
        }
        text.resize(static_cast<std::size_t>(out - text.data()));
        EXPECT_EQ(text, expected) << path.name;
    }
}

#if !defined(_WIN32)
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
    std::string expected;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        expected += to_chars_text(numbers[k]) + (k + 1 < numbers.size() ? "," : "\n");
    }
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

TEST_F(ConsoleOutput, PromptNumbersCarryIntoNewDigits) {
    // first number -> how many prompts: each run crosses a carry that lengthens the number.
    const std::vector<std::pair<std::int64_t, std::int64_t>> runs = {
        {0, 12}, {1, 10}, {95, 10}, {998, 3}, {99999, 2}, {999999998, 3}, {2147483640, 8},
    };
    for (const auto& [first, count] : runs) {
        restart();
        std::vector<int> slots(static_cast<std::size_t>(count), 0x5a5a5a5a);
        std::string expected;
        for (std::int64_t k = 0; k < count; ++k) {
            expected += "arr[" + to_chars_text(first + k) + "] = ";
        }
        ASSERT_EQ(read_elements(slots.data(), count, first, "arr[", "] = "), WriteResult::written);
        ASSERT_EQ(end_line(), WriteResult::written);
        EXPECT_EQ(written(), expected + "\n") << "from " << first;
        // The input is empty: no read may store anything.
        EXPECT_EQ(slots, std::vector<int>(slots.size(), 0x5a5a5a5a));
    }
}

#endif

}  // namespace
