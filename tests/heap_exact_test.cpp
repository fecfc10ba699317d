#include <gtest/gtest.h>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sorting/heap/heap_build.h"
#include "sorting/heap/heap_sort.h"
#include "sorting/heap/heap_sort_down.h"
#include "tests/exact_inputs.h"

// sift_down, build_heap, swap_root and heap_sort against a literal transcription of their steps,
// compared whole array after every call; the sort-down's pipeline by a log of its writes.

namespace {

using namespace sorters;
using namespace sorters::exact;

// --- The steps as the algorithm states them, written out once more, independent of sorting/. ---

void literal_sift_down(int* arr, std::int64_t k, std::int64_t m) {
    const std::int64_t left = 2 * k;
    const std::int64_t right = 2 * k + 1;
    std::int64_t smallest = k;
    if (left <= m && arr[left] < arr[smallest]) {
        smallest = left;
    }
    if (right <= m && arr[right] < arr[smallest]) {
        smallest = right;
    }
    if (smallest != k) {
        literal_exchange(&arr[k], &arr[smallest]);
        literal_sift_down(arr, smallest, m);
    }
}
// --- The heap routines. Slot 0 and the slots past n hold sentinels. ---

// Every sift_down that build_heap and heap_sort make, each on the array as the literal steps have
// it before the call, then build_heap, swap_root and heap_sort whole.
TEST(HeapExact, EverySiftAndTheWholeSortMakeTheLiteralSteps) {
    std::mt19937 random(4);
    for (const NamedShape& shape : kShapes) {
        for (int n : lengths()) {
            const std::vector<int> start = padded(shape.make(n, random), 1);
            std::vector<int> expected = start;
            for (std::int64_t k = (n + 1) / 2; k >= 1; --k) {
                std::vector<int> actual = expected;
                literal_sift_down(expected.data(), k, n);
                sift_down(actual.data(), k, n);
                ASSERT_EQ(actual, expected) << shape.name << " n=" << n << " k=" << k;
            }
            std::vector<int> heap = start;
            build_heap(heap.data(), n);
            ASSERT_EQ(heap, expected) << shape.name << " n=" << n;

            literal_exchange(&expected[1], &expected[static_cast<std::size_t>(n)]);
            swap_root(heap.data(), &heap[static_cast<std::size_t>(n)]);
            ASSERT_EQ(heap, expected) << shape.name << " n=" << n;
            for (std::int64_t m = n - 1; m >= 2; --m) {
                std::vector<int> actual = expected;
                literal_sift_down(expected.data(), 1, m);
                sift_down(actual.data(), 1, m);
                ASSERT_EQ(actual, expected) << shape.name << " n=" << n << " m=" << m;
                literal_exchange(&expected[1], &expected[static_cast<std::size_t>(m)]);
            }
            std::vector<int> sorted = start;
            heap_sort(sorted.data(), n);
            EXPECT_EQ(sorted, expected) << shape.name << " n=" << n;
        }
    }
}

// The whole literal heap sort: build_heap, then a sift and a swap_root per heap size.
void literal_heap_sort(int* arr, std::int64_t n) {
    for (std::int64_t k = (n + 1) / 2; k >= 1; --k) {
        literal_sift_down(arr, k, n);
    }
    literal_exchange(&arr[1], &arr[n]);
    for (std::int64_t m = n - 1; m >= 2; --m) {
        literal_sift_down(arr, 1, m);
        literal_exchange(&arr[1], &arr[m]);
    }
}

// The sort-down walks one sift at a time below 64 slots and two at once above, the second starting
// after the first has taken a few steps or stopped, and not while the first still moves towards the
// slot the next swap_root takes; the heap's full levels change at every power of two. Lengths on
// either side of each such size up to 2^17, in every shape (the few-valued and all-equal heaps stop
// their sifts at every depth), with sentinels around the array.
TEST(HeapExact, HeapSortMatchesTheLiteralStepsAroundEveryPowerOfTwo) {
    std::mt19937 random(7);
    std::vector<int> sizes;
    for (int power = 5; power <= 17; ++power) {
        for (int offset : {-2, -1, 0, 1, 2}) {
            sizes.push_back((1 << power) + offset);
        }
    }
    for (const NamedShape& shape : kShapes) {
        for (int n : sizes) {
            const std::vector<int> start = padded(shape.make(n, random), 1);
            std::vector<int> expected = start;
            literal_heap_sort(expected.data(), n);
            std::vector<int> sorted = start;
            heap_sort(sorted.data(), n);
            ASSERT_EQ(sorted, expected) << shape.name << " n=" << n;
        }
    }
}

// An array of one value is left as it is without a write; one other value anywhere (around the
// scan's blocks of 64 included) makes the sort run as the literal steps do.
TEST(HeapExact, OneValueIsLeftAndOneOtherValueSortsAsTheLiteralSteps) {
    for (const int n : {1, 2, 63, 64, 65, 127, 128, 129, 1000}) {
        for (const int other : {0, 1, 2, 63, 64, 65, 66, n}) {
            if (other > n) {
                continue;
            }
            std::vector<int> start(static_cast<std::size_t>(n) + 1, 7);
            start[0] = kSentinel;
            if (other > 0) {
                start[static_cast<std::size_t>(other)] = other % 2 == 0 ? 3 : 9;
            }
            std::vector<int> expected = start;
            literal_heap_sort(expected.data(), n);
            std::vector<int> sorted = start;
            heap_sort(sorted.data(), n);
            ASSERT_EQ(sorted, expected) << "n=" << n << " other=" << other;
        }
    }
}

#if defined(__unix__)
// The array of one value on pages that refuse writes: a store to any slot ends the test.
TEST(HeapExact, OneValueOnReadOnlyPagesIsNotWritten) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 64 * page;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    auto* arr = static_cast<int*>(block);
    const auto n = static_cast<int>(bytes / sizeof(int)) - 1;
    std::fill(arr + 1, arr + n + 1, -5);
    ASSERT_EQ(mprotect(block, bytes, PROT_READ), 0);
    heap_sort(arr, n);
    EXPECT_TRUE(std::all_of(arr + 1, arr + n + 1, [](int v) { return v == -5; }));
    munmap(block, bytes);
}
#endif

