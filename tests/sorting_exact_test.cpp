#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sorting/heap_sort.h"
#include "sorting/quick_sort.h"
#include "sorting/sort_path.h"

namespace sorters {

// Names a path in the test names and messages, as gtest otherwise prints its bytes.
void PrintTo(SortPath path, std::ostream* out) {
    switch (path) {
        case SortPath::scalar:
            *out << "scalar";
            return;
        case SortPath::sse2:
            *out << "sse2";
            return;
        case SortPath::neon:
            *out << "neon";
            return;
        case SortPath::avx2:
            *out << "avx2";
            return;
    }
    *out << "unknown";
}

}  // namespace sorters

// Each routine against a literal transcription of its steps, compared whole array and result after
// every call. partition runs on every path this machine offers; the heap routines have one form.

namespace {

using namespace sorters;

// --- The steps as the algorithms state them, written out once more, independent of sorting/. ---

void literal_exchange(int* a, int* b) {
    const int held = *a;
    *a = *b;
    *b = held;
}

int literal_partition(int* arr, int low, int high) {
    const int pivot = arr[high];
    int i = low - 1;
    for (int j = low; j <= high - 1; ++j) {
        if (arr[j] <= pivot) {
            i = i + 1;
            literal_exchange(&arr[i], &arr[j]);
        }
    }
    literal_exchange(&arr[i + 1], &arr[high]);
    return i + 1;
}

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

// --- Inputs: every length in a range, in shapes that reach each way through the fast paths. ---

// A shape makes n elements from a seeded generator.
using Shape = std::vector<int> (*)(int n, std::mt19937& random);

std::vector<int> uniform(int n, std::mt19937& random, int lowest, int highest) {
    std::uniform_int_distribution<int> value(lowest, highest);
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int& e : v) {
        e = value(random);
    }
    return v;
}

std::vector<int> any_int(int n, std::mt19937& random) {
    return uniform(n, random, INT_MIN, INT_MAX);
}

std::vector<int> few_distinct(int n, std::mt19937& random) {
    return uniform(n, random, 0, 2);
}

std::vector<int> int_extremes(int n, std::mt19937& random) {
    constexpr int kValues[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
    std::vector<int> v = uniform(n, random, 0, 6);
    for (int& e : v) {
        e = kValues[e];
    }
    return v;
}

std::vector<int> ascending(int n, std::mt19937& random) {
    std::vector<int> v = any_int(n, random);
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<int> descending(int n, std::mt19937& random) {
    std::vector<int> v = ascending(n, random);
    std::reverse(v.begin(), v.end());
    return v;
}

std::vector<int> all_equal(int n, std::mt19937& /*random*/) {
    std::vector<int> v(static_cast<std::size_t>(n), 0);
    return v;
}

std::vector<int> organ_pipe(int n, std::mt19937& /*random*/) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        v[static_cast<std::size_t>(k)] = std::min(k, n - 1 - k);
    }
    return v;
}

// Runs of small and of large values whose lengths cross every block boundary, so that the skipped
// runs end at every offset within a block.
std::vector<int> runs(int n, std::mt19937& random) {
    std::uniform_int_distribution<int> length(1, 40);
    std::vector<int> v;
    bool large = false;
    while (v.size() < static_cast<std::size_t>(n)) {
        const std::vector<int> run =
            uniform(length(random), random, large ? 50 : 0, large ? 99 : 49);
        v.insert(v.end(), run.begin(), run.end());
        large = !large;
    }
    v.resize(static_cast<std::size_t>(n));
    return v;
}

struct NamedShape {
    const char* name;
    Shape make;
};

const NamedShape kShapes[] = {
    {"any int", any_int},           {"few distinct", few_distinct},
    {"int extremes", int_extremes}, {"ascending", ascending},
    {"descending", descending},     {"all equal", all_equal},
    {"organ pipe", organ_pipe},     {"runs", runs},
};

// Every length up to 300 reaches every tail of every block width; the longer ones let the queue of
// elements > pivot grow long and the skipped runs span many steps.
std::vector<int> lengths() {
    std::vector<int> all;
    for (int n = 1; n <= 300; ++n) {
        all.push_back(n);
    }
    for (int n : {1000, 2047, 4099}) {
        all.push_back(n);
    }
    return all;
}

// The slots around a sub-range hold this pattern; a routine that writes outside its range changes
// them. The values are chosen to be neither the smallest nor the largest of any shape.
constexpr int kSentinel = 0x5a5a5a5a;

