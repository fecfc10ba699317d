#include <immintrin.h>

#include <array>
#include <bit>
#include <cstring>

#include "sorting/lanes/lanes_avx2.h"
#include "sorting/quick/partition_forms.h"

// Every function here is compiled for AVX2 through SORTERS_AVX2 and runs only where the AVX2
// target was chosen.

namespace sorters::detail {

namespace {

using Lanes = Avx2Lanes;

// Elements compared by one AVX2 instruction.
constexpr std::int64_t kLanes = Lanes::kCount;

// The runs that change nothing are scanned 4 vectors a step, which keeps two loads a cycle busy
// and tests the four comparisons with one branch (bench/TUNING.md, "AVX2 run step").
constexpr std::int64_t kRunStep = 4 * kLanes;

// One row of lane numbers for each 8-bit mask of lanes, read by vpermd after widening to 32 bits.
using LaneTable = std::array<std::array<std::uint8_t, kLanes>, 1U << kLanes>;

// The two tables of one walk over the set bits of every mask. Row mask of `pack` lists the lanes
// whose bit is set, in order: lane r holds the number of the r-th set bit. Row mask of `spread` is
// the inverse: each lane whose bit is set holds how many set bits precede it. The other lanes are
// 0 and are not used.
struct PackTables {
    LaneTable pack;
    LaneTable spread;
};

constexpr PackTables make_pack_tables() {
    PackTables tables{};
    for (unsigned mask = 0; mask < tables.pack.size(); ++mask) {
        std::uint8_t rank = 0;
        for (std::uint8_t lane = 0; lane < kLanes; ++lane) {
            if ((mask >> lane & 1U) != 0) {
                tables.pack[mask][rank] = lane;
                tables.spread[mask][lane] = rank;
                ++rank;
            }
        }
    }
    return tables;
}

// Row mask is where the literal steps put the lanes of a block that they start on with no element
// > pivot behind slot i, mask's bits marking the lanes <= pivot: slot r ends up holding lane
// row[r]. The steps are simulated on the lane numbers themselves. Lanes after the last one <= pivot
// stay where they are, so a block cut short can count its missing lanes as > pivot.
constexpr LaneTable make_fresh_table() {
    LaneTable table{};
    for (unsigned mask = 0; mask < table.size(); ++mask) {
        std::array<std::uint8_t, kLanes> slots{};
        for (std::uint8_t lane = 0; lane < kLanes; ++lane) {
            slots[lane] = lane;
        }
        std::size_t left = 0;  // slots of the left side so far
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            if ((mask >> lane & 1U) != 0) {
                const std::uint8_t moved = slots[left];
                slots[left] = slots[lane];
                slots[lane] = moved;
                ++left;
            }
        }
        table[mask] = slots;
    }
    return table;
}

constexpr PackTables kPackTables = make_pack_tables();
alignas(64) constexpr LaneTable kPack = kPackTables.pack;
alignas(64) constexpr LaneTable kSpread = kPackTables.spread;
alignas(64) constexpr LaneTable kFresh = make_fresh_table();

// The 8 lanes from kRotations + count number lane t with (t + count) mod 8, for count 0 to 8.
constexpr int kRotations[2 * kLanes] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};

// Returns the row of table for mask as 8 lane numbers.
SORTERS_AVX2 inline __m256i lane_row(const LaneTable& table, unsigned mask) {
    return _mm256_cvtepu8_epi32(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table[mask].data())));
}

// The lanes <= pivot among the lanes whose comparison with the pivot gave `greater`.
SORTERS_AVX2 inline unsigned lower_lanes(__m256i greater) {
    return static_cast<unsigned>(~_mm256_movemask_ps(_mm256_castsi256_ps(greater))) &
           ((1U << kLanes) - 1);
}

// Whether every lane of a comparison with the pivot, `greater`, found its element <= pivot. The
// loop tests it and all_gt where it branches, not as bools made ahead, which compilers keep in
// registers (bench/TUNING.md, "AVX2 loop predicates").
SORTERS_AVX2 inline bool all_le(__m256i greater) {
    return Lanes::none(greater);
}

// Whether every lane of `greater` found its element > pivot.
SORTERS_AVX2 inline bool all_gt(__m256i greater) {
    return Lanes::all(greater);
}

