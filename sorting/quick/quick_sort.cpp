#include "sorting/quick/quick_sort.h"

#include <algorithm>
#include <cstdint>

#include "sorting/observe.h"
#include "sorting/quick/described_calls.h"
#include "sorting/quick/partition_forms.h"
#include "sorting/quick/pieces.h"

#if defined(SORTERS_OBSERVED)
void (*sorters::detail::quick_sort_observer)() = nullptr;
bool sorters::detail::quick_sort_low_thresholds = false;
#endif

namespace sorters {

#if defined(SORTERS_SCALAR_ONLY)

void quick_sort(int* arr, int low, int high) {
    // Sorted, reverse or all-equal input splits off one element per partition. Recursing into the
    // shorter side and looping over the longer one keeps the stack at about log2(n) frames in that
    // case too; the two sides are disjoint, so the final array is the same in either order. The
    // build of the literal steps makes every call.
    while (low < high) {
        const int p = partition(arr, low, high);
        detail::observe_change();
        if (p - low < high - p) {
            quick_sort(arr, low, p - 1);
            low = p + 1;
        } else {
            quick_sort(arr, p + 1, high);
            high = p - 1;
        }
    }
}

#else

namespace {

// The shortest range worth the look for calls that change nothing: shorter ones cost little to
// partition, and random input makes many of them (bench/TUNING.md, "quick_sort: shortest look").
constexpr int kShortestLook = 64;

// A range left to the plain loop; empty when the range is sorted.
struct Rest {
    int low;
    int high;
};

void sort_range(int* arr, int low, int high);
Rest sort_described(int* arr, int low, int high, detail::Pieces pieces);
Rest sort_if_ordered(int* arr, int low, int high);

// Whether a split leaves one side short enough to hint at order: sorted, reverse and equal runs
// split off at most one element, a piece of order among random elements a few.
bool lopsided(int low, int p, int high) {
    const std::int64_t shorter = std::min(p - low, high - p);
    return shorter <= std::max<std::int64_t>(1, (std::int64_t{high} - low) / 64);
}

// quick_sort's loop over arr[low..high], with nothing known of its order. Recursing into the
// shorter side and looping over the longer one keeps the stack at about log2(n) frames on any
// input; the two sides are disjoint, so the final array is the same in either order.
void sort_range(int* arr, int low, int high) {
    const std::int64_t shortest_look = detail::threshold(kShortestLook, 2);
    while (low < high) {
        // A range of two is one partition, whose steps compare the two and exchange them when the
        // first is the greater, and two sides of at most one element that need no call. Random
        // input makes about n / 6 such ranges, worth sparing the call and the pass set up for
        // longer ranges (bench/TUNING.md, "quick_sort: a range of two").
        if (high - low == 1) {
            const int first = arr[low];
            const int second = arr[high];
            arr[low] = std::min(first, second);
            arr[high] = std::max(first, second);
            detail::observe_change();
            return;
        }
        const int p = partition(arr, low, high);
        detail::observe_change();
        const bool look = std::min(p - low, high - p) <= 1;
        if (p - low < high - p) {
            sort_range(arr, low, p - 1);
            low = p + 1;
        } else {
            sort_range(arr, p + 1, high);
            high = p - 1;
        }
        if (look && high - low >= shortest_look) {
            const Rest rest = sort_if_ordered(arr, low, high);
            low = rest.low;
            high = rest.high;
        }
    }
}

// Sorts arr[low..high], described by pieces, as sort_described does, and leaves the rest to the
// plain loop.
void sort_side(int* arr, int low, int high, const detail::Pieces& pieces) {
    if (low < high) {
        const Rest rest = sort_described(arr, low, high, pieces);
        sort_range(arr, rest.low, rest.high);
    }
}

// The elements in pieces of unknown order.
std::int64_t unknown_length(const detail::Pieces& pieces) {
    std::int64_t total = 0;
    for (int k = 0; k < pieces.count; ++k) {
        const detail::Piece& piece = pieces.piece[k];
        if (piece.order == detail::Order::unknown) {
            total += piece.last - piece.first + 1;
        }
    }
    return total;
}

// quick_sort's loop over arr[low..high], described by pieces. The rules: a non-decreasing range
// is sorted, as every call on it changes nothing; the layers of a strict fall and the calls that
// change nothing below a non-decreasing last piece go in bulk; every other call is a partition of
// the pieces, which describes both sides again. Returns the part of the range left to the plain
// loop, once it is one unknown piece.
Rest sort_described(int* arr, int low, int high, detail::Pieces pieces) {
    using detail::Order;
    const std::int64_t shortest_look = detail::threshold(kShortestLook, 2);
    while (low < high) {
        const detail::Piece& last = pieces.piece[pieces.count - 1];
        if (pieces.count == 1) {
            if (last.order == Order::rising) {
                break;
            }
            if (last.order == Order::unknown) {
                return {low, high};
            }
            const std::int64_t layers = detail::peel_layers(arr, low, high);
            if (layers > 0) {
                low += static_cast<int>(layers);
                high -= static_cast<int>(layers);
                pieces.piece[0] = {low, high, Order::falling};
                continue;
            }
        } else if (last.order == Order::rising && detail::skip_top(arr, low, &high, &pieces)) {
            continue;
        }
        if (detail::rotate_chain(arr, &low, high, &pieces)) {
            continue;
        }
        // A range mostly unknown, or short and in part unknown, costs the partition of its
        // pieces more than its plain steps, which need no description.
        const std::int64_t unknown = unknown_length(pieces);
        if (2 * unknown > high - low || (unknown > 0 && high - low < shortest_look)) {
            return {low, high};
        }
        detail::Pieces left{};
        detail::Pieces right{};
        const int p = detail::partition_pieces(arr, low, high, pieces, &left, &right);
        detail::observe_change();
        const bool look = lopsided(low, p, high);
        if (p - low < high - p) {
            sort_side(arr, low, p - 1, left);
            low = p + 1;
            pieces = right;
        } else {
            sort_side(arr, p + 1, high, right);
            high = p - 1;
            pieces = left;
        }
        if (look && high - low >= shortest_look) {
            detail::refine(arr, &pieces);
        }
    }
    return {low, low};
}

// The distance at which every pair of a range in short disorder is in order: the steps of each of
// its calls past the last kShortDisorder - 1 slots change nothing (bench/TUNING.md, "quick_sort:
// short disorder").
constexpr std::int64_t kShortDisorder = 8;

// quick_sort's loop over arr[low..high], given that arr[i] <= arr[j] wherever j - i >= d: every
// element up to slot high - d is <= the pivot and meets no element > pivot before it, so its step
// exchanges it with itself, and only the steps over the last d - 1 slots before the pivot are
// made. Those leave the elements > pivot, d - 1 at most, right of the pivot, and the left side is
// in short disorder again: its elements from the first high - d + 1 slots did not move, and those
// after them came from those slots or from slots further right, so every pair d or more apart
// is still in order.
void sort_short_disorder(int* arr, int low, int high, std::int64_t d) {
    // The right side is the shorter one while the range is longer than 2d.
    while (std::int64_t{high} - low + 1 > 2 * d) {
        const int p = detail::finish_partition(arr, high - d, high - d + 1, high);
        detail::observe_change();
        sort_range(arr, p + 1, high);
        high = p - 1;
    }
    sort_range(arr, low, high);
}

// Sorts arr[low..high] by the rules of an ordered range when it has one of their shapes: a
// description as pieces, or short disorder. Returns the part of the range left to the plain loop,
// the whole range when it has neither shape. Requires low < high.
Rest sort_if_ordered(int* arr, int low, int high) {
    detail::Pieces pieces;  // NOLINT(cppcoreguidelines-pro-type-member-init): describe sets it
    if (detail::describe(arr, low, high, &pieces)) {
        return sort_described(arr, low, high, pieces);
    }
    if (detail::in_order_beyond(arr, low, high, kShortDisorder)) {
        sort_short_disorder(arr, low, high, kShortDisorder);
        return {low, low};
    }
    return {low, high};
}

}  // namespace

void quick_sort(int* arr, int low, int high) {
    if (low < high) {
        const Rest rest = sort_if_ordered(arr, low, high);
        sort_range(arr, rest.low, rest.high);
    }
}

#endif

}  // namespace sorters
