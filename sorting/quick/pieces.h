#pragma once

// A range of quick_sort described as a few consecutive pieces, each non-decreasing,
// non-increasing or of no known order, and the partition computed from such a description. A
// description is a handful of slots and kinds held in the caller's frame: nothing is allocated and
// nothing outlives the call that holds it.

#include <cstdint>

namespace sorters::detail {

// What is known of the elements of a piece.
enum class Order : unsigned char {
    rising,   // non-decreasing
    falling,  // non-increasing
    unknown,  // nothing
};

// The slots first..last, both inclusive, and their order.
struct Piece {
    std::int64_t first;
    std::int64_t last;
    Order order;
};

// Pieces kept per range: enough for a descent whose rotations cut it in two and the few elements
// a partition puts behind it, and for a sorted run with a few elements moved far later, each of
// which starts a run of its own; few enough to copy with every frame (bench/TUNING.md, "quick_sort:
// short disorder at any distance").
constexpr int kMostPieces = 8;

// Consecutive pieces piece[0..count - 1] that cover one range, the first starting at its low and
// the last ending at its high. A range described by one unknown piece is described by nothing.
struct Pieces {
    int count;
    Piece piece[kMostPieces];
};

// The shortest run that describe makes a piece of: a shorter one saves a partition little, and
// random ranges are made of them (bench/TUNING.md, "quick_sort: described ranges").
constexpr std::int64_t kShortestPiece = 16;

// Describes arr[low..high] by the monotone runs at either end, runs of at least kShortestPiece
// elements taken from the front and then from the back, the rest an unknown piece. Returns false,
// leaving *out unset, when that finds no run at all. Reads only; stops at the first pair that ends
// a run, after a few pairs on a range in no order. Requires low < high.
bool describe(const int* arr, std::int64_t low, std::int64_t high, Pieces* out);

// Splits the unknown pieces of *pieces further where a long run begins or ends them, as describe
// would. Reads only.
void refine(const int* arr, Pieces* pieces);

// Sets *out to the pieces in[0..count - 1] (consecutive, in slot order, any of them empty) with
// neighbours merged where arr's values let one piece describe both, and, while more than
// kMostPieces are left, the two neighbours shortest together made one unknown piece. Reads only.
void tidy_pieces(const int* arr, const Piece* in, int count, Pieces* out);

// Partitions arr[low..high], described by pieces, exactly as partition does, and returns the
// pivot's slot p; sets *left and *right to descriptions of arr[low..p - 1] and arr[p + 1..high] as
// the partition leaves them (count 0 for an empty side). Its cost grows with the number of pieces
// times log(high - low), the elements that change slots and the lengths of the unknown pieces, not
// with the length of the ordered ones. Requires low < high.
int partition_pieces(int* arr, int low, int high, const Pieces& pieces, Pieces* left,
                     Pieces* right);

}  // namespace sorters::detail
