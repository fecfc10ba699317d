#pragma once

// The element prompts, "arr[" number "] = ", written from the text of the hundred prompts that
// share all but their last two digits: consecutive prompts are copied from it in one run, and the
// next hundred's text is the same but for the digits above the last two, which change in place.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "console/output_buffer.h"

namespace sorters::detail {

// The prompts one text holds: those whose numbers differ only in their last two digits.
inline constexpr std::size_t kHundred = 100;

// The text of the hundred prompts numbered from 100 * hundred, and where the next one stands.
struct Prompts {
    // Prompt j of the hundred, at offset[j] to offset[j + 1]; kLongestPrompt bytes of room after
    // the last, for the fixed-width copy of one prompt.
    char text[kHundred * kLongestPrompt + kLongestPrompt] = {};
    std::uint32_t offset[kHundred + 1] = {};
    std::string_view before;
    std::string_view after;
    std::int64_t hundred = 0;  // the number of every prompt in text, less its last two digits
    std::size_t next = 0;      // the next prompt's place in the hundred: its last two digits
};

// Makes prompts start at first_number, between before and after. Requires first_number >= 0 and
// the two texts and 19 digits to fit kLongestPrompt.
void start_prompts(Prompts& prompts, std::int64_t first_number, std::string_view before,
                   std::string_view after);

// Turns prompts to the next hundred, once its last prompt has been written.
void next_hundred(Prompts& prompts);

// Stores the next prompt at `out` and moves out past it and prompts on to the number after it,
// flushing when the buffer is full. Returns false when standard output is dead.
inline bool write_prompt(Prompts& prompts, char*& out) {
    const std::uint32_t* offset = prompts.offset + prompts.next;
    // The fixed-width copy may take bytes of the prompts after it, which the next store covers.
    std::memcpy(out, prompts.text + offset[0], kLongestPrompt);
    out += offset[1] - offset[0];
    if (++prompts.next == kHundred) {
        next_hundred(prompts);
    }
    return flush_if_full(out);
}

// Writes the next count prompts as write_prompt writes them one by one. Returns false when
// standard output is dead.
bool write_prompts(Prompts& prompts, std::int64_t count, char*& out);

}  // namespace sorters::detail
