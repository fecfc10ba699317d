#include "trace/trace_page.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "trace/page/trace_page_text.h"

namespace sorters {

#ifndef TRACE_PAGE_BLOCK_CHARS
// The most characters one block of the page's data holds. A browser reads a block's text as one
// string, and its engine's strings end near 2^29 characters, so that a page of more than about
// 512 MiB in one block reads as nothing; 2^24 stays far below that on every engine and costs one
// cut (56 bytes) per 16 Mi characters. A test build lowers it to cut between every few numbers.
#define TRACE_PAGE_BLOCK_CHARS 16777216
#endif

namespace {

constexpr std::int64_t kBlockChars = TRACE_PAGE_BLOCK_CHARS;

// Room for the numbers of one write, each at most 20 characters and a separator.
constexpr std::size_t kNumbersAtOnce = 64;

// The number that follows the last step, in place of a call: data that stops before it was cut
// short.
constexpr std::int64_t kEndOfSteps = -1;

// Numbers written into the page, joined by blanks, a few at a time, in blocks of at most
// kBlockChars characters.
struct Numbers {
    PageFile& file;
    std::int64_t& block_chars;  // the characters in the data's current block
    char text[kNumbersAtOnce * 21];
    std::size_t used = 0;
};

void flush(Numbers& numbers) {
    page_file_write(numbers.file, std::string_view(numbers.text, numbers.used));
    numbers.used = 0;
}

// Counts text[at..used), the latest number or line end, into the data's current block. Where it
// would make the block longer than kBlockChars, the block ends before it, so that a cut falls only
// between numbers, and it begins the next; a block holds at least one number, however low the
// limit.
void into_block(Numbers& numbers, std::size_t at) {
    const std::size_t length = numbers.used - at;
    if (numbers.block_chars > 0 &&
        numbers.block_chars + static_cast<std::int64_t>(length) > kBlockChars) {
        page_file_write(numbers.file, std::string_view(numbers.text, at));
        page_file_write(numbers.file, detail::kTracePageCut);
        std::memmove(numbers.text, numbers.text + at, length);
        numbers.used = length;
        numbers.block_chars = 0;
    }
    numbers.block_chars += static_cast<std::int64_t>(length);
}

void put(Numbers& numbers, std::int64_t value) {
    if (numbers.used > sizeof numbers.text - 21) {
        flush(numbers);
    }
    const std::size_t at = numbers.used;
    char* start = numbers.text + at;
    char* end = std::to_chars(start, start + 20, value).ptr;
    *end++ = ' ';
    numbers.used = static_cast<std::size_t>(end - numbers.text);
    into_block(numbers, at);
}

// Ends the line of numbers and writes it.
void end_line(Numbers& numbers) {
    if (numbers.used == sizeof numbers.text) {
        flush(numbers);
    }
    numbers.text[numbers.used++] = '\n';
    into_block(numbers, numbers.used - 1);
    flush(numbers);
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

void page_begin(TracePage& page, const int* elements, std::int64_t count) {
    page_file_write(*page.file, detail::kTracePageHead);
    page.block_chars = 0;
    Numbers numbers{*page.file, page.block_chars, {}, 0};
    put(numbers, page.first);
    put(numbers, count);
    for (std::int64_t k = 0; k < count; ++k) {
        put(numbers, elements[k]);
    }
    end_line(numbers);
}

void page_step(void* context, const SortStep& step) {
    TracePage& page = *static_cast<TracePage*>(context);
    Numbers numbers{*page.file, page.block_chars, {}, 0};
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
    end_line(numbers);
}

void page_end(TracePage& page) {
    Numbers numbers{*page.file, page.block_chars, {}, 0};
    put(numbers, kEndOfSteps);
    end_line(numbers);
    page_file_write(*page.file, detail::kTracePageTail);
}

}  // namespace sorters