// The end s >= j of the run from slot j whose elements are all > pivot (greater) or all <= pivot
// (!greater), 8 lanes a block: either the 8 from s leave the run or fewer than 8 slots are left
// before end, kRunStep elements a wide step.
SORTERS_AVX2 std::int64_t end_of_run_avx2(const int* arr, std::int64_t j, std::int64_t end,
                                          __m256i pivots, bool greater) {
    // A lane is off the run when its comparison differs from the run's.
    const __m256i run = _mm256_set1_epi32(greater ? -1 : 0);
    const auto off_run = [&](std::int64_t slot) SORTERS_AVX2 {
        return _mm256_xor_si256(Lanes::greater(Lanes::load(arr + slot), pivots), run);
    };
    const auto on_run = [&](std::int64_t slot, std::int64_t width) SORTERS_AVX2 {
        __m256i off = off_run(slot);
        if (width == kRunStep) {
            off = _mm256_or_si256(
                _mm256_or_si256(off, off_run(slot + kLanes)),
                _mm256_or_si256(off_run(slot + 2 * kLanes), off_run(slot + 3 * kLanes)));
        }
        return Lanes::none(off);
    };
    return end_of_run<kRunStep, kLanes>(j, end, on_run);
}

// The queue length from which the steps go by cells (steps_by_cells): the two cells its fronts are
// read from then lie wholly inside the queue, behind the block being stepped.
constexpr std::int64_t kCellQueue = 2 * kLanes;

// Whether the steps from slot j, given i, may go by cells: the queue is long enough, and the cell
// of its first slot, which starts up to 7 slots before it, starts within arr[low..].
inline bool by_cells(std::int64_t low, std::int64_t i, std::int64_t j) {
    return j - i - 1 >= kCellQueue && i + 1 - low >= kLanes - 1;
}

// Makes the steps from slot j in blocks of 8, given that the elements > pivot in arr[i+1..j-1]
// number at least 8, until fewer than 8 slots are left before end, the steps may go by cells
// (by_cells), or a block holds elements > pivot only (a run the caller skips faster); moves i and j
// on past the steps made.
//
// The elements > pivot form a queue: each element <= pivot takes the slot at its front, i + 1,
// and the front element moves to that element's slot j, the back of the queue. As the queue holds
// at least 8, the fronts that move in 8 steps are the first 8 of it in order, all taken before any
// moved element could come round again. So the elements <= pivot among the 8 pack, in order, into
// arr[i+1..], the front elements fill the slots they leave, in order, the elements > pivot stay
// where they are, and so does the rest of the queue, which therefore never gets shorter.
//
// The queue's first 8 are carried from block to block in a register: reading them back from
// arr[i+1..] just after the store there would overlap that store at an odd offset, which the
// processor cannot forward and waits out.
SORTERS_AVX2 void steps_by_eight(int* arr, std::int64_t low, std::int64_t& i, std::int64_t& j,
                                 std::int64_t end, __m256i pivots) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i front = Lanes::load(arr + i + 1);
    for (; j + kLanes <= end && !by_cells(low, i, j); j += kLanes) {
        const __m256i block = Lanes::load(arr + j);
        const __m256i greater = Lanes::greater(block, pivots);
        if (all_gt(greater)) {
            return;
        }
        const unsigned lower = lower_lanes(greater);
        const int count = std::popcount(lower);
        const __m256i counts = _mm256_set1_epi32(count);
        const __m256i packed = _mm256_permutevar8x32_epi32(block, lane_row(kPack, lower));
        const __m256i spread = _mm256_permutevar8x32_epi32(front, lane_row(kSpread, lower));
        Lanes::store(arr + i + 1,
                     _mm256_blendv_epi8(front, packed, _mm256_cmpgt_epi32(counts, lane)));
        Lanes::store(arr + j, _mm256_blendv_epi8(spread, block, greater));
        // The new first 8 are the old ones from lane count on, then the queue's next elements,
        // read after both stores, which may have written them when the queue is short: lane t
        // takes the old lane t + count while that is below 8, else lane t + count - 8 of next.
        const __m256i next = Lanes::load(arr + i + 1 + kLanes);
        const __m256i rotate = Lanes::load(kRotations + count);
        front = _mm256_blendv_epi8(
            _mm256_permutevar8x32_epi32(next, rotate), _mm256_permutevar8x32_epi32(front, rotate),
            _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(kLanes) - count), lane));
        i += count;
    }
}

// From kLaneMasks + 8 - t, the lanes from t on are all ones and the others zero, for t from 0 to
// 8: from kLaneMasks, none; from kLaneMasks + 8, all.
alignas(64) constexpr int kLaneMasks[2 * kLanes] = {0,  0,  0,  0,  0,  0,  0,  0,
                                                    -1, -1, -1, -1, -1, -1, -1, -1};

