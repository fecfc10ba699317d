#include "console/prompt.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/output_buffer.h"

namespace sorters::detail {

namespace {

// Writes the text of the hundred prompts numbered from 100 * prompts.hundred.
void fill_hundred(Prompts& prompts) {
    std::uint32_t at = 0;
    for (std::size_t j = 0; j < kHundred; ++j) {
        prompts.offset[j] = at;
        char* out = prompts.text + at;
        out += prompts.before.copy(out, prompts.before.size());
        // Unsigned: the last hundred of the int64 range holds numbers past its largest.
        const std::uint64_t number = static_cast<std::uint64_t>(prompts.hundred) * kHundred + j;
        out = std::to_chars(out, prompts.text + sizeof prompts.text, number).ptr;
        out += prompts.after.copy(out, prompts.after.size());
        at = static_cast<std::uint32_t>(out - prompts.text);
    }
    prompts.offset[kHundred] = at;
}

}  // namespace

void start_prompts(Prompts& prompts, std::int64_t first_number, std::string_view before,
                   std::string_view after) {
    prompts.before = before;
    prompts.after = after;
    prompts.hundred = first_number / std::int64_t{kHundred};
    prompts.next = static_cast<std::size_t>(first_number % std::int64_t{kHundred});
    fill_hundred(prompts);
}

void next_hundred(Prompts& prompts) {
    prompts.next = 0;
    ++prompts.hundred;
    // The hundreds from 1 on have the digit count of their first number in all their prompts, so
    // the step to the next one changes only the digits above the last two, unless it carries into
    // a new digit: the digits of the old hundred are counted up in place, in every prompt. The
    // step from hundred 0, whose numbers have one or two digits, makes the text anew.
    if (prompts.hundred == 1) {
        fill_hundred(prompts);
        return;
    }
    const std::size_t first = prompts.before.size();
    const std::size_t length = prompts.offset[1] - prompts.offset[0];
    const std::size_t high = length - first - prompts.after.size() - 2;
    char* const digits = prompts.text + first;
    std::size_t k = high;
    while (k > 0 && digits[k - 1] == '9') {
        --k;
    }
    if (k == 0) {
        // All nines: the next hundred's numbers are a digit longer.
        fill_hundred(prompts);
        return;
    }
    // Digits k - 1 to high - 1 change: one up, and the nines after it to zeros. Most steps change
    // only the last of them, one byte a prompt.
    if (k == high) {
        const char digit = static_cast<char>(digits[k - 1] + 1);
        for (std::size_t j = 0; j < kHundred; ++j) {
            digits[j * length + k - 1] = digit;
        }
        return;
    }
    // A carry: the digits from k - 1 on are the same in every prompt, so they are made in the
    // first and copied into the others byte by byte (fewer than 19 of them: no call).
    ++digits[k - 1];
    for (std::size_t d = k; d < high; ++d) {
        digits[d] = '0';
    }
    for (std::size_t j = 1; j < kHundred; ++j) {
        for (std::size_t d = k - 1; d < high; ++d) {
            digits[j * length + d] = digits[d];
        }
    }
}

bool write_prompts(Prompts& prompts, std::int64_t count, char*& out) {
    while (count > 0) {
        const auto taken = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(kHundred - prompts.next)));
        const std::uint32_t* offset = prompts.offset + prompts.next;
        if (!store_output(out, prompts.text + offset[0], offset[taken] - offset[0])) {
            return false;
        }
        count -= static_cast<std::int64_t>(taken);
        prompts.next += taken;
        if (prompts.next == kHundred) {
            next_hundred(prompts);
        }
    }
    return true;
}

}  // namespace sorters::detail