// Returns elements with pad sentinels on either side.
std::vector<int> padded(const std::vector<int>& elements, int pad) {
    std::vector<int> arr(static_cast<std::size_t>(pad), kSentinel);
    arr.insert(arr.end(), elements.begin(), elements.end());
    arr.insert(arr.end(), static_cast<std::size_t>(pad), kSentinel - 1);
    return arr;
}

// --- partition and quick_sort, on each path. ---

class OnEachPath : public testing::TestWithParam<SortPath> {
  protected:
    void SetUp() override {
        if (!sort_path_available(GetParam())) {
            GTEST_SKIP() << "this processor or build has no such path";
        }
        force_sort_path(GetParam());
    }
    void TearDown() override {
        force_sort_path(before_);
    }

  private:
    SortPath before_ = current_sort_path();
};

// partition on arr[low..high] inside a larger array, with the sub-range starting at every offset
// of a vector block.
TEST_P(OnEachPath, PartitionMakesTheLiteralSteps) {
    std::mt19937 random(1);
    for (const NamedShape& shape : kShapes) {
        for (int n : lengths()) {
            const int pad = 1 + n % 9;
            const std::vector<int> start = padded(shape.make(n, random), pad);
            std::vector<int> expected = start;
            std::vector<int> actual = start;
            const int high = pad + n - 1;
            const int expected_slot = literal_partition(expected.data(), pad, high);
            const int slot = partition(actual.data(), pad, high);
            ASSERT_EQ(slot, expected_slot) << shape.name << " n=" << n;
            ASSERT_EQ(actual, expected) << shape.name << " n=" << n;
        }
    }
}

// quick_sort partitions the ranges the literal recursion does, whichever order it takes them in.
// Each of those calls, made on the array as the literal recursion has it before the call, must
// leave the array the literal call leaves; and the sorted array must be the literal one.
TEST_P(OnEachPath, QuickSortPartitionsLikeTheLiteralRecursion) {
    std::mt19937 random(2);
    for (const NamedShape& shape : kShapes) {
        for (int n = 0; n <= 300; n += (n < 40 ? 1 : 13)) {
            const std::vector<int> start = padded(shape.make(n, random), 3);
            std::vector<int> expected = start;
            // The literal recursion, as an explicit stack of ranges taken left first.
            std::vector<std::pair<int, int>> ranges = {{3, 3 + n - 1}};
            while (!ranges.empty()) {
                const auto [low, high] = ranges.back();
                ranges.pop_back();
                if (low >= high) {
                    continue;
                }
                std::vector<int> actual = expected;
                const int p = literal_partition(expected.data(), low, high);
                ASSERT_EQ(partition(actual.data(), low, high), p) << shape.name << " n=" << n;
                ASSERT_EQ(actual, expected)
                    << shape.name << " n=" << n << " " << low << ".." << high;
                ranges.emplace_back(p + 1, high);
                ranges.emplace_back(low, p - 1);
            }
            std::vector<int> actual = start;
            quick_sort(actual.data(), 3, 3 + n - 1);
            EXPECT_EQ(actual, expected) << shape.name << " n=" << n;
        }
    }
}

// The long quadratic inputs spend almost all of their time in the skipped runs.
TEST_P(OnEachPath, QuickSortMatchesTheLiteralRecursionOnLongQuadraticInputs) {
    std::mt19937 random(3);
    for (const NamedShape& shape : kShapes) {
        const std::vector<int> start = padded(shape.make(5000, random), 5);
        std::vector<int> expected = start;
        std::vector<std::pair<int, int>> ranges = {{5, 5 + 5000 - 1}};
        while (!ranges.empty()) {
            const auto [low, high] = ranges.back();
            ranges.pop_back();
            if (low < high) {
                const int p = literal_partition(expected.data(), low, high);
                ranges.emplace_back(p + 1, high);
                ranges.emplace_back(low, p - 1);
            }
        }
        std::vector<int> actual = start;
        quick_sort(actual.data(), 5, 5 + 5000 - 1);
        EXPECT_EQ(actual, expected) << shape.name;
    }
}

std::string path_name(const testing::TestParamInfo<SortPath>& info) {
    std::ostringstream name;
    PrintTo(info.param, &name);
    return name.str();
}

INSTANTIATE_TEST_SUITE_P(Paths, OnEachPath,
                         testing::Values(SortPath::scalar, SortPath::sse2, SortPath::neon,
                                         SortPath::avx2),
                         path_name);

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

}  // namespace
