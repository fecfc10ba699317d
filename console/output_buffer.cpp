#include "console/output_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "console/console_forms.h"
#include "console/number_text.h"
#include "machine/features.h"

namespace sorters {

namespace detail {

bool advance_output(std::size_t count) {
    console.output_used += count;
    if (console.output_used >= kBufferBytes) {
        return flush_output();
    }
    return console.output_error == 0;
}

}  // namespace detail

using detail::console;

namespace {

// How many numbers ahead of the formatter the echo asks memory for: 1 KiB, far enough that a line
// of a block larger than the caches arrives before the formatter reaches it
// (bench/TUNING.md, "echo prefetch distance").
constexpr std::int64_t kEchoAhead = 256;

// Asks the cache for the line at `address`; a hint that changes nothing else, left out where the
// build makes none.
void prefetch([[maybe_unused]] const int* address) {
#if SORTERS_HAVE_PREFETCH
    __builtin_prefetch(address);
#endif
}

// The outcome of the writes so far.
WriteResult output_state() {
    return console.output_error == 0 ? WriteResult::written : WriteResult::output_dead;
}

}  // namespace

WriteResult write_text(std::string_view text) {
    while (!text.empty()) {
        const std::size_t part = std::min(text.size(), detail::kBufferBytes - console.output_used);
        std::memcpy(console.output + console.output_used, text.data(), part);
        text.remove_prefix(part);
        if (!detail::advance_output(part)) {
            return WriteResult::output_dead;
        }
    }
    return output_state();
}

WriteResult write_numbers(const int* numbers, std::int64_t count) {
    using detail::flush_if_full;
    using detail::format_int;
    char* (*const format_eight)(char*, const int*) = detail::console_forms().format_eight;
    // The write position lives in a register; the console learns it at each flush and at the end.
    char* out = console.output + console.output_used;
    std::int64_t k = 0;
    // Eight at a time while more than eight remain; the last number, which has no separator,
    // and the few before it one at a time.
    for (; k + 8 < count; k += 8) {
        if (k + kEchoAhead < count) {
            prefetch(numbers + k + kEchoAhead);
        }
        out = format_eight(out, numbers + k);
        if (!flush_if_full(out)) {
            return WriteResult::output_dead;
        }
    }
    for (; k + 1 < count; ++k) {
        out = format_int(out, numbers[k]);
        *out++ = ',';
        if (!flush_if_full(out)) {
            return WriteResult::output_dead;
        }
    }
    out = format_int(out, numbers[count - 1]);
    console.output_used = 0;
    static_cast<void>(detail::advance_output(static_cast<std::size_t>(out - console.output)));
    return output_state();
}

WriteResult end_line() {
    if (write_text("\n") == WriteResult::written) {
        static_cast<void>(detail::flush_output());
    }
    return output_state();
}

}  // namespace sorters
