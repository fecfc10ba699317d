#include "dialogue/dialogue.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "dialogue/element_storage.h"
#include "dialogue/console.h"
#include "dialogue/print_array.h"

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

// Ends a run whose standard output failed, with one line on standard error.
int output_failed(const SortProfile& profile) {
    report_error(
        {profile.program_name, ": cannot write to standard output: ", output_error_text()});
    return 1;
}

// Ends a run whose block could not be obtained, with one line on standard error.
int memory_failed(const SortProfile& profile, int size) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, size).ptr;
    report_error({profile.program_name, ": not enough memory for ", std::string_view(digits, end),
                  " elements"});
    return 1;
}

// The run from the instructions to the result, on the block arr of index_base + size slots.
// Returns false as soon as standard output cannot be written.
bool sort_elements(const SortProfile& profile, int* arr, int size) {
    const std::int64_t first = profile.index_base;
    const std::int64_t last = first + size - 1;
    if (!write_text(kInstructions) || !end_line() || !write_text(kRange) || !end_line() ||
        !read_elements(arr + first, size, first, kPromptBefore, kPromptAfter)) {
        return false;
    }
    if (!write_text(profile.input_caption) || !print_array(arr, first, last)) {
        return false;
    }
    profile.sort_routine(arr, size);
    return write_text(profile.result_caption) && print_array(arr, first, last);
}

}  // namespace

int run_dialogue(const SortProfile& profile) {
    if (!write_text(kLengthPrompt)) {
        return output_failed(profile);
    }
    int size = 0;
    // A length that cannot be read, too large ones included, is as illegal as a non-positive one:
    // the input has failed, so no element could be read after it.
    if (!read_int(size) || size <= 0) {
        return write_text(kIllegalLength) && end_line() ? 0 : output_failed(profile);
    }
    int* arr = obtain_block(std::int64_t{profile.index_base} + size);
    if (arr == nullptr) {
        return memory_failed(profile, size);
    }
    const bool written = sort_elements(profile, arr, size);
    release_block(arr);
    return written ? 0 : output_failed(profile);
}
