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

// The shortest run of equal numbers that write_numbers writes by copying one number's text: the
// copies' setup costs about what formatting a few numbers does (bench/TUNING.md, "runs of equal
// numbers").
constexpr std::int64_t kRunWorthCopying = 32;

// The most bytes of a run's repeated text made at once: one number and its separator, copied over
// and over; each store of it into the buffer is then one copy of a few KiB.
constexpr std::size_t kRunTextBytes = 4096;

// Whether the eight numbers from `numbers` may start a run worth copying: a few of them equal the
// first. Evaluated without branches between the tests, so that input where neighbours often tie
// (two values, say) costs one branch rarely taken.
bool may_start_run(const int* numbers) {
    return static_cast<bool>(static_cast<int>(numbers[0] == numbers[7]) &
                             static_cast<int>(numbers[0] == numbers[1]) &
                             static_cast<int>(numbers[0] == numbers[4]));
}

// How many of the first `limit` numbers from `numbers` equal the first, in a row.
std::int64_t run_length(const int* numbers, std::int64_t limit) {
    const int value = numbers[0];
    std::int64_t k = 1;
    // Eight at a time, with one test a group, then one at a time.
    for (; k + 8 <= limit; k += 8) {
        int differ = 0;
        for (int j = 0; j < 8; ++j) {
            differ |= numbers[k + j] ^ value;
        }
        if (differ != 0) {
            break;
        }
    }
    while (k < limit && numbers[k] == value) {
        ++k;
    }
    return k;
}

// Writes `count` copies of value's text each followed by "," from `out`, as format_int writes it,
// by copying one text. Returns false when standard output is dead.
bool write_run(char*& out, int value, std::int64_t count) {
    char text[kRunTextBytes + detail::kLongestFormatted + 1];
    char* end = detail::format_int(text, value);
    *end++ = ',';
    const auto one = static_cast<std::size_t>(end - text);
    const auto most = static_cast<std::int64_t>(kRunTextBytes / one);
    // Copies enough for the run or for the text's room, each copy doubling the ones before.
    const auto copies = static_cast<std::size_t>(std::min(count, most));
    std::size_t made = 1;
    while (made < copies) {
        const std::size_t more = std::min(made, copies - made);
        std::memcpy(text + made * one, text, more * one);
        made += more;
    }
    while (count > 0) {
        const std::int64_t taken = std::min(count, most);
        if (!detail::store_output(out, text, static_cast<std::size_t>(taken) * one)) {
            return false;
        }
        count -= taken;
    }
    return true;
}

// A write's outcome, from whether standard output is alive after it.
WriteResult outcome(bool alive) {
    return alive ? WriteResult::written : WriteResult::output_dead;
}

}  // namespace

WriteResult write_text(std::string_view text) {
    char* out = detail::reserve_output();
    if (!detail::store_output(out, text.data(), text.size())) {
        return WriteResult::output_dead;
    }
    return outcome(detail::commit_output(out));
}

WriteResult write_numbers(const int* numbers, std::int64_t count) {
    using detail::flush_if_full;
    using detail::format_int;
    char* (*const format_eight)(char*, const int*) = detail::console_forms().format_eight;
    // The write position lives in a register; the buffer learns it at each flush and at the end.
    char* out = detail::reserve_output();
    std::int64_t k = 0;
    // Eight at a time while more than eight remain; the last number, which has no separator,
    // and the few before it one at a time. A long run of one number, which sorted input with few
    // values and the zeros of unread slots make, is its text copied.
    while (k + 8 < count) {
        if (k + kEchoAhead < count) {
            prefetch(numbers + k + kEchoAhead);
        }
        if (may_start_run(numbers + k)) {
            const std::int64_t run = run_length(numbers + k, count - 1 - k);
            if (run >= kRunWorthCopying) {
                if (!write_run(out, numbers[k], run)) {
                    return WriteResult::output_dead;
                }
                k += run;
                continue;
            }
        }
        out = format_eight(out, numbers + k);
        k += 8;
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
