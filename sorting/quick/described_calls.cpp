#include "sorting/quick/described_calls.h"

#include <algorithm>
#include <climits>

#include "sorting/exchange.h"
#include "sorting/observe.h"
#include "sorting/quick/sort_forms.h"

namespace sorters::detail {

namespace {

// The last slot d in [first, last] with arr[first..d] strictly increasing. Requires first <= last.
std::int64_t strict_rising_end(const int* arr, std::int64_t first, std::int64_t last) {
    std::int64_t d = first;
    while (d < last && arr[d] < arr[d + 1]) {
        ++d;
    }
    return d;
}

// The smallest element of a piece. Requires a non-empty piece.
int piece_min(const int* arr, const Piece& piece) {
    return piece.order == Order::rising    ? arr[piece.first]
           : piece.order == Order::falling ? arr[piece.last]
                                           : sort_forms().range_min(arr, piece.first, piece.last);
}

}  // namespace

// The calls on a non-increasing range whose last k + 1 elements strictly decrease, k at most half
// its length: partition(low, high)'s pivot is below every other element, so the call exchanges
// arr[low] with arr[high] and returns low; the next call's pivot is the old arr[low], the largest,
// so it changes nothing and returns high; arr[low + 1..high - 1] is the same shape with k - 1.
// Makes those k exchanges, outside in, and returns k.
std::int64_t peel_layers(int* arr, int low, int high) {
    const std::int64_t t = sort_forms().strict_falling_start(arr, low, high);
    const std::int64_t layers = std::min(high - t, (std::int64_t{high} - low + 1) / 2);
    for (std::int64_t k = 0; k < layers; ++k) {
        exchange(&arr[low + k], &arr[high - k]);
        observe_change();
    }
    return layers;
}

// The calls on a range whose last piece is non-decreasing and whose pivot is >= every element
// before that piece: partition(low, h) changes nothing and returns h while arr[h] >= top, the
// largest element before the piece, as it is >= the piece's elements before it too. Those calls
// run down to the first slot k of the piece with arr[k] >= top, which a binary search finds; the
// range goes on as arr[low..k - 1]. Returns false, changing nothing, when arr[high] < top.
bool skip_top(const int* arr, int low, int* high, Pieces* pieces) {
    const int pivot = arr[*high];
    const int rest = pieces->count - 1;
    // The known largest elements first: an early no costs no scan.
    for (int k = 0; k < rest; ++k) {
        const Piece& piece = pieces->piece[k];
        if ((piece.order == Order::rising && arr[piece.last] > pivot) ||
            (piece.order == Order::falling && arr[piece.first] > pivot)) {
            return false;
        }
    }
    int top = arr[low];
    for (int k = 0; k < rest; ++k) {
        const Piece& piece = pieces->piece[k];
        top = std::max(top, piece.order == Order::rising ? arr[piece.last]
                            : piece.order == Order::falling
                                ? arr[piece.first]
                                : sort_forms().range_max(arr, piece.first, piece.last));
    }
    if (pivot < top) {
        return false;
    }
    Piece& last = pieces->piece[rest];
    const int k = static_cast<int>(std::lower_bound(arr + last.first, arr + *high + 1, top) - arr);
    *high = k - 1;
    if (k == last.first) {
        pieces->count = rest;
    } else {
        last.last = k - 1;
    }
    return true;
}

// The chain: the range is [X][T][Y], X its first piece, non-decreasing; Y = arr[high - k + 1..high]
// the non-decreasing run it ends with (k elements, k <= |X|), T the rest; y = arr[high], the
// largest of Y, is below min X = arr[low] and below every element of T. The call
// partition(low, high) finds every element of X and T > y and every other element of Y <= y: the
// queue is all of X and T, the k - 1 smaller elements meet its front, X[0..k - 2], and the pivot
// takes X[k - 1]'s slot: the call exchanges the blocks X[0..k - 1] and Y and returns low + k - 1.
// Its left side is Y[0..k - 2], non-decreasing, so every call on it changes nothing; its right
// side is [X[k..]][T][X[0..k - 1]], the same shape again while X[k - 1] < X[k] and X[k - 1] <
// min T. With S the length of X's strictly increasing start and below the count of X's elements <
// min T, the calls keep the shape for c = min(|X| / k, (S - 1) / k + 1, below / k + 1) calls in a
// row, which leave Y in front, X[0..(c - 1)k - 1] k slots to the right and X[(c - 1)k..ck - 1] at
// the end: one exchange of two blocks and one rotation.
bool rotate_chain(int* arr, int* low, int high, Pieces* pieces) {
    if (pieces->count < 2) {
        return false;
    }
    const Piece x = pieces->piece[0];
    if (x.order != Order::rising) {
        return false;
    }
    const Piece end = pieces->piece[pieces->count - 1];
    const std::int64_t y_first = end.order == Order::rising ? end.first
                                 : end.order == Order::falling
                                     ? std::int64_t{high}
                                     : sort_forms().rising_start(arr, end.first, high);
    const std::int64_t k = high - y_first + 1;
    const std::int64_t x_length = x.last - x.first + 1;
    const int y = arr[high];
    if (k > x_length || y >= arr[*low]) {
        return false;
    }
    // T: the pieces between X and Y; the known smallest elements first, an early no costs no scan.
    Piece t[kMostPieces];
    int t_count = 0;
    for (int q = 1; q < pieces->count; ++q) {
        Piece piece = pieces->piece[q];
        if (q == pieces->count - 1) {
            piece.last = y_first - 1;
        }
        if (piece.first <= piece.last) {
            t[t_count++] = piece;
        }
    }
    for (int q = 0; q < t_count; ++q) {
        if (t[q].order != Order::unknown && piece_min(arr, t[q]) <= y) {
            return false;
        }
    }
    int least = INT_MAX;
    for (int q = 0; q < t_count; ++q) {
        least = std::min(least, piece_min(arr, t[q]));
    }
    if (least <= y) {
        return false;
    }
    const std::int64_t below =
        std::lower_bound(arr + x.first, arr + x.last + 1, least) - (arr + x.first);
    // Only the start that the other two bounds leave matters.
    const std::int64_t strict =
        strict_rising_end(arr, x.first, std::min(x.last, x.first + below)) - x.first + 1;
    const std::int64_t calls = std::min({x_length / k, (strict - 1) / k + 1, below / k + 1});
    if (observing()) {
        for (std::int64_t c = 0; c < calls; ++c) {
            std::swap_ranges(arr + *low + c * k, arr + *low + (c + 1) * k, arr + y_first);
            observe_change();
        }
    } else {
        std::swap_ranges(arr + *low + (calls - 1) * k, arr + *low + calls * k, arr + y_first);
        std::rotate(arr + *low, arr + *low + (calls - 1) * k, arr + *low + calls * k);
    }
    Piece rest[kMostPieces + 1];
    int count = 0;
    rest[count++] = {*low + calls * k, x.last, Order::rising};
    for (int q = 1; q + 1 < pieces->count; ++q) {
        rest[count++] = pieces->piece[q];
    }
    rest[count++] = {end.first, y_first - 1, end.order};
    rest[count++] = {y_first, high, Order::rising};
    *low += static_cast<int>(calls * k);
    tidy_pieces(arr, rest, count, pieces);
    return true;
}

// In order at distance d, P(d), on arr[low..high]: arr[x] <= arr[y] wherever y - x >= d.
// Lemma 1: under P(d) on arr[low..x], the largest of arr[low..x] is the largest of its last d
// slots, arr[max(low, x - d + 1)..x], since every arr[z] with z <= x - d is <= arr[x].
// The pass holds top, the largest of arr[low..b - d], and checks arr[b] >= top for each b: that is
// P(d) on arr[low..b]. When arr[b] < top, P(d) holds on arr[low..b - 1] and fails on arr[low..b]:
// d doubles, P(2d) holds on arr[low..b - 1] too, and the largest of arr[low..b - 2d] is, by Lemma 1
// for d, that of the d slots that end at b - 2d; where b - 2d < low no pair 2d apart ends at b or
// before low + 2d, and the pass starts again at low + 2d. Each d that fails fails at some b, so the
// d returned is the least. The windows read come to at most bound elements in all.
std::int64_t order_distance(const int* arr, std::int64_t low, std::int64_t high, std::int64_t first,
                            std::int64_t bound, std::int64_t* broken) {
    std::int64_t d = first;
    if (d > bound) {
        *broken = low;
        return 0;
    }
    int top = INT_MIN;
    for (std::int64_t b = low + d; b <= high; ++b) {
        top = std::max(top, arr[b - d]);
        while (arr[b] < top) {
            const std::int64_t before = d;
            d *= 2;
            if (d > bound) {
                *broken = b;
                return 0;
            }
            if (b - d < low) {
                top = INT_MIN;
                b = low + d - 1;
                break;
            }
            top = sort_forms().range_max(arr, std::max(low, b - d - before + 1), b - d);
        }
    }
    return d;
}

}  // namespace sorters::detail
