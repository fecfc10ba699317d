// The same console through the standard streams: std::cin tied to std::cout, formatted extraction
// and insertion, std::endl. It is the plain form the buffered console must match byte for byte;
// tests and benchmarks link it in place of console.cpp.

#include <cerrno>
#include <cstring>
#include <iostream>

#include "dialogue/console.h"

bool read_int(int& value) {
    return static_cast<bool>(std::cin >> value);
}

bool write_text(std::string_view text) {
    return static_cast<bool>(std::cout << text);
}

bool write_number(int number) {
    return static_cast<bool>(std::cout << number);
}

bool write_number(std::int64_t number) {
    return static_cast<bool>(std::cout << number);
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

void console_attach(int, int) {}
