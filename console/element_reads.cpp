#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/console_forms.h"
#include "console/input_buffer.h"
#include "console/number_reader.h"
#include "console/output_buffer.h"
#include "console/prompt.h"

namespace sorters {

WriteResult read_elements(int* slots, std::int64_t count, std::int64_t first_number,
                          std::string_view before, std::string_view after) {
    const detail::ReadTokens read_tokens = detail::console_forms().read_tokens;
    if (!detail::output_alive()) {
        return WriteResult::output_dead;
    }
    // Static: its text of a hundred prompts is large for a stack, and one process reads one list.
    static detail::Prompts prompts;
    detail::start_prompts(prompts, first_number, before, after);
    // Both cursors live in registers through the loop, not in the buffers' state, which every
    // byte stored into a buffer could alias. The buffers get them back before any call that
    // refills or flushes, and hand them out again after it.
    char* out = detail::reserve_output();
    std::size_t at = detail::input_begin();
    std::int64_t k = 0;
    while (k < count) {
        if (detail::input_failed()) {
            // Every later read stores nothing and fails at once, without waiting: the remaining
            // prompts are all that is left, written as one run.
            if (!detail::write_prompts(prompts, count - k, out)) {
                return WriteResult::output_dead;
            }
            break;
        }
        if (read_tokens != nullptr) {
            // The vector reader takes only tokens that are already buffered, so no read of
            // theirs waits: their prompts are the same bytes written after the reads as before.
            const auto wanted =
                static_cast<std::size_t>(std::min<std::int64_t>(detail::kTokensPerCall, count - k));
            const std::size_t read = read_tokens(at, slots + k, wanted);
            if (!detail::write_prompts(prompts, static_cast<std::int64_t>(read), out)) {
                return WriteResult::output_dead;
            }
            k += static_cast<std::int64_t>(read);
            if (read == wanted) {
                continue;
            }
        }
        // The next token is not a common buffered one, or there is no vector reader: one
        // element at a time.
        if (!detail::write_prompt(prompts, out)) {
            return WriteResult::output_dead;
        }
        const std::size_t end = detail::read_buffered(at, slots[k]);
        if (end != 0) {
            at = end;
        } else {
            detail::consume_input(at);
            if (!detail::commit_output(out)) {
                return WriteResult::output_dead;
            }
            // Whether the read worked is not this function's to judge: after a failure the
            // remaining reads store nothing, and the caller prints whatever the slots hold.
            static_cast<void>(detail::read_general(slots[k]));
            if (!detail::output_alive()) {
                return WriteResult::output_dead;
            }
            at = detail::input_begin();
            out = detail::reserve_output();
        }
        ++k;
    }
    detail::consume_input(at);
    return detail::commit_output(out) ? WriteResult::written : WriteResult::output_dead;
}

}  // namespace sorters