// sift_down below a node other than the root, in a heap large enough that the prefetched
// descendants of k lie partly past m: only arr[1..m] may change.
TEST(HeapExact, SiftBelowAnInnerNodeTouchesOnlyItsSubtree) {
    std::mt19937 random(5);
    for (int m : {64, 65, 127, 128, 129, 200, 1000, 4099}) {
        for (std::int64_t k :
             {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{m / 3}}) {
            const std::vector<int> start = padded(any_int(m, random), 1);
            std::vector<int> expected = start;
            std::vector<int> actual = start;
            literal_sift_down(expected.data(), k, m);
            sift_down(actual.data(), k, m);
            ASSERT_EQ(actual, expected) << "m=" << m << " k=" << k;
        }
    }
}

// A node past m, or one without children within arr[1..m], changes nothing and is not touched: the
// array ends at slot m, so a read or write of arr[k] past it is an overflow the sanitizers report.
TEST(HeapExact, SiftOfANodeWithoutChildrenTouchesNothing) {
    std::mt19937 random(6);
    for (std::int64_t m : {1, 2, 3, 7, 100}) {
        for (std::int64_t k : {m / 2 + 1, m, m + 1, 2 * m + 5}) {
            const std::vector<int> start = any_int(static_cast<int>(m) + 1, random);
            std::vector<int> arr = start;  // a copy holds exactly m + 1 slots
            sift_down(arr.data(), k, m);
            ASSERT_EQ(arr, start) << "m=" << m << " k=" << k;
        }
    }
}

// --- The heap sort-down's states, from a log of its writes. ---

// The sort-down that heap_sort runs, held to the literal states by a log of its writes. Many sifts
// are in flight at once there, lagging one another by many levels, so comparing arrays at the end
// of short runs says little. Instead the same templates run with a Writes that records every store
// (which sift, which slot, what the slot held). Each time the sifts 0..s have all made their last
// store, the array as the literal steps have it after sift s is the physical array with the stores
// of the younger sifts (still in flight) undone; it must be equal to the literal array then. Any
// read of a slot that an older sift had yet to store, or a younger store overwritten by an older
// one, shows as a difference at the latest when the sift concerned is done.
//
// The scalar build runs the same templates; once is enough.
#if !defined(SORTERS_SCALAR_ONLY)

