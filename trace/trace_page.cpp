#include "trace/trace_page.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "trace/page/trace_page_text.h"

namespace sorters {

namespace {

// Room for the numbers of one write, each at most 20 characters and a separator.
constexpr std::size_t kNumbersAtOnce = 64;

// Numbers written into the page, joined by blanks, a few at a time.
struct Numbers {
    PageFile& file;
    char text[kNumbersAtOnce * 21];
    std::size_t used = 0;
};

void flush(Numbers& numbers) {
    page_file_write(numbers.file, std::string_view(numbers.text, numbers.used));
    numbers.used = 0;
}

void put(Numbers& numbers, std::int64_t value) {
    if (numbers.used > sizeof numbers.text - 21) {
        flush(numbers);
    }
    char* start = numbers.text + numbers.used;
    char* end = std::to_chars(start, start + 20, value).ptr;
    *end++ = ' ';
    numbers.used = static_cast<std::size_t>(end - numbers.text);
}

// Tells slot of a step if it changed since the page last told it: its distance from the slot told
// before (`previous`, which it then becomes) and its value.
void put_if_changed(Numbers& numbers, TracePage& page, std::int64_t slot, std::int64_t& previous) {
    if (page.arr[slot] == page.shadow[slot]) {
        return;
    }
    page.shadow[slot] = page.arr[slot];
    put(numbers, slot - previous);
    put(numbers, page.arr[slot]);
    previous = slot;
}

// The number of the call in the page, SortCall's order: sift_down 0, build_heap 1, swap_root 2,
// partition 3.
std::int64_t call_number(SortCall call) {
    return static_cast<std::int64_t>(call);
}

}  // namespace

void page_begin(PageFile& file, int index_base, const int* elements, std::int64_t count) {
    page_file_write(file, detail::kTracePageHead);
    Numbers numbers{file, {}, 0};
    put(numbers, index_base);
    put(numbers, count);
    for (std::int64_t k = 0; k < count; ++k) {
        put(numbers, elements[k]);
    }
    flush(numbers);
    page_file_write(file, "\n");
}

void page_step(void* context, const SortStep& step) {
    TracePage& page = *static_cast<TracePage*>(context);
    Numbers numbers{*page.file, {}, 0};
    put(numbers, call_number(step.call));
    put(numbers, step.first);
    put(numbers, step.second);
    put(numbers, step.result);
    std::int64_t previous = page.first - 1;
    switch (step.call) {
        case SortCall::sift_down: {
            // The path from step.first down to step.result, in rising slot order: each node is
            // the one below it halved, so the path is the bits of step.result taken from the top.
            std::int64_t depth = 0;
            for (std::int64_t node = step.result; node > step.first; node /= 2) {
                ++depth;
            }
            for (std::int64_t level = depth; level >= 0; --level) {
                put_if_changed(numbers, page, step.result >> level, previous);
            }
            break;
        }
        case SortCall::build_heap:
            break;
        case SortCall::swap_root:
            put_if_changed(numbers, page, 1, previous);
            put_if_changed(numbers, page, step.first, previous);
            break;
        case SortCall::partition:
            for (std::int64_t slot = step.first; slot <= step.second; ++slot) {
                put_if_changed(numbers, page, slot, previous);
            }
            break;
    }
    // No slot is 0 away from the one before: 0 ends the step.
    put(numbers, 0);
    flush(numbers);
    page_file_write(*page.file, "\n");
}

void page_end(PageFile& file) {
    page_file_write(file, detail::kTracePageTail);
}

}  // namespace sorters
