// Every one of the 2^32 ints through each path of format_eight that the machine runs, against
// std::to_chars. The ints go in chunks to a few threads; each text is made once by std::to_chars
// and compared with every path. CTest labels the test `long`.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/console_forms.h"
#include "console/number_text.h"
#include "tests/each_target.h"

namespace {

using namespace sorters;
using namespace sorters::detail;

using FormatEight = char* (*)(char*, const int*);

// Ints a chunk, and a batch within it whose texts are made before they are compared.
constexpr std::int64_t kChunk = std::int64_t{1} << 24;
constexpr std::int64_t kBatch = 4096;

// The int whose bit pattern is `pattern`, from 0 to 2^32 - 1.
int int_of(std::int64_t pattern) {
    return static_cast<int>(static_cast<std::uint32_t>(pattern));
}

// The forms of format_eight this machine runs, each once: the portable one, and AVX2 where the
// build and the processor have it. The threads call them unforced, so they are taken here.
std::vector<FormatEight> paths_here() {
    std::vector<FormatEight> paths;
    on_each_target(targets_with_own_forms(console_forms_for),
                   [&paths](Target) { paths.push_back(console_forms().format_eight); });
    return paths;
}

// The first of the 8 ints from bit pattern `first` whose text from format_eight differs from
// std::to_chars's, or first + 8 when none does.
std::int64_t first_differing(FormatEight format_eight, std::int64_t first) {
    int numbers[8];
    for (int k = 0; k < 8; ++k) {
        numbers[k] = int_of(first + k);
    }
    char text[kEightFormattedBytes];
    const char* end = format_eight(text, numbers);
    const char* at = text;
    for (int k = 0; k < 8; ++k) {
        char expected[kLongestFormatted + 1];
        char* expected_end = std::to_chars(expected, expected + kLongestFormatted, numbers[k]).ptr;
        *expected_end++ = ',';
        const auto length = static_cast<std::size_t>(expected_end - expected);
        if (static_cast<std::size_t>(end - at) < length || std::memcmp(at, expected, length) != 0) {
            return first + k;
        }
        at += length;
    }
    return first + 8;
}

// The first bit pattern from first to first + kChunk - 1 whose text differs on some path, or -1.
std::int64_t check_chunk(const std::vector<FormatEight>& paths, std::int64_t first) {
    std::vector<int> numbers(kBatch);
    std::vector<char> expected(kBatch * (kLongestFormatted + 1));
    std::vector<char> text(kBatch * (kLongestFormatted + 1) + kEightFormattedBytes);
    for (std::int64_t batch = first; batch < first + kChunk; batch += kBatch) {
        char* expected_end = expected.data();
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            numbers[k] = int_of(batch + static_cast<std::int64_t>(k));
            expected_end =
                std::to_chars(expected_end, expected_end + kLongestFormatted, numbers[k]).ptr;
            *expected_end++ = ',';
        }
        const auto expected_length = static_cast<std::size_t>(expected_end - expected.data());
        for (const FormatEight format_eight : paths) {
            char* end = text.data();
            for (std::size_t k = 0; k < numbers.size(); k += 8) {
                end = format_eight(end, &numbers[k]);
            }
            if (static_cast<std::size_t>(end - text.data()) == expected_length &&
                std::memcmp(text.data(), expected.data(), expected_length) == 0) {
                continue;
            }
            for (std::int64_t group = batch; group < batch + kBatch; group += 8) {
                if (const std::int64_t at = first_differing(format_eight, group); at < group + 8) {
                    return at;
                }
            }
            return batch;
        }
    }
    return -1;
}

// Every int through each path, on a few threads; the lowest bit pattern whose text differs from
// std::to_chars's on some path, or -1.
std::int64_t first_wrong_pattern(const std::vector<FormatEight>& paths) {
    constexpr std::int64_t kChunks = (std::int64_t{1} << 32) / kChunk;
    std::atomic<std::int64_t> next_chunk{0};
    std::int64_t lowest = -1;
    std::mutex lowest_guard;
    const auto work = [&] {
        for (std::int64_t chunk = next_chunk++; chunk < kChunks; chunk = next_chunk++) {
            const std::int64_t wrong = check_chunk(paths, chunk * kChunk);
            if (wrong >= 0) {
                const std::lock_guard<std::mutex> hold(lowest_guard);
                lowest = lowest < 0 ? wrong : std::min(lowest, wrong);
            }
        }
    };
    // A few threads only: CTest runs other tests beside this one.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        pool.emplace_back(work);
    }
    work();
    for (std::thread& thread : pool) {
        thread.join();
    }
    return lowest;
}

TEST(FormatEveryInt, EveryPathWritesWhatToCharsWrites) {
    const std::int64_t wrong = first_wrong_pattern(paths_here());
    EXPECT_EQ(wrong < 0 ? "none" : std::to_string(int_of(wrong)), "none")
        << "the first int whose text differs";
}

}  // namespace
