#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialogue/console.h"
#include "dialogue/console_state.h"
#include "dialogue/number_reader.h"
#include "dialogue/output_buffer.h"
#include "dialogue/prompt_counter.h"

namespace sorters {

WriteResult read_elements(int* slots, std::int64_t count, std::int64_t first_number,
                          std::string_view before, std::string_view after) {
    using detail::console;
    if (console.output_error != 0) {
        return WriteResult::output_dead;
    }
    detail::Prompt prompt;
    detail::start_prompt(prompt, first_number, before, after);
    // Both cursors live in registers through the loop, not in the console, whose fields every
    // byte stored into a buffer could alias. The console gets them back before any call that
    // refills or flushes, and takes them up again after it.
    char* out = console.output + console.output_used;
    std::size_t at = console.input_begin;
    for (std::int64_t k = 0; k < count; ++k) {
        detail::store_prompt(prompt, out);
        out += prompt.length;
        if (!detail::flush_if_full(out)) {
            return WriteResult::output_dead;
        }
        const std::size_t end = detail::read_buffered(at, slots[k]);
        if (end != 0) {
            at = end;
        } else {
            console.input_begin = at;
            console.output_used = static_cast<std::size_t>(out - console.output);
            // Whether the read worked is not this function's to judge: after a failure the
            // remaining reads store nothing, and the caller prints whatever the slots hold.
            static_cast<void>(detail::read_general(slots[k]));
            if (console.output_error != 0) {
                return WriteResult::output_dead;
            }
            at = console.input_begin;
            out = console.output + console.output_used;
        }
        detail::next_prompt(prompt);
    }
    console.input_begin = at;
    console.output_used = static_cast<std::size_t>(out - console.output);
    return WriteResult::written;
}

}  // namespace sorters
