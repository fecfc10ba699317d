#include <immintrin.h>

#include <array>
#include <bit>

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

// Makes the steps from slot j in blocks of 8, given that the elements > pivot in arr[i+1..j-1]
// number at least 8, until fewer than 8 slots are left before end or a block holds elements > pivot
// only (a run the caller skips faster); moves i and j on past the steps made.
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
SORTERS_AVX2 void steps_by_eight(int* arr, std::int64_t& i, std::int64_t& j, std::int64_t end,
                                 __m256i pivots) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i front = Lanes::load(arr + i + 1);
    for (; j + kLanes <= end; j += kLanes) {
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

// A block that the steps start on with no element > pivot behind it, as they leave it; lower marks
// its lanes <= pivot.
SORTERS_AVX2 inline __m256i fresh_order(__m256i block, unsigned lower) {
    return _mm256_permutevar8x32_epi32(block, lane_row(kFresh, lower));
}

// The steps over a whole range of `count` elements from slot j, 2 to 7 of them, the pivot after
// them; returns the new i. Loads and stores only those slots: the masked lanes are neither read
// nor written, and count as > pivot, which leaves them in place.
SORTERS_AVX2 std::int64_t short_range_steps(int* arr, std::int64_t j, std::int64_t count,
                                            __m256i pivots) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(count)), lane);
    const __m256i block = _mm256_maskload_epi32(arr + j, inside);
    const unsigned lower = lower_lanes(Lanes::greater(block, pivots)) & ((1U << count) - 1);
    _mm256_maskstore_epi32(arr + j, inside, fresh_order(block, lower));
    return j - 1 + std::popcount(lower);
}

}  // namespace

SORTERS_AVX2 int partition_avx2(int* arr, int low, int high) {
    // The runs that change nothing are skipped as in the SSE2 form; a block that mixes elements
    // on both sides of the pivot goes at once when no element > pivot lies behind it, as does a
    // whole range of 3 to 8 (bench/TUNING.md, "AVX2 block with no queue"), by eight once the queue
    // is long enough, and by the literal steps one by one in between.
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
        } else if (j - i - 1 >= kLanes) {
            steps_by_eight(arr, i, j, end, pivots);
        } else {
            for (const std::int64_t stop = j + kLanes; j < stop; ++j) {
                i = partition_step(arr, i, j, pivot);
            }
        }
    }
    return finish_partition(arr, i, j, high);
}

}  // namespace sorters::detail
