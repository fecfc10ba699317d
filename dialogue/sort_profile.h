#pragma once

#include <cstdint>
#include <string_view>

#include "sorting/traced_sort.h"

namespace sorters {

// The constants that make the shared dialogue one program or the other.
struct SortProfile {
    // The program's name, which starts every line it writes on standard error.
    std::string_view program_name;
    // What the program does, in the one line --help gives it.
    std::string_view summary;
    // Number of the first element: 1 or 0. The element storage has index_base + size slots and the
    // elements are arr[index_base] to arr[index_base + size - 1].
    int index_base;
    // Written in front of the echo of the input.
    std::string_view input_caption;
    // Written in front of the sorted elements.
    std::string_view result_caption;
    // Sorts the size elements of arr in place; called once, with size >= 1. It receives the whole
    // storage, all index_base + size slots, and works only on arr[index_base..index_base+size-1].
    void (*sort_routine)(int* arr, int size);
    // The --trace form of sort_routine: the same sort by the literal steps, each call told to
    // `observer` as it returns. It leaves the array sort_routine leaves, and keeps what its
    // recursion would hold in `room`, trace_room(size) ints that the dialogue lends it.
    TraceRoutine trace_routine;
    // How many ints of room trace_routine needs for size elements; null when it needs none.
    std::int64_t (*trace_room)(std::int64_t size);
};

}  // namespace sorters
