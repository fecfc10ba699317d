// Feeds arbitrary bytes to the console, through real descriptors and small buffers (16 bytes, or
// 100 for whole 64-byte blocks of the vector reader) so that refills fall inside tokens. Holds
// every value and every failure of its reader, alone and in the element loop, to what
// std::istringstream >> int gives on the same bytes, and the text its writer makes of the same
// bytes taken as ints to std::to_chars, prompts included.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"

namespace {

using sorters::console_attach;
using sorters::end_line;
using sorters::read_elements;
using sorters::read_int;
using sorters::ReadResult;
using sorters::write_numbers;
using sorters::WriteResult;

// Whether a write left standard output alive.
bool alive(WriteResult result) {
    return result == WriteResult::written;
}

// Stands in a slot that a read must leave alone, so that "stored nothing" shows.
constexpr int kUnset = 0x1badf00d;

// The most prompts one input writes: enough to carry the number across a few tens.
constexpr std::int64_t kMostPrompts = 40;

int new_file(const char* name) {
    const int fd = memfd_create(name, 0);
    if (fd < 0) {
        std::abort();
    }
    return fd;
}

void mismatch(int read, bool expected_ok, int expected, bool actual_ok, int actual) {
    std::fprintf(stderr, "read %d: stream %s %d, console %s %d\n", read,
                 expected_ok ? "ok" : "failed", expected, actual_ok ? "ok" : "failed", actual);
    std::abort();
}

// Makes fd an empty file whose next read or write is at its start.
void rewind_empty(int fd) {
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        std::abort();
    }
}

// What the console wrote to fd.
std::string written(int fd) {
    std::string text(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
    if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        std::abort();
    }
    return text;
}

void append_number(std::string& text, std::int64_t number) {
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// Reads every int of data and one more after the stream failed, which must store nothing.
void hold_reader(const std::uint8_t* data, std::size_t size) {
    std::istringstream reference(std::string(reinterpret_cast<const char*>(data), size));
    int failures = 0;
    for (int read = 0; failures < 2; ++read) {
        int expected = kUnset;
        int actual = kUnset;
        const bool expected_ok = static_cast<bool>(reference >> expected);
        const bool actual_ok = read_int(actual) == ReadResult::number;
        if (expected_ok != actual_ok || expected != actual) {
            mismatch(read, expected_ok, expected, actual_ok, actual);
        }
        failures += expected_ok ? 0 : 1;
    }
}

// The text of the prompts numbered first to first + count - 1.
std::string prompts_text(std::int64_t first, std::int64_t count) {
    std::string text;
    for (std::int64_t k = 0; k < count; ++k) {
        text += "arr[";
        append_number(text, first + k);
        text += "] = ";
    }
    return text;
}

// Reads data's ints again, through the element loop with its prompts, until two reads after the
// stream failed, and holds every slot to what the stream's reads leave in it and the text to the
// prompts. Requires the console attached to data from its start.
void hold_element_reads(int output, const std::uint8_t* data, std::size_t size) {
    std::istringstream reference(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<int> expected;
    for (int failures = 0; failures < 2;) {
        int value = kUnset;
        failures += static_cast<bool>(reference >> value) ? 0 : 1;
        expected.push_back(value);
    }
    const auto count = static_cast<std::int64_t>(expected.size());
    std::vector<int> slots(expected.size(), kUnset);
    rewind_empty(output);
    const bool ok =
        alive(read_elements(slots.data(), count, 0, "arr[", "] = ")) && alive(end_line());
    const std::string actual = written(output);
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (slots[k] != expected[k]) {
            std::fprintf(stderr, "element %zu: stream %d, console %d\n", k, expected[k], slots[k]);
            std::abort();
        }
    }
    if (!ok || actual != prompts_text(0, count) + "\n") {
        std::fprintf(stderr, "element prompts written %s\n", actual.c_str());
        std::abort();
    }
}

// Writes prompts numbered from the first word of data, then data's words as ints, each repeated
// as its top bits say, and compares the text with the same made by std::to_chars. Requires the
// input to have failed, so that the prompts' reads store nothing.
void hold_writer(int output, const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(int)) {
        return;
    }
    std::vector<int> words(size / sizeof(int));
    std::memcpy(words.data(), data, words.size() * sizeof(int));
    // Each word 1 to 64 times, as its top six bits say: runs on both sides of the length that the
    // writer copies.
    std::vector<int> numbers;
    for (const int word : words) {
        numbers.insert(numbers.end(), 1 + (static_cast<unsigned>(word) >> 26), word);
    }
    const std::int64_t first_number = numbers[0] & 0x7fffffff;
    const std::int64_t prompts = std::min<std::int64_t>(kMostPrompts, numbers[0] & 0xff) + 1;
    std::vector<int> slots(static_cast<std::size_t>(prompts), kUnset);
    std::string expected = prompts_text(first_number, prompts);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        append_number(expected, numbers[k]);
        expected += k + 1 < numbers.size() ? "," : "\n";
    }
    rewind_empty(output);
    const bool ok =
        alive(read_elements(slots.data(), prompts, first_number, "arr[", "] = ")) &&
        alive(write_numbers(numbers.data(), static_cast<std::int64_t>(numbers.size()))) &&
        alive(end_line());
    const std::string actual = written(output);
    if (!ok || actual != expected) {
        std::fprintf(stderr, "written %s\nexpected %s\n", actual.c_str(), expected.c_str());
        std::abort();
    }
    for (const int slot : slots) {
        if (slot != kUnset) {
            std::fprintf(stderr, "a read after the input failed stored %d\n", slot);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int input = new_file("fuzz-input");
    static const int output = new_file("fuzz-output");
    rewind_empty(input);
    if (pwrite(input, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    console_attach(input, output);
    hold_reader(data, size);
    if (lseek(input, 0, SEEK_SET) != 0) {
        std::abort();
    }
    console_attach(input, output);
    hold_element_reads(output, data, size);
    hold_writer(output, data, size);
    return 0;
}
