// Times the element reads alone, as the dialogue makes them (a prompt, then one int, per element),
// on each reader path the machine has: the paths read the same text in alternating rounds, and the
// report gives each path's median time and the median of its per-round ratio to the first path.
// Then the echo of the numbers read, the same write_numbers the dialogue makes, and its median
// time: to compare two builds, run their console_phase one after the other, a few times each.
// Standard output goes to /dev/null. A benchmark only; nothing here asserts a time.
//
// Usage: console_phase [rounds [count]]: 7 rounds of 10^7 random ints by default, written one a
// line as bench/run.py writes them.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_forms.h"
#include "machine/target.h"
#include "tests/each_target.h"

namespace {

using namespace sorters;

// A target whose element reader is timed, and its times.
struct Path {
    Target target;
    std::vector<double> seconds;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A temporary file holding `count` random ints, one a line.
std::FILE* random_input(std::int64_t count) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        std::perror("tmpfile");
        std::exit(1);
    }
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> any(INT32_MIN, INT32_MAX);
    std::string text;
    char digits[16];
    for (std::int64_t k = 0; k < count; ++k) {
        text.append(digits, std::to_chars(digits, digits + sizeof digits, any(random)).ptr);
        text += '\n';
    }
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
        std::perror("fwrite");
        std::exit(1);
    }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    const std::int64_t count = argc > 2 ? std::atoll(argv[2]) : 10000000;
    std::FILE* input = random_input(count);
    const int output = open("/dev/null", O_WRONLY);
    std::vector<Path> paths;
    for (const Target target : targets_with_own_forms(detail::console_forms_for)) {
        paths.push_back({target, {}});
    }
    const Target best = current_target();
    std::vector<int> slots(static_cast<std::size_t>(count));
    for (int round = 0; round < rounds; ++round) {
        for (Path& path : paths) {
            force_target(path.target);
            lseek(fileno(input), 0, SEEK_SET);
            console_attach(fileno(input), output);
            const auto start = std::chrono::steady_clock::now();
            if (read_elements(slots.data(), count, 0, "arr[", "] = ") != WriteResult::written ||
                end_line() != WriteResult::written) {
                std::fprintf(stderr, "the writes to /dev/null failed\n");
                return 1;
            }
            const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
            path.seconds.push_back(taken.count());
        }
    }
    // The echo on the target the programs take.
    force_target(best);
    std::vector<double> echoes;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (write_numbers(slots.data(), count) != WriteResult::written ||
            end_line() != WriteResult::written) {
            std::fprintf(stderr, "the writes to /dev/null failed\n");
            return 1;
        }
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        echoes.push_back(taken.count());
    }
    std::printf("element reads of %lld random ints, %d rounds\n", static_cast<long long>(count),
                rounds);
    for (const Path& path : paths) {
        std::vector<double> ratios;
        for (std::size_t k = 0; k < path.seconds.size(); ++k) {
            ratios.push_back(path.seconds[k] / paths[0].seconds[k]);
        }
        std::printf("  %-8s %8.1f ms  %.3f x %s\n", target_name(path.target),
                    1e3 * median(path.seconds), median(ratios), target_name(paths[0].target));
    }
    std::printf("echo of the same ints\n  %-8s %8.1f ms\n", "echo", 1e3 * median(echoes));
    return 0;
}