using detail::build_heap_steps;
using detail::kBuildBatch;
using detail::kSurveyTurns;
using detail::sort_down_steps;

// The Writes that records. The sifts are numbered in the literal order: build_heap's sift of node k
// is sift (n + 1) / 2 - k, then the sort-down's step h (exchange arr[1] with arr[h + 1], sift
// arr[1..h]) is sift (n + 1) / 2 + n - 1 - h. The build makes no sift for a node without children;
// those count as done from the start.
struct LoggedWrites {
    struct Id {
        std::int64_t sift;
    };
    static constexpr bool kRecords = true;

    struct Write {
        std::int64_t sift;
        std::int64_t slot;
        int old;
    };

    std::vector<int>* arr = nullptr;
    std::int64_t n = 0;
    std::int64_t every = 1;     // compare after every `every`-th sift (and after the last)
    std::vector<int> literal;   // the literal array after the sifts applied to it
    std::int64_t applied = 0;   // literal sifts applied
    std::vector<Write> log;     // the stores of sifts not yet all checked
    std::vector<char> done;     // done[s]: sift s has made its last store
    std::int64_t complete = 0;  // sifts 0 .. complete - 1 are done and checked
    std::vector<std::string> failures;

    [[nodiscard]] std::int64_t builds() const {
        return (n + 1) / 2;
    }
    [[nodiscard]] std::int64_t sifts() const {
        return builds() + n - 1;
    }
    [[nodiscard]] Id build(std::int64_t k) const {
        return Id{builds() - k};
    }
    [[nodiscard]] Id unit(std::int64_t h) const {
        return Id{builds() + n - 1 - h};
    }

    void store(int* slot, int value, Id id) {
        // A store outside the block is a parked sift's or a bubble's scratch; one inside the block
        // but outside arr[1..n] (slot 0, the guards past n) is a fault.
        const std::less<> before;
        const int* block = arr->data();
        const bool inside = !before(slot, block) && before(slot, block + arr->size());
        if (inside) {
            const std::int64_t k = slot - block;
            if (k >= 1 && k <= n) {
                log.push_back(Write{id.sift, k, *slot});
            } else {
                failures.push_back("a store into slot " + std::to_string(k));
            }
        }
        *slot = value;
    }

    void finished(Id id) {
        if (done[static_cast<std::size_t>(id.sift)] != 0) {
            failures.push_back("sift " + std::to_string(id.sift) + " finished twice");
        }
        done[static_cast<std::size_t>(id.sift)] = 1;
        while (complete < static_cast<std::int64_t>(done.size()) &&
               done[static_cast<std::size_t>(complete)] != 0) {
            check(complete);
            ++complete;
        }
        if (log.size() > 4096) {
            std::erase_if(log, [&](const Write& w) { return w.sift < complete; });
        }
    }

    // The literal sift s.
    void apply_literal(std::int64_t s) {
        if (s < builds()) {
            literal_sift_down(literal.data(), builds() - s, n);
            return;
        }
        const std::int64_t h = n - 1 - (s - builds());
        literal_exchange(&literal[1], &literal[static_cast<std::size_t>(h + 1)]);
        literal_sift_down(literal.data(), 1, h);
    }

    void check(std::int64_t s) {
        apply_literal(s);
        ++applied;
        const bool last = s == sifts() - 1;
        if (s % every != every - 1 && !last) {
            return;
        }
        int* a = arr->data();
        std::vector<std::pair<std::int64_t, int>> redo;
        for (std::size_t i = log.size(); i-- > 0;) {
            const Write& w = log[i];
            if (w.sift > s) {
                redo.emplace_back(w.slot, a[w.slot]);
                a[w.slot] = w.old;
            }
        }
        const bool same = std::equal(a + 1, a + n + 1, literal.data() + 1);
        for (std::size_t i = redo.size(); i-- > 0;) {
            a[redo[i].first] = redo[i].second;
        }
        if (!same && failures.size() < 3) {
            failures.push_back("the state after sift " + std::to_string(s) + " of " +
                               std::to_string(sifts()) + " differs");
        }
    }
};

