#include "sorting/quick/quick_sort.h"

#include <algorithm>
#include <cstdint>

#include "sorting/observe.h"
#include "sorting/quick/described_calls.h"
#include "sorting/quick/partition_forms.h"
#include "sorting/quick/pieces.h"
#include "sorting/quick/sort_forms.h"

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

// No slot: a range whose short disorder no look found wanting.
constexpr std::int64_t kNoSlot = INT64_MAX;

void sort_range(int* arr, int low, int high);
Rest sort_described(int* arr, int low, int high, detail::Pieces pieces);
Rest sort_if_ordered(int* arr, int low, int high, std::int64_t* broken);

// Whether a split leaves one side short enough to hint at order: sorted, reverse and equal runs
// split off at most one element, a piece of order among random elements a few.
bool lopsided(int low, int p, int high) {
    const std::int64_t shorter = std::min(p - low, high - p);
    return shorter <= std::max<std::int64_t>(1, (std::int64_t{high} - low) / 64);
}

// quick_sort's loop over arr[low..high], with nothing known of its order. Recursing into the
// shorter side and looping over the longer one keeps the stack at about log2(n) frames on any
// input; the two sides are disjoint, so the final array is the same in either order. A look that
// found the range out of short disorder at a slot tries no short disorder again while the range
// holds that slot: a few far late arrivals in a range otherwise in short disorder would cost a
// pass a call.
void sort_range(int* arr, int low, int high) {
    const std::int64_t shortest_look = detail::threshold(kShortestLook, 2);
    std::int64_t broken = kNoSlot;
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
            broken = broken < low ? kNoSlot : broken;
        } else {
            sort_range(arr, p + 1, high);
            high = p - 1;
        }
        if (look && high - low >= shortest_look) {
            const Rest rest = sort_if_ordered(arr, low, high, &broken);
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
        // A range a quarter unknown or more, or short and in part unknown, costs the partition of
        // its pieces more than its plain steps, which need no description: with room for many
        // pieces, a range whose pieces are mostly ordered may still hold long unknown ones.
        const std::int64_t unknown = unknown_length(pieces);
        if (4 * unknown > high - low || (unknown > 0 && high - low < shortest_look)) {
            return {low, high};
        }
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): partition_pieces sets both
        detail::Pieces left;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
        detail::Pieces right;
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

// The distances at which the short-disorder rule looks for order: from kNearestDisorder, doubling,
// up to a kDisorderShare-th of the range. In short disorder at distance d every call of the plain
// loop reads its whole range and the rule's about d, so no distance short of the range's length
// needs a bound of its own: the share leaves most of the range's calls to the rule's loop, and a
// look that fails reads at most about 1 + 1 / kDisorderShare times the range, once for each slot
// at which one fails (bench/TUNING.md, "quick_sort: short disorder at any distance").
constexpr std::int64_t kNearestDisorder = 8;
constexpr std::int64_t kDisorderShare = 8;

// The shortest right side of the rule's calls worth a look for an ordered shape of its own: a
// reversed block leaves one such side a call (bench/TUNING.md, "quick_sort: short disorder at any
// distance").
constexpr std::int64_t kShortestSideLook = 16;

// Sorts arr[low..high] as quick_sort does, looking for an ordered shape first when it is long
// enough.
void sort_unknown(int* arr, int low, int high) {
    if (std::int64_t{high} - low + 1 >= detail::threshold(kShortestSideLook, 2)) {
        std::int64_t broken = kNoSlot;
        const Rest rest = sort_if_ordered(arr, low, high, &broken);
        low = rest.low;
        high = rest.high;
    }
    sort_range(arr, low, high);
}

// Short disorder at distance d, P(d): arr[x] <= arr[y] wherever y - x >= d (Lemma 1 beside
// order_distance: the largest of arr[low..x] is that of its last d slots).
// Lemma 2: with high - low + 1 > d, every arr[j] with j <= high - d is <= the pivot arr[high], so
// each step of partition(low, high) up to slot high - d finds i = j - 1 and exchanges arr[j] with
// itself: the call is exactly partition(high - d + 1, high), and p >= high - d + 1.
// Lemma 3: the left side arr[low..p - 1] keeps P(d): for y - x >= d with y <= p - 1 < high,
// x < high - d + 1 is a slot the call did not change, and the element now at y came from a slot
// c >= y (the elements <= pivot keep their order and move left), so c - x >= d. The right side
// holds high - p <= d - 1 elements.
// Lemma 4: a call that returns p = high changes nothing; the calls after it on arr[low..h],
// h = high - 1, high - 2, ..., change nothing while arr[h] is >= every element before it: with
// arr[t..h] the non-decreasing run that ends the range and top the largest of arr[low..t - 1]
// (by Lemma 1, of arr[t - d..t - 1]), those are the calls with h >= the first k >= t with
// arr[k] >= top.
// So while the range is longer than 2d, the right side is the shorter one, and the loop goes on
// over the left side with the same d and no new look.
void sort_short_disorder(int* arr, int low, int high, std::int64_t d) {
    while (std::int64_t{high} - low + 1 > 2 * d) {
        const int p = partition(arr, static_cast<int>(high - d + 1), high);
        detail::observe_change();
        if (p < high) {
            sort_unknown(arr, p + 1, high);
            high = p - 1;
            continue;
        }
        high = p - 1;
        if (arr[high - 1] <= arr[high]) {
            const std::int64_t t = detail::sort_forms().rising_start(arr, low, high);
            if (t == low) {
                return;
            }
            const int top =
                detail::sort_forms().range_max(arr, std::max<std::int64_t>(low, t - d), t - 1);
            high = static_cast<int>(std::lower_bound(arr + t, arr + high + 1, top) - arr) - 1;
        }
    }
    sort_range(arr, low, high);
}

// Sorts arr[low..high] by the rules of short disorder when the least distance at which it is in
// order is within the rule's bounds. Returns the part of the range left to the plain loop: the
// whole range when it is not in such order, and then sets *broken to the slot where the search
// found it so.
Rest sort_if_near(int* arr, int low, int high, std::int64_t* broken) {
    const std::int64_t length = std::int64_t{high} - low + 1;
    const std::int64_t bound = length / detail::threshold(kDisorderShare, 2);
    const std::int64_t d = detail::order_distance(
        arr, low, high, detail::threshold(kNearestDisorder, 2), bound, broken);
    if (d == 0) {
        return {low, high};
    }
    sort_short_disorder(arr, low, high, d);
    return {low, low};
}

// Sorts arr[low..high] by the rules of an ordered range when it has one of their shapes: a
// description as pieces, or short disorder, tried on what the pieces' rules leave unless an
// earlier look found it wanting at slot *broken, which the range still holds. Returns the part
// of the range left to the plain loop, the whole range when it has neither shape, and sets
// *broken where this look found short disorder wanting. Requires low < high.
Rest sort_if_ordered(int* arr, int low, int high, std::int64_t* broken) {
    detail::Pieces pieces;  // NOLINT(cppcoreguidelines-pro-type-member-init): describe sets it
    Rest rest{low, high};
    if (detail::describe(arr, low, high, &pieces)) {
        rest = sort_described(arr, low, high, pieces);
    }
    if (rest.low < rest.high && rest.high < *broken) {
        rest = sort_if_near(arr, rest.low, rest.high, broken);
    }
    return rest;
}

}  // namespace

void quick_sort(int* arr, int low, int high) {
    if (low < high) {
        std::int64_t broken = kNoSlot;
        const Rest rest = sort_if_ordered(arr, low, high, &broken);
        sort_range(arr, rest.low, rest.high);
    }
}

#endif

}  // namespace sorters
