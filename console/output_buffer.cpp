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

// A write's outcome, from whether standard output is alive after it.
WriteResult outcome(bool alive) {
    return alive ? WriteResult::written : WriteResult::output_dead;
}

}  // namespace

WriteResult write_text(std::string_view text) {
    while (!text.empty()) {
        char* out = detail::reserve_output();
        const std::size_t part =
            std::min(text.size(), static_cast<std::size_t>(detail::output_full() - out));
        std::memcpy(out, text.data(), part);
        text.remove_prefix(part);
        if (!detail::commit_output(out + part)) {
            return WriteResult::output_dead;
        }
    }
    return outcome(detail::output_alive());
}

WriteResult write_numbers(const int* numbers, std::int64_t count) {
    using detail::flush_if_full;
    using detail::format_int;
    char* (*const format_eight)(char*, const int*) = detail::console_forms().format_eight;
    // The write position lives in a register; the buffer learns it at each flush and at the end.
    char* out = detail::reserve_output();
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
    return outcome(detail::commit_output(out));
}

WriteResult end_line() {
    if (write_text("\n") == WriteResult::written) {
        static_cast<void>(detail::flush_output());
    }
    return outcome(detail::output_alive());
}

}  // namespace sorters
