#include <algorithm>
#include <cstring>

#include "sorting/exchange.h"
#include "sorting/observe.h"
#include "sorting/quick/partition.h"
#include "sorting/quick/partition_forms.h"
#include "sorting/quick/pieces.h"
#include "sorting/quick/sort_forms.h"

// partition's loop read as a queue. After the steps j = low..j - 1, the elements > pivot met so
// far stand in arr[i + 1..j - 1] in the order they were met: the queue. A step on an element >
// pivot adds it at the back and moves nothing. A step on an element <= pivot exchanges it with the
// queue's front: the element takes slot i + 1 and the front goes to slot j, the queue's new back.
// With the queue empty that is an exchange of slot j with itself.
//
// Over a non-decreasing piece the elements <= pivot are a prefix, over a non-increasing one a
// suffix, and a binary search finds where it ends. s such elements in a row meeting a queue of q
// elements make the exchanges (x, x + q), (x + 1, x + 1 + q), ..., s of them, with x = i + 1:
// each q in a row touch disjoint pairs, so they are one exchange of two blocks of q, and all s of
// them leave [queue][s elements] as [s elements][queue rotated by s mod q]. The order of the queue
// is known piece by piece, so the two sides of the partition are described again.

namespace sorters::detail {

namespace {

// Segments kept while a partition runs: each piece it reads adds at most two to the queue (one
// of its own, one where a rotation cuts another), and the pivot's move adds one.
constexpr int kMostSegments = 3 * kMostPieces;

// Consecutive segments of elements, by length and order only: the queue or the left side as the
// partition builds it up. A full list takes a further segment into its last one as unknown.
struct Segments {
    int count;
    std::int64_t total;
    std::int64_t length[kMostSegments];
    Order order[kMostSegments];
};

void push(Segments* list, Order order, std::int64_t length) {
    if (length == 0) {
        return;
    }
    list->total += length;
    const int last = list->count - 1;
    if (last >= 0 && (list->count == kMostSegments ||
                      (order == Order::unknown && list->order[last] == Order::unknown))) {
        list->length[last] += length;
        list->order[last] = Order::unknown;
        return;
    }
    list->length[list->count] = length;
    list->order[list->count] = order;
    ++list->count;
}

// Removes the first r elements. Requires 0 < r <= list->total.
void drop_front(Segments* list, std::int64_t r) {
    int k = 0;
    while (k < list->count && r >= list->length[k]) {
        r -= list->length[k];
        ++k;
    }
    int kept = 0;
    list->total = 0;
    for (; k < list->count; ++k, ++kept) {
        list->length[kept] = list->length[k] - r;
        list->order[kept] = list->order[k];
        list->total += list->length[kept];
        r = 0;
    }
    list->count = kept;
}

// Moves the first r elements to the back, in their order. Requires 0 <= r < list->total.
void rotate_front(Segments* list, std::int64_t r) {
    if (r == 0) {
        return;
    }
    int k = 0;
    while (r >= list->length[k]) {
        r -= list->length[k];
        ++k;
    }
    const Segments before = *list;
    *list = Segments{};
    // The segment that holds the cut is split between the two ends.
    push(list, before.order[k], before.length[k] - r);
    for (int m = k + 1; m < before.count; ++m) {
        push(list, before.order[m], before.length[m]);
    }
    for (int m = 0; m < k; ++m) {
        push(list, before.order[m], before.length[m]);
    }
    push(list, before.order[k], r);
}

// Describes the segments laid out from slot first.
void describe_segments(const int* arr, const Segments& list, std::int64_t first, Pieces* out) {
    Piece laid[kMostSegments];
    for (int k = 0; k < list.count; ++k) {
        laid[k] = {first, first + list.length[k] - 1, list.order[k]};
        first += list.length[k];
    }
    tidy_pieces(arr, laid, list.count, out);
}

// The longest queue that meet_queue holds in locals while it moves the elements below it: eight
// slots of a frame (bench/TUNING.md, "quick_sort: described ranges").
constexpr std::int64_t kHeldQueue = 8;

// The exchanges (x + t, x + t + q) for t = 0..s - 1, in that order: s elements <= pivot at
// arr[x + q..x + q + s - 1] meeting a queue of q at arr[x..x + q - 1]. They leave [queue][s
// elements] as [s elements][queue rotated left by s mod q]: each element <= pivot moves q slots
// down, and each of the queue's is carried up through them. A short queue is held while the s
// elements move down, then written back rotated; a longer one goes in groups of q exchanges, which
// touch disjoint pairs and so are one exchange of two blocks, made pair by pair by
// std::swap_ranges. Requires q > 0.
void meet_queue(int* arr, std::int64_t x, std::int64_t q, std::int64_t s) {
    if (q <= kHeldQueue) {
        int held[kHeldQueue];
        std::copy(arr + x, arr + x + q, held);
        std::memmove(arr + x, arr + x + q, static_cast<std::size_t>(s) * sizeof(int));
        const std::int64_t turn = s % q;
        std::copy(held + turn, held + q, arr + x + s);
        std::copy(held, held + turn, arr + x + s + q - turn);
        return;
    }
    std::int64_t t = 0;
    for (; t + q <= s; t += q) {
        std::swap_ranges(arr + x + t, arr + x + t + q, arr + x + t + q);
    }
    std::swap_ranges(arr + x + t, arr + x + s, arr + x + t + q);
}

// s elements <= pivot from slot i + 1 + queue->total on: their steps, in bulk. Returns the new i.
std::int64_t take_smaller(int* arr, std::int64_t i, std::int64_t s, Segments* queue) {
    if (queue->total > 0 && s > 0) {
        meet_queue(arr, i + 1, queue->total, s);
        rotate_front(queue, s % queue->total);
    }
    return i + s;
}

// A non-decreasing stretch at least this long inside an unknown piece is taken as a piece of its
// own, by binary search; shorter ones go step by step (bench/TUNING.md, "quick_sort: described
// ranges").
constexpr std::int64_t kRunInUnknown = 64;

// Steps taken one by one between two looks for a long non-decreasing stretch.
constexpr std::int64_t kStepsBetweenLooks = 256;

// The steps over the unknown piece arr[first..last] (last < the pivot's slot), given i and the
// queue before it; returns the new i and leaves the queue described. Non-decreasing stretches of
// kRunInUnknown or more go in bulk, the rest step by step.
std::int64_t take_unknown(int* arr, std::int64_t i, std::int64_t first, std::int64_t last,
                          int pivot, Segments* queue) {
    const std::int64_t before = i;
    const std::int64_t queued = queue->total;
    const std::int64_t long_run = threshold(kRunInUnknown, 2);
    for (std::int64_t j = first; j <= last;) {
        const std::int64_t probe = std::min(last, j + long_run - 1);
        if (probe - j == long_run - 1 && sort_forms().rising_end(arr, j, probe) == probe) {
            const std::int64_t end = sort_forms().rising_end(arr, probe, last);
            const std::int64_t split = std::upper_bound(arr + j, arr + end + 1, pivot) - arr;
            const std::int64_t waiting = j - (i + 1);
            if (waiting > 0 && split > j) {
                meet_queue(arr, i + 1, waiting, split - j);
            }
            i += split - j;
            j = end + 1;
            continue;
        }
        for (const std::int64_t stop = std::min(last, j + kStepsBetweenLooks - 1); j <= stop; ++j) {
            i = partition_step(arr, i, j, pivot);
        }
    }
    // Each element <= pivot took the queue's front; the rest of the old queue still leads it.
    const std::int64_t smaller = i - before;
    const std::int64_t greater = last - first + 1 - smaller;
    if (smaller < queued) {
        drop_front(queue, smaller);
        push(queue, Order::unknown, smaller + greater);
    } else {
        *queue = Segments{};
        push(queue, Order::unknown, queued + greater);
    }
    return i;
}

// The steps over arr[first..last] (last < the pivot's slot) with no queue before them; returns the
// new i. They are the steps of partition(first, last + 1) when slot last + 1 holds the pivot's
// value, so partition's fastest form takes them: slot last + 1's element is held meanwhile, and
// partition's final exchange, of that slot with its returned one, undone.
std::int64_t take_without_queue(int* arr, std::int64_t first, std::int64_t last, int pivot) {
    const int held = arr[last + 1];
    arr[last + 1] = pivot;
    const int p = partition(arr, static_cast<int>(first), static_cast<int>(last + 1));
    arr[p] = arr[last + 1];
    arr[last + 1] = held;
    return p - 1;
}

}  // namespace

int partition_pieces(int* arr, int low, int high, const Pieces& pieces, Pieces* left,
                     Pieces* right) {
    const int pivot = arr[high];
    std::int64_t i = std::int64_t{low} - 1;
    Segments queue{};
    Segments smaller{};
    for (int k = 0; k < pieces.count; ++k) {
        const Piece& piece = pieces.piece[k];
        const std::int64_t first = piece.first;
        const std::int64_t last = std::min(piece.last, std::int64_t{high} - 1);
        if (first > last) {
            continue;
        }
        if (piece.order == Order::unknown) {
            // The last piece with no queue before it: its steps are a partition call of their
            // own, which the vector forms make fastest.
            if (queue.total == 0 && last == high - 1) {
                const int p = partition(arr, static_cast<int>(first), high);
                push(&smaller, Order::unknown, p - first);
                push(&queue, Order::unknown, high - p);
                // The pivot is in place and the queue is the right side already.
                describe_segments(arr, smaller, low, left);
                describe_segments(arr, queue, p + 1, right);
                return p;
            }
            const std::int64_t before = i;
            if (queue.total == 0) {
                i = take_without_queue(arr, first, last, pivot);
                push(&queue, Order::unknown, last - i);
            } else {
                i = take_unknown(arr, i, first, last, pivot, &queue);
            }
            push(&smaller, Order::unknown, i - before);
        } else if (piece.order == Order::rising) {
            const std::int64_t split =
                arr[last] <= pivot   ? last + 1
                : arr[first] > pivot ? first
                                     : std::upper_bound(arr + first, arr + last + 1, pivot) - arr;
            i = take_smaller(arr, i, split - first, &queue);
            push(&smaller, Order::rising, split - first);
            push(&queue, Order::rising, last + 1 - split);
        } else {
            const std::int64_t split =
                arr[first] <= pivot ? first
                : arr[last] > pivot
                    ? last + 1
                    : std::partition_point(arr + first, arr + last + 1, [pivot](int e) {
                          return e > pivot;
                      }) - arr;
            push(&queue, Order::falling, split - first);
            i = take_smaller(arr, i, last + 1 - split, &queue);
            push(&smaller, Order::falling, last + 1 - split);
        }
    }
    exchange(&arr[i + 1], &arr[high]);
    const std::int64_t p = i + 1;
    // The pivot took the queue's front, which went to the end.
    if (queue.total > 0) {
        drop_front(&queue, 1);
        push(&queue, Order::rising, 1);
    }
    describe_segments(arr, smaller, low, left);
    describe_segments(arr, queue, p + 1, right);
    return static_cast<int>(p);
}

}  // namespace sorters::detail