// Runs the build in batches of kBatch and the sort-down with the pipeline's shape <kTopSifts, kLag,
// kSurvey> on `start` (1-based, slot 0 and two guard slots past n included), the pipeline taking
// every heap it can, and checks them.
template <int kBatch, int kTopSifts, int kLag, unsigned kSurvey>
void expect_literal_states(const std::vector<int>& start, std::int64_t every,
                           const std::string& what) {
    const auto n = static_cast<std::int64_t>(start.size()) - 3;
    std::vector<int> arr = start;
    LoggedWrites writes;
    writes.arr = &arr;
    writes.n = n;
    writes.every = every;
    writes.literal = arr;
    writes.done.assign(static_cast<std::size_t>(writes.sifts()), 0);
    for (std::int64_t k = n / 2 + 1; k <= writes.builds(); ++k) {
        writes.done[static_cast<std::size_t>(writes.build(k).sift)] = 1;
    }
    build_heap_steps<kBatch>(arr.data(), n, writes);
    sort_down_steps<kTopSifts, kLag, kSurvey>(arr.data(), n - 1, 0, writes);
    for (std::int64_t s = writes.applied; s < writes.sifts(); ++s) {
        writes.apply_literal(s);
    }
    EXPECT_EQ(writes.complete, writes.sifts()) << what << ": sifts done";
    EXPECT_TRUE(writes.failures.empty()) << what << ": " << writes.failures.front();
    EXPECT_EQ(arr, writes.literal) << what << ": the final array";
}

// The inputs: random ints, and values from a few to a few hundred (ties at every depth, sifts that
// stop early, stretches the sort-down gives to the pair and back), sorted both ways, all equal.
struct LogShape {
    const char* name;
    int values;  // 0: any int
    int order;   // 0: random, 1: ascending, -1: descending
};
constexpr LogShape kLogShapes[] = {
    {"random", 0, 0},     {"two values", 2, 0},   {"three values", 3, 0}, {"fifty values", 50, 0},
    {"ascending", 40, 1}, {"descending", 40, -1}, {"equal", 1, 0},
};

std::vector<int> log_input(const LogShape& shape, std::int64_t n, std::mt19937& random) {
    std::vector<int> v(static_cast<std::size_t>(n) + 3, INT_MIN);  // slot 0, guards past n
    for (std::int64_t i = 1; i <= n; ++i) {
        const auto r = static_cast<int>(random());
        v[static_cast<std::size_t>(i)] =
            shape.values == 0
                ? r
                : static_cast<int>(static_cast<unsigned>(r) % static_cast<unsigned>(shape.values));
    }
    if (shape.order != 0) {
        std::sort(v.data() + 1, v.data() + n + 1);
        if (shape.order < 0) {
            std::reverse(v.data() + 1, v.data() + n + 1);
        }
    }
    return v;
}

// Small shapes of the pipeline on heaps of up to a few thousand slots, every sift checked, after a
// build in batches of 2 and of 3: a top of 2 sifts 2 levels apart (depth 4: the ring reaches 8
// levels, all four kinds of its steps), and of 3 sifts 3 apart (depth 9: the top's hints engage),
// both surveying every 64 turns so that the sort-down changes between the pipeline and the pair.
TEST(HeapWriteLog, SmallPipelinesPassThroughTheLiteralStates) {
    std::mt19937 random(19);
    for (const LogShape& shape : kLogShapes) {
        for (std::int64_t n : {2, 3, 64, 65, 97, 200, 1000, 1089, 2047, 2048, 2049, 3000, 4096}) {
            const std::vector<int> start = log_input(shape, n, random);
            const std::string what = std::string(shape.name) + " n=" + std::to_string(n);
            expect_literal_states<2, 2, 2, 64>(start, 1, what + " <2, 2>");
            expect_literal_states<3, 3, 3, 64>(start, 1, what + " <3, 3>");
        }
    }
}

// The shapes the programs run, on a heap deep enough for the pipeline's top and a ring of five
// levels (the programs leave a heap this size to the pair): the state after every 1000th sift, and
// the final array.
TEST(HeapWriteLog, ShippedPipelinePassesThroughTheLiteralStates) {
    std::mt19937 random(20);
    // Two shapes only: under qemu-user this test takes about half a minute.
    for (const LogShape& shape : {kLogShapes[0], kLogShapes[2]}) {
        expect_literal_states<kBuildBatch, 3, 5, kSurveyTurns>(
            log_input(shape, 1000000, random), 1000, std::string(shape.name) + " n=1000000");
    }
}

#endif

}  // namespace
