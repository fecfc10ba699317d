// The same console through the standard streams: std::cin tied to std::cout, formatted extraction
// and insertion, std::endl. It is the plain form the buffered console must match byte for byte;
// tests and benchmarks link it in place of console.cpp.

#include <cerrno>
#include <cstring>
#include <iostream>

#include "dialogue/console.h"

bool read_int(int& value) {
    // The flush the tie would make anyway, made first so that its failure is seen: a prompt that
    // could not be shown is not waited on, and the read fails as the buffered console's does.
    if (!std::cout.flush()) {
        std::cin.setstate(std::ios::failbit);
        return false;
    }
    return static_cast<bool>(std::cin >> value);
}

bool read_elements(int* slots, std::int64_t count, std::int64_t first_number,
                   std::string_view before, std::string_view after) {
    for (std::int64_t k = 0; k < count; ++k) {
        if (!(std::cout << before << first_number + k << after)) {
            return false;
        }
        // As in the buffered console: a failed read stores as the stream says, and goes unjudged.
        static_cast<void>(read_int(slots[k]));
    }
    return true;
}

bool write_text(std::string_view text) {
    return static_cast<bool>(std::cout << text);
}

bool write_numbers(const int* numbers, std::int64_t count) {
    for (std::int64_t k = 0; k + 1 < count; ++k) {
        std::cout << numbers[k] << ',';
    }
    return static_cast<bool>(std::cout << numbers[count - 1]);
}

bool end_line() {
    return static_cast<bool>(std::cout << std::endl);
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
