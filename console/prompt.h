#pragma once

// The element prompt, "arr[" number "] = ", kept as text from one prompt to the next and counted
// up in place.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/console.h"

namespace sorters::detail {

// The text of one element prompt, kept from one prompt to the next: the number is incremented
// in its decimal digits, and the whole prompt is stored with one fixed-width copy. The units digit
// is kept apart and stored after the copy: a byte changed in text just before the wide load of
// all of it would stall that load on every prompt, while the other digits change once in ten.
struct Prompt {
    char text[kLongestPrompt] = {};
    std::size_t length = 0;       // the bytes of text that are the prompt
    std::size_t first_digit = 0;  // where the number starts
    std::size_t last_digit = 0;   // where its units digit goes
    char units = '0';
};

// Fills prompt with before, number and after. Requires the three to fit kLongestPrompt.
inline void start_prompt(Prompt& prompt, std::int64_t number, std::string_view before,
                         std::string_view after) {
    char* end = prompt.text + before.copy(prompt.text, before.size());
    prompt.first_digit = before.size();
    end = std::to_chars(end, prompt.text + kLongestPrompt, number).ptr;
    prompt.last_digit = static_cast<std::size_t>(end - prompt.text) - 1;
    prompt.units = prompt.text[prompt.last_digit];
    end += after.copy(end, after.size());
    prompt.length = static_cast<std::size_t>(end - prompt.text);
}

// Stores the prompt at `out`, kLongestPrompt bytes of which the first prompt.length count.
inline void store_prompt(const Prompt& prompt, char* out) {
    std::memcpy(out, prompt.text, kLongestPrompt);
    out[prompt.last_digit] = prompt.units;
}

// Turns prompt into the prompt of the next number.
inline void next_prompt(Prompt& prompt) {
    if (prompt.units != '9') {
        ++prompt.units;
        return;
    }
    prompt.units = '0';
    std::size_t k = prompt.last_digit;
    while (k > prompt.first_digit) {
        --k;
        if (prompt.text[k] != '9') {
            ++prompt.text[k];
            return;
        }
        prompt.text[k] = '0';
    }
    // All nines: the number gains a digit, 1 and then zeros, and the text after it moves.
    prompt.text[prompt.last_digit] = '0';
    prompt.text[prompt.first_digit] = '1';
    char* after = prompt.text + prompt.last_digit + 1;
    std::memmove(after + 1, after, prompt.length - prompt.last_digit - 1);
    ++prompt.last_digit;
    ++prompt.length;
}

}  // namespace sorters::detail