// The lanes from t on, 0 <= t <= 8.
SORTERS_AVX2 inline __m256i lanes_from(std::int64_t t) {
    return Lanes::load(kLaneMasks + kLanes - t);
}

// The blocks steps_by_cells makes between two looks for a run of elements > pivot only: a test at
// every block is a branch that random input mispredicts wherever the pivot is small, and costs
// more than such blocks do; once a stretch of 32 moved nothing, the rest of the run goes by the
// scan (bench/TUNING.md, "AVX2 queue by cells").
constexpr int kStretch = 4;

// Row t holds t in every lane, for t from 0 to 7.
constexpr std::array<std::array<int, kLanes>, kLanes> make_splats() {
    std::array<std::array<int, kLanes>, kLanes> rows{};
    for (std::size_t t = 0; t < rows.size(); ++t) {
        rows[t].fill(static_cast<int>(t));
    }
    return rows;
}
alignas(64) constexpr std::array<std::array<int, kLanes>, kLanes> kSplats = make_splats();

// Ints as g++ and clang++ give vector types their operators.
using IntVector = int __attribute__((vector_size(sizeof(__m256i))));

// The lane-wise sum of two vectors of ints, by the vector type's operator (copied through memcpy,
// which both compilers make nothing of: std::bit_cast is a function compiled without AVX2).
SORTERS_AVX2 inline __m256i add_lanes(__m256i a, __m256i b) {
    IntVector x;
    IntVector y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    x += y;
    __m256i sum;
    std::memcpy(&sum, &x, sizeof sum);
    return sum;
}

// Makes the steps of steps_by_eight from slot j, given by_cells(low, i, j), until fewer than 8
// slots are left before end; moves i and j on past the steps made. The steps are the same; what
// differs is where they keep what they carry, so that no block waits on the one before and no load
// waits on a store. A block of elements > pivot only is a turn like any other here: leaving for
// the run scan and coming back cost random input more than such blocks do
// (bench/TUNING.md, "AVX2 queue by cells").
//
// The slots are seen as cells of 8 that start where a block of j starts. The queue's first slot,
// head, lies in the cell `cell`; the queue's fronts are read from two registers that hold that cell
// and the next as they were when they came into view, two cells ahead of head, before any store
// of the packed elements reached them. The packed elements <= pivot are stored at head as a whole
// vector, whose lanes beyond them overwrite fronts that the registers still hold; the next block's
// packed elements cover those slots, and on return the registers put back whatever is left. No load
// here meets a store in part: the block loads and the cell coming into view are whole cells, and
// the packed stores stay below cell + 16, behind every load after them. On return the array is the
// one the steps leave.
SORTERS_AVX2 void steps_by_cells(int* arr, std::int64_t& i, std::int64_t& j, std::int64_t end,
                                 __m256i pivots) {
    const __m256i last_lane = _mm256_set1_epi32(static_cast<int>(kLanes) - 1);
    std::int64_t head = i + 1;  // the queue's first slot
    // The slots of head's cell before head: kept from head alone, so that no block waits on a
    // sum carried over from the blocks before.
    const auto filled_lanes = [&] { return (head - j) & (kLanes - 1); };
    __m256i near = Lanes::load(arr + head - filled_lanes());          // head's cell
    __m256i far = Lanes::load(arr + head - filled_lanes() + kLanes);  // the next one
    // The steps of the block at j, whatever it holds: a block > pivot only changes nothing.
    const auto step = [&]() SORTERS_AVX2 {
        const __m256i block = Lanes::load(arr + j);
        const __m256i greater = Lanes::greater(block, pivots);
        const unsigned lower = lower_lanes(greater);
        const std::int64_t count = std::popcount(lower);
        const std::int64_t filled = filled_lanes();
        // The r-th element <= pivot takes the front at head + r: lane filled + r of the two cells.
        const __m256i from =
            add_lanes(lane_row(kSpread, lower),
                      Lanes::load(kSplats[static_cast<std::size_t>(filled)].data()));
        const __m256i fronts = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(near, from),
                                                  _mm256_permutevar8x32_epi32(far, from),
                                                  _mm256_cmpgt_epi32(from, last_lane));
        Lanes::store(arr + j, _mm256_blendv_epi8(fronts, block, greater));
        Lanes::store(arr + head, _mm256_permutevar8x32_epi32(block, lane_row(kPack, lower)));
        // Once head's cell is full, the next one becomes head's, and the one after comes into view,
        // read after the store at j, which it may be.
        const __m256i moved = Lanes::load(kLaneMasks + kLanes * ((filled + count) >> 3));
        near = _mm256_blendv_epi8(near, far, moved);
        far = _mm256_blendv_epi8(far, Lanes::load(arr + head - filled + 2 * kLanes), moved);
        head += count;
        j += kLanes;
    };
    // kStretch blocks at a time with no test between them; a stretch that left head where it was
    // held elements > pivot only, and the run it is part of is skipped at the scan's speed, which
    // moves nothing, in the array or in the registers.
    while (j + kStretch * kLanes <= end) {
        const std::int64_t head_before = head;
        for (int b = 0; b < kStretch; ++b) {
            step();
        }
        if (head == head_before) {
            j = end_of_run_avx2(arr, j, end, pivots, true);
        }
    }
    while (j + kLanes <= end) {
        step();
    }
    int* const cell = arr + head - filled_lanes();
    Lanes::store(cell, _mm256_blendv_epi8(Lanes::load(cell), near, lanes_from(filled_lanes())));
    Lanes::store(cell + kLanes, far);
    i = head - 1;
}

