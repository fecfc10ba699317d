#include "dialogue/dialogue.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "dialogue/element_storage.h"
#include "dialogue/print_array.h"
#include "dialogue/trace.h"

namespace sorters {

namespace {

constexpr std::string_view kLengthPrompt =
    "Please enter the length (number of elements) of the input array: ";
constexpr std::string_view kIllegalLength = "Illegal input array length!";
constexpr std::string_view kInstructions = "Please enter each element in the array";
constexpr std::string_view kRange =
    "(each element must be an integer within the range of int type).";
// An element prompt is these two around the element's number: "arr[0] = ".
constexpr std::string_view kPromptBefore = "arr[";
constexpr std::string_view kPromptAfter = "] = ";

// Ends a run whose element storage could not be obtained, with one line on standard error.
int memory_failed(const SortProfile& profile, int size) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, size).ptr;
    report_error({profile.program_name, ": not enough memory for ", std::string_view(digits, end),
                  " elements"});
    return 1;
}

// Whether a write left standard output alive.
bool alive(WriteResult result) {
    return result == WriteResult::written;
}

// The run from the instructions to the result, on the storage arr of index_base + size slots, with
// the trace's room when it is traced (null otherwise). Returns output_dead as soon as standard
// output cannot be written.
WriteResult sort_elements(const SortProfile& profile, int* arr, int size, TraceMode trace,
                          int* room) {
    const std::int64_t first = profile.index_base;
    const std::int64_t last = first + size - 1;
    if (!alive(write_text(kInstructions)) || !alive(end_line()) || !alive(write_text(kRange)) ||
        !alive(end_line()) ||
        !alive(read_elements(arr + first, size, first, kPromptBefore, kPromptAfter))) {
        return WriteResult::output_dead;
    }
    if (!alive(write_text(profile.input_caption)) || !alive(print_array(arr, first, last))) {
        return WriteResult::output_dead;
    }
    if (trace.lines) {
        sort_traced(profile, arr, size, room);
    } else {
        profile.sort_routine(arr, size);
    }
    if (!alive(write_text(profile.result_caption))) {
        return WriteResult::output_dead;
    }
    return print_array(arr, first, last);
}

}  // namespace

int output_failed(const SortProfile& profile) {
    report_error(
        {profile.program_name, ": cannot write to standard output: ", output_error_text()});
    return 1;
}

int run_dialogue(const SortProfile& profile, TraceMode trace) {
    if (!alive(write_text(kLengthPrompt))) {
        return output_failed(profile);
    }
    int size = 0;
    // A length that cannot be read, too large ones included, is as illegal as a non-positive one:
    // the input has failed, so no element could be read after it.
    if (read_int(size) == ReadResult::failed || size <= 0) {
        return alive(write_text(kIllegalLength)) && alive(end_line()) ? 0 : output_failed(profile);
    }
    int* arr = obtain_elements(std::int64_t{profile.index_base} + size);
    if (arr == nullptr) {
        return memory_failed(profile, size);
    }
    // The trace's room is obtained with the block, before any element is asked for.
    int* room = nullptr;
    if (trace.lines && profile.trace_room != nullptr) {
        room = obtain_elements(profile.trace_room(size));
        if (room == nullptr) {
            release_elements(arr);
            return memory_failed(profile, size);
        }
    }
    const WriteResult written = sort_elements(profile, arr, size, trace, room);
    if (room != nullptr) {
        release_elements(room);
    }
    release_elements(arr);
    return alive(written) ? 0 : output_failed(profile);
}

}  // namespace sorters
