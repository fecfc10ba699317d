#include "sorting/quick/pieces.h"

#include "sorting/observe.h"
#include "sorting/quick/sort_forms.h"

namespace sorters::detail {

namespace {

// The longest monotone run from slot first within [first, high]: non-decreasing unless its
// elements fall after a first stretch of equal ones.
Piece run_from(const int* arr, std::int64_t first, std::int64_t high) {
    const std::int64_t up = sort_forms().rising_end(arr, first, high);
    if (up == high || arr[first] != arr[up]) {
        return {first, up, Order::rising};
    }
    return {first, sort_forms().falling_end(arr, up, high), Order::falling};
}

// The longest monotone run that ends at slot last within [low, last], as run_from from the back.
Piece run_to(const int* arr, std::int64_t low, std::int64_t last) {
    const std::int64_t up = sort_forms().rising_start(arr, low, last);
    if (up == low || arr[up] != arr[last]) {
        return {up, last, Order::rising};
    }
    return {sort_forms().falling_start(arr, low, up), last, Order::falling};
}

// Whether arr[slot..slot + 2] rise then fall or fall then rise: the two runs that meet there are
// short.
bool zigzag(const int* arr, std::int64_t slot) {
    const int a = arr[slot];
    const int b = arr[slot + 1];
    const int c = arr[slot + 2];
    return (a < b && b > c) || (a > b && b < c);
}

std::int64_t length(const Piece& piece) {
    return piece.last - piece.first + 1;
}

}  // namespace

bool describe(const int* arr, std::int64_t low, std::int64_t high, Pieces* out) {
    const std::int64_t shortest = threshold(kShortestPiece, 2);
    // A zigzag in the first three elements and in the last three leaves both end runs at two
    // elements or fewer: a range in no order is turned away after six reads.
    if (shortest > 2 && high - low >= 6 && zigzag(arr, low) && zigzag(arr, high - 2)) {
        return false;
    }
    Piece front[kMostPieces];
    int count = 0;
    std::int64_t next = low;
    // Room is left for a run at the back, where the pivots come from.
    while (count < kMostPieces - 2 && next <= high) {
        const Piece run = run_from(arr, next, high);
        if (length(run) < shortest && run.last != high) {
            break;
        }
        front[count++] = run;
        next = run.last + 1;
    }
    Piece back[kMostPieces];
    int from_back = 0;
    std::int64_t end = high;
    while (count + from_back < kMostPieces - 1 && end >= next) {
        const Piece run = run_to(arr, next, end);
        if (length(run) < shortest) {
            break;
        }
        back[from_back++] = run;
        end = run.first - 1;
    }
    if (end >= next) {
        front[count++] = {next, end, Order::unknown};
    }
    while (from_back > 0) {
        front[count++] = back[--from_back];
    }
    if (count == 1 && front[0].order == Order::unknown) {
        return false;
    }
    tidy_pieces(arr, front, count, out);
    return true;
}

void refine(const int* arr, Pieces* pieces) {
    const std::int64_t shortest = threshold(kShortestPiece, 2);
    Piece split[kMostPieces * 3];
    int count = 0;
    for (int k = 0; k < pieces->count; ++k) {
        Piece piece = pieces->piece[k];
        if (piece.order != Order::unknown || length(piece) < 2 * shortest) {
            split[count++] = piece;
            continue;
        }
        const Piece head = run_from(arr, piece.first, piece.last);
        if (length(head) >= shortest) {
            split[count++] = head;
            piece.first = head.last + 1;
        }
        if (piece.first > piece.last) {
            continue;
        }
        const Piece tail = run_to(arr, piece.first, piece.last);
        if (length(tail) >= shortest) {
            if (tail.first > piece.first) {
                split[count++] = {piece.first, tail.first - 1, Order::unknown};
            }
            split[count++] = tail;
        } else {
            split[count++] = piece;
        }
    }
    tidy_pieces(arr, split, count, pieces);
}

void tidy_pieces(const int* arr, const Piece* in, int count, Pieces* out) {
    // Pieces in ascending order of slot; at most three for each of the kMostPieces pieces a
    // partition reads, and a few for its pivot's move.
    Piece kept[kMostPieces * 3 + 4];
    int n = 0;
    const auto constant = [&](const Piece& p) {
        return p.order != Order::unknown && arr[p.first] == arr[p.last];
    };
    for (int k = 0; k < count; ++k) {
        Piece x = in[k];
        if (x.first > x.last) {
            continue;
        }
        if (constant(x)) {
            x.order = Order::rising;
        }
        if (n > 0) {
            Piece& y = kept[n - 1];
            const bool y_constant = constant(y);
            const bool x_constant = constant(x);
            // Two runs in one direction whose meeting pair keeps it are one run; a constant run
            // goes either way.
            const bool rising = (y.order == Order::rising || y_constant) &&
                                (x.order == Order::rising || x_constant) &&
                                arr[y.last] <= arr[x.first];
            const bool falling = (y.order == Order::falling || y_constant) &&
                                 (x.order == Order::falling || x_constant) &&
                                 arr[y.last] >= arr[x.first];
            if (y.order == Order::unknown && x.order == Order::unknown) {
                y.last = x.last;
                continue;
            }
            if (rising || falling) {
                y.last = x.last;
                y.order = rising ? Order::rising : Order::falling;
                continue;
            }
            // A run of one or two elements is not worth a piece beside an unknown one.
            if ((y.order == Order::unknown && length(x) <= 2) ||
                (x.order == Order::unknown && length(y) <= 2)) {
                y.last = x.last;
                y.order = Order::unknown;
                continue;
            }
        }
        kept[n++] = x;
    }
    // Too many pieces: the two neighbours shortest together become one unknown piece, which
    // takes in an unknown neighbour too.
    while (n > kMostPieces) {
        int best = 0;
        for (int k = 1; k + 1 < n; ++k) {
            if (kept[k + 1].last - kept[k].first < kept[best + 1].last - kept[best].first) {
                best = k;
            }
        }
        int from = best;
        int to = best + 1;
        if (from > 0 && kept[from - 1].order == Order::unknown) {
            --from;
        }
        if (to + 1 < n && kept[to + 1].order == Order::unknown) {
            ++to;
        }
        kept[from] = {kept[from].first, kept[to].last, Order::unknown};
        for (int k = to + 1; k < n; ++k) {
            kept[from + k - to] = kept[k];
        }
        n -= to - from;
    }
    out->count = n;
    for (int k = 0; k < n; ++k) {
        out->piece[k] = kept[k];
    }
}

}  // namespace sorters::detail