// A block that the steps start on with no element > pivot behind it, as they leave it; lower marks
// its lanes <= pivot.
SORTERS_AVX2 inline __m256i fresh_order(__m256i block, unsigned lower) {
    return _mm256_permutevar8x32_epi32(block, lane_row(kFresh, lower));
}

// The steps over a whole range of `count` elements from slot j, 2 to 7 of them, the pivot after
// them; returns the new i. Loads and stores only those slots: the masked lanes are not read, and
// count as > pivot, which leaves them in place, and the stores are two plain ones that overlap,
// where a masked store cost the sort more (bench/TUNING.md, "AVX2 queue by cells").
SORTERS_AVX2 std::int64_t short_range_steps(int* arr, std::int64_t j, std::int64_t count,
                                            __m256i pivots) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)), lane);
    const __m256i block = _mm256_maskload_epi32(arr + j, inside);
    const unsigned lower = lower_lanes(Lanes::greater(block, pivots)) & ((1U << count) - 1);
    const __m256i steps = fresh_order(block, lower);
    // Two stores of 4 lanes, or of 2, that overlap: the first lanes and the last ones, turned to
    // the front.
    const std::int64_t half = count >= 4 ? 4 : 2;
    const __m128i last = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(steps, Lanes::load(kRotations + count - half)));
    if (half == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(arr + j), _mm256_castsi256_si128(steps));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(arr + j + count - half), last);
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(arr + j), _mm256_castsi256_si128(steps));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(arr + j + count - half), last);
    }
    return j - 1 + std::popcount(lower);
}

}  // namespace

SORTERS_AVX2 int partition_avx2(int* arr, int low, int high) {
    // The runs that change nothing are skipped as in the SSE2 form; a block that mixes elements
    // on both sides of the pivot goes at once when no element > pivot lies behind it, as does a
    // whole range of 3 to 8 (bench/TUNING.md, "AVX2 block with no queue"), by eight once the queue
    // holds 8, by cells once it holds 16 (bench/TUNING.md, "AVX2 queue by cells"), and by the
    // literal steps one by one in between.
    const int pivot = arr[high];
    const __m256i pivots = Lanes::splat(pivot);
    const std::int64_t end = high;
    std::int64_t i = std::int64_t{low} - 1;
    std::int64_t j = low;
    if (end - j >= 2 && end - j < kLanes) {
        i = short_range_steps(arr, j, end - j, pivots);
        j = end;
    }
    while (j + kLanes <= end) {
        const __m256i block = Lanes::load(arr + j);
        const __m256i greater = Lanes::greater(block, pivots);
        // The elements > pivot behind slot j, arr[i+1..j-1], are the queue of steps_by_eight.
        const bool no_queue = i + 1 == j;
        if (no_queue && all_le(greater)) {
            j = end_of_run_avx2(arr, j, end, pivots, false);
            i = j - 1;
        } else if (no_queue && !all_gt(greater)) {
            const unsigned lower = lower_lanes(greater);
            Lanes::store(arr + j, fresh_order(block, lower));
            i += std::popcount(lower);
            j += kLanes;
        } else if (all_gt(greater)) {
            j = end_of_run_avx2(arr, j, end, pivots, true);
        } else if (by_cells(low, i, j)) {
            steps_by_cells(arr, i, j, end, pivots);
        } else if (j - i - 1 >= kLanes) {
            steps_by_eight(arr, low, i, j, end, pivots);
        } else {
            for (const std::int64_t stop = j + kLanes; j < stop; ++j) {
                i = partition_step(arr, i, j, pivot);
            }
        }
    }
    return finish_partition(arr, i, j, high);
}

}  // namespace sorters::detail
