#include "trace/trace.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "console/console.h"
#include "sorting/traced_sort.h"

namespace sorters {

namespace {

// How a call is written: its routine's name and how many of its numbers follow arr.
struct CallText {
    std::string_view name;
    int arguments;
    bool returns;
};

// In the order of SortCall.
constexpr CallText kCallTexts[] = {
    {"sift_down", 2, false},
    {"build_heap", 1, false},
    {"swap_root", 1, false},
    {"partition", 2, true},
};
static_assert(std::size(kCallTexts) == static_cast<std::size_t>(SortCall::partition) + 1);

// The trace of one sort: the elements that every line shows, and whether standard error still
// takes the lines.
struct Trace {
    const int* elements;
    std::int64_t count;
    bool alive;
};

// Room for the longest call text, "partition(arr, " and ", " and ") -> " and ": " around three
// numbers of at most 20 characters each: 84 bytes.
constexpr std::size_t kLongestCall = 128;

// Appends the decimal text of value at out and returns its end.
char* append_number(char* out, std::int64_t value) {
    return std::to_chars(out, out + 20, value).ptr;
}

// Appends text at out and returns its end.
char* append_text(char* out, std::string_view text) {
    return out + text.copy(out, text.size());
}

// Writes the line of one step, or nothing once standard error has failed.
void write_step(void* context, const SortStep& step) {
    Trace& trace = *static_cast<Trace*>(context);
    if (!trace.alive) {
        return;
    }
    const CallText& call = kCallTexts[static_cast<int>(step.call)];
    char text[kLongestCall];
    char* end = append_text(append_text(text, call.name), "(arr, ");
    end = append_number(end, step.first);
    if (call.arguments == 2) {
        end = append_number(append_text(end, ", "), step.second);
    }
    end = append_text(end, ")");
    if (call.returns) {
        end = append_number(append_text(end, " -> "), step.result);
    }
    end = append_text(end, ": ");
    trace.alive = write_text(std::string_view(text, static_cast<std::size_t>(end - text))) ==
                      WriteResult::written &&
                  write_numbers(trace.elements, trace.count) == WriteResult::written &&
                  write_text("\n") == WriteResult::written;
}

// The outputs a sort is traced to: the lines, the page, or both.
struct Outputs {
    Trace* lines;
    TracePage* page;
};

// Tells one step to both outputs.
void tell_both(void* context, const SortStep& step) {
    const Outputs& outputs = *static_cast<Outputs*>(context);
    write_step(outputs.lines, step);
    page_step(outputs.page, step);
}

}  // namespace

void sort_traced(TraceRoutine routine, int index_base, int* arr, int size, int* room, bool lines,
                 TracePage* page) {
    Trace trace{arr + index_base, size, true};
    Outputs both{&trace, page};
    const SortObserver observer = !lines            ? SortObserver{page_step, page}
                                  : page == nullptr ? SortObserver{write_step, &trace}
                                                    : SortObserver{tell_both, &both};
    if (lines) {
        divert_output();
    }
    routine(arr, size, room, observer);
    if (lines) {
        restore_output();
    }
}

}  // namespace sorters
