// Feeds arbitrary bytes to the console's reader, through a real descriptor and 16-byte buffers so
// that refills fall inside tokens, and holds every value and every failure to what
// std::istringstream >> int gives on the same bytes.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "dialogue/console.h"

namespace {

// Stands in a slot that a read must leave alone, so that "stored nothing" shows.
constexpr int kUnset = 0x1badf00d;

void mismatch(int read, bool expected_ok, int expected, bool actual_ok, int actual) {
    std::fprintf(stderr, "read %d: stream %s %d, console %s %d\n", read,
                 expected_ok ? "ok" : "failed", expected, actual_ok ? "ok" : "failed", actual);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int input = memfd_create("fuzz-input", 0);
    if (input < 0 || ftruncate(input, 0) != 0 ||
        pwrite(input, data, size, 0) != static_cast<ssize_t>(size) ||
        lseek(input, 0, SEEK_SET) != 0) {
        std::abort();
    }
    console_attach(input, -1);

    std::istringstream reference(std::string(reinterpret_cast<const char*>(data), size));
    // Every read until the stream has failed, and one more after that, which must store nothing.
    int failures = 0;
    for (int read = 0; failures < 2; ++read) {
        int expected = kUnset;
        int actual = kUnset;
        const bool expected_ok = static_cast<bool>(reference >> expected);
        const bool actual_ok = read_int(actual);
        if (expected_ok != actual_ok || expected != actual) {
            mismatch(read, expected_ok, expected, actual_ok, actual);
        }
        failures += expected_ok ? 0 : 1;
    }
    return 0;
}
