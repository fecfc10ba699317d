#pragma once

#include <cstddef>
#include <string_view>

namespace sorters {

// Writes `name` into `out` between single quotes, as a POSIX shell reads it back and as GNU tools
// quote names in their messages: a control character, or a byte of no valid UTF-8 character, as
// $'\n' or $'\ooo', and a quote as '\'' (or the whole name in double quotes when it needs nothing
// else). Returns the length written; `out` must hold quoted_room(length) bytes.
std::size_t quote_name(std::string_view name, char* out);

// The most bytes quote_name writes for a name of `length` bytes: a lone control byte between two
// others costs nine.
constexpr std::size_t quoted_room(std::size_t length) {
    return 9 * length + 2;
}

}  // namespace sorters
