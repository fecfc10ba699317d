// The same console through the standard streams: std::cin tied to std::cout, formatted extraction
// and insertion, std::endl. It is the plain form the buffered console must match byte for byte;
// tests and benchmarks link it in place of the buffered console.

#include <cerrno>
#include <cstring>
#include <iostream>

#include "console/console.h"

namespace sorters {

namespace {

// Where the writes go: std::cout, or std::cerr while diverted.
std::ostream* output = &std::cout;

// The outcome of a stream operation on std::cout.
WriteResult written(const std::ostream& out) {
    return out ? WriteResult::written : WriteResult::output_dead;
}

}  // namespace

ReadResult read_int(int& value) {
    // The flush the tie would make anyway, made first so that its failure is seen: a prompt that
    // could not be shown is not waited on, and the read fails as the buffered console's does.
    if (!std::cout.flush()) {
        std::cin.setstate(std::ios::failbit);
        return ReadResult::failed;
    }
    return std::cin >> value ? ReadResult::number : ReadResult::failed;
}

WriteResult read_elements(int* slots, std::int64_t count, std::int64_t first_number,
                          std::string_view before, std::string_view after) {
    for (std::int64_t k = 0; k < count; ++k) {
        if (!(std::cout << before << first_number + k << after)) {
            return WriteResult::output_dead;
        }
        // As in the buffered console: a failed read stores as the stream says, and goes unjudged.
        static_cast<void>(read_int(slots[k]));
    }
    return WriteResult::written;
}

WriteResult write_text(std::string_view text) {
    return written(*output << text);
}

WriteResult write_numbers(const int* numbers, std::int64_t count) {
    for (std::int64_t k = 0; k + 1 < count; ++k) {
        *output << numbers[k] << ',';
    }
    return written(*output << numbers[count - 1]);
}

WriteResult end_line() {
    return written(*output << std::endl);
}

void divert_output() {
    output = &std::cerr;
}

void restore_output() {
    output = &std::cout;
}

std::string_view output_error_text() {
    return std::strerror(errno);
}

void report_error(std::initializer_list<std::string_view> message) {
    for (std::string_view part : message) {
        std::cerr << part;
    }
    std::cerr << std::endl;
}

void console_attach([[maybe_unused]] int input_fd, [[maybe_unused]] int output_fd) {}

}  // namespace sorters
