#include "dialogue/dialogue.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "dialogue/element_storage.h"
#include "dialogue/print_array.h"
#include "trace/page_file.h"
#include "trace/trace.h"
#include "trace/trace_page.h"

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

// Ends a run whose page could not be written, with one line on standard error that names what
// failed: FILE, or its folder when no file could be created there.
int page_failed(const SortProfile& profile, PageFile& file) {
    report_error(
        {profile.program_name, ": ", page_file_failure(file), ": ", page_file_error_text(file)});
    return 1;
}

// The run from the instructions to the result, on the storage arr of index_base + size slots, with
// the trace's room when it is traced (null otherwise) and its page when it has one. Returns
// output_dead as soon as standard output cannot be written.
WriteResult sort_elements(const SortProfile& profile, int* arr, int size, TraceMode trace,
                          int* room, TracePage* page) {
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
    if (page != nullptr) {
        page_begin(*page, arr + first, size);
        std::memcpy(page->shadow, arr, static_cast<std::size_t>(last + 1) * sizeof(int));
    }
    if (trace.lines || page != nullptr) {
        sort_traced(profile.trace_routine, profile.index_base, arr, size, room, trace.lines, page);
    } else {
        profile.sort_routine(arr, size);
    }
    if (page != nullptr) {
        page_end(*page);
    }
    if (!alive(write_text(profile.result_caption))) {
        return WriteResult::output_dead;
    }
    return print_array(arr, first, last);
}

// The whole dialogue, with its page written to page_file when it has one (null otherwise).
int converse(const SortProfile& profile, TraceMode trace, PageFile* page_file) {
    if (!alive(write_text(kLengthPrompt))) {
        return output_failed(profile);
    }
    int size = 0;
    // A length that cannot be read, too large ones included, is as illegal as a non-positive one:
    // the input has failed, so no element could be read after it.
    if (read_int(size) == ReadResult::failed || size <= 0) {
        if (page_file != nullptr) {
            TracePage page{page_file, nullptr, nullptr, profile.index_base};
            page_begin(page, nullptr, 0);
            page_end(page);
        }
        return alive(write_text(kIllegalLength)) && alive(end_line()) ? 0 : output_failed(profile);
    }
    const std::int64_t slots = std::int64_t{profile.index_base} + size;
    int* arr = obtain_elements(slots);
    if (arr == nullptr) {
        return memory_failed(profile, size);
    }
    // The trace's room and the page's copy of the storage are obtained with the block, before any
    // element is asked for.
    const bool traced = trace.lines || page_file != nullptr;
    int* room = nullptr;
    const std::int64_t room_slots = profile.trace_room != nullptr ? profile.trace_room(size) : 0;
    if (traced && profile.trace_room != nullptr) {
        room = obtain_elements(room_slots);
        if (room == nullptr) {
            release_elements(arr, slots);
            return memory_failed(profile, size);
        }
    }
    TracePage page{page_file, arr, nullptr, profile.index_base};
    if (page_file != nullptr) {
        page.shadow = obtain_elements(slots);
        if (page.shadow == nullptr) {
            if (room != nullptr) {
                release_elements(room, room_slots);
            }
            release_elements(arr, slots);
            return memory_failed(profile, size);
        }
    }
    const WriteResult written =
        sort_elements(profile, arr, size, trace, room, page_file != nullptr ? &page : nullptr);
    if (page.shadow != nullptr) {
        release_elements(page.shadow, slots);
    }
    if (room != nullptr) {
        release_elements(room, room_slots);
    }
    release_elements(arr, slots);
    return alive(written) ? 0 : output_failed(profile);
}

}  // namespace

int output_failed(const SortProfile& profile) {
    report_error(
        {profile.program_name, ": cannot write to standard output: ", output_error_text()});
    return 1;
}

int run_dialogue(const SortProfile& profile, TraceMode trace) {
    if (trace.page_file == nullptr) {
        return converse(profile, trace, nullptr);
    }
    // Its buffer is large for a stack: one page a process, kept with the program's data.
    static PageFile file;
    // A file that cannot be created ends the run before anything is read.
    if (!page_file_create(file, trace.page_file)) {
        return page_failed(profile, file);
    }
    const int status = converse(profile, trace, &file);
    if (status != 0) {
        page_file_discard(file);
        return status;
    }
    return page_file_commit(file) ? 0 : page_failed(profile, file);
}

}  // namespace sorters
