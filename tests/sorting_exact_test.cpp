#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "machine/target.h"
#include "sorting/heap/heap_build.h"
#include "sorting/heap/heap_sort.h"
#include "sorting/heap/heap_sort_down.h"
#include "sorting/observe.h"
#include "sorting/quick/quick_sort.h"
#include "sorting/quick/sort_forms.h"
#include "tests/each_target.h"

namespace sorters {

// Names a target in the test names and messages, as gtest otherwise prints its bytes.
void PrintTo(Target target, std::ostream* out) {
    *out << target_name(target);
}

}  // namespace sorters

// Each routine against a literal transcription of its steps, compared whole array and result after
// every call. partition and the scans run on every target this machine offers; the heap routines
// have one form.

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

// The literal recursion of quick_sort on arr[low..high]: partition by the literal steps, then
// sort both sides. It takes the shorter side first and loops over the longer one, as quick_sort
// does to bound its stack: of two disjoint ranges, the order decides which one changes first.
// checked(low, high, p) runs after each call and may stop the recursion by returning false; the
// recursion then returns false too.
template <typename Checked>
bool literal_quick_sort(std::vector<int>& arr, int low, int high, Checked checked) {
    while (low < high) {
        const int p = literal_partition(arr.data(), low, high);
        if (!checked(low, high, p)) {
            return false;
        }
        if (p - low < high - p) {
            if (!literal_quick_sort(arr, low, p - 1, checked)) {
                return false;
            }
            low = p + 1;
        } else {
            if (!literal_quick_sort(arr, p + 1, high, checked)) {
                return false;
            }
            high = p - 1;
        }
    }
    return true;
}

// The plain loops of the scans, written out once more: the first slot of the non-decreasing run
// that ends at high, and the last slot of the run from low in which each pair holds.
template <typename Holds>
std::int64_t literal_run_start(const int* arr, std::int64_t low, std::int64_t high, Holds holds) {
    std::int64_t t = high;
    while (t > low && holds(arr[t - 1], arr[t])) {
        --t;
    }
    return t;
}

template <typename Holds>
std::int64_t literal_run_end(const int* arr, std::int64_t low, std::int64_t high, Holds holds) {
    std::int64_t d = low;
    while (d < high && holds(arr[d], arr[d + 1])) {
        ++d;
    }
    return d;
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

std::vector<int> two_values(int n, std::mt19937& random) {
    std::vector<int> v = uniform(n, random, 0, 1);
    for (int& e : v) {
        e = e == 0 ? -7 : 7;
    }
    return v;
}

std::vector<int> ten_values(int n, std::mt19937& random) {
    return uniform(n, random, 0, 9);
}

// Descending with every value twice or more: a fall that is not strict.
std::vector<int> descending_ties(int n, std::mt19937& random) {
    std::vector<int> v = uniform(n, random, 0, n / 3);
    std::sort(v.begin(), v.end(), [](int a, int b) { return a > b; });
    return v;
}

// Ascending, with 1% of the slots (at least one pair) exchanged with a random other.
std::vector<int> nearly_sorted(int n, std::mt19937& random) {
    std::vector<int> v = ascending(n, random);
    std::uniform_int_distribution<int> slot(0, std::max(0, n - 1));
    for (int k = 0; k < std::max(1, n / 100) && n > 0; ++k) {
        std::swap(v[static_cast<std::size_t>(slot(random))],
                  v[static_cast<std::size_t>(slot(random))]);
    }
    return v;
}

// Ascending, then a tenth of the elements at random.
std::vector<int> sorted_tail(int n, std::mt19937& random) {
    std::vector<int> v = ascending(n - n / 10, random);
    const std::vector<int> tail = any_int(n / 10, random);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

// Ascending runs of 20 random values each.
std::vector<int> saw(int n, std::mt19937& random) {
    std::vector<int> v = any_int(n, random);
    for (std::size_t start = 0; start < v.size(); start += 20) {
        std::sort(v.begin() + static_cast<std::ptrdiff_t>(start),
                  v.begin() + static_cast<std::ptrdiff_t>(std::min(start + 20, v.size())));
    }
    return v;
}

// n values falling, each of them `times` times in a row (the last one fewer).
std::vector<int> falling_repeats(int n, int times) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        v[static_cast<std::size_t>(k)] = (n - 1 - k) / times;
    }
    return v;
}

std::vector<int> falling_pairs(int n, std::mt19937& /*random*/) {
    return falling_repeats(n, 2);
}

std::vector<int> falling_triples(int n, std::mt19937& /*random*/) {
    return falling_repeats(n, 3);
}

std::vector<int> falling_fifties(int n, std::mt19937& /*random*/) {
    return falling_repeats(n, 50);
}

// A strict fall with one tie: slot `at` holds the value of the slot before it.
std::vector<int> falling_one_tie(int n, int at) {
    std::vector<int> v = falling_repeats(n, 1);
    if (at >= 1 && at < n) {
        v[static_cast<std::size_t>(at)] = v[static_cast<std::size_t>(at - 1)];
    }
    return v;
}

std::vector<int> tie_at_front(int n, std::mt19937& /*random*/) {
    return falling_one_tie(n, 1);
}

std::vector<int> tie_in_middle(int n, std::mt19937& /*random*/) {
    return falling_one_tie(n, n / 2);
}

std::vector<int> tie_at_end(int n, std::mt19937& /*random*/) {
    return falling_one_tie(n, n - 1);
}

// Monotone runs of random lengths, falling and rising by turns, over a few hundred values.
std::vector<int> falls_and_rises(int n, std::mt19937& random) {
    std::uniform_int_distribution<int> length(1, 70);
    std::vector<int> v;
    bool falling = true;
    while (v.size() < static_cast<std::size_t>(n)) {
        std::vector<int> run = uniform(length(random), random, 0, 300);
        std::sort(run.begin(), run.end());
        if (falling) {
            std::reverse(run.begin(), run.end());
        }
        v.insert(v.end(), run.begin(), run.end());
        falling = !falling;
    }
    v.resize(static_cast<std::size_t>(n));
    return v;
}

// A fall with ties, then a tenth of the elements at random.
std::vector<int> falling_then_random(int n, std::mt19937& random) {
    std::vector<int> v = descending_ties(n - n / 10, random);
    const std::vector<int> tail = uniform(n / 10, random, 0, n);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

// Descending with ties, a few pairs exchanged: neighbours in one of them.
std::vector<int> reverse_few_exchanged(int n, std::mt19937& random) {
    std::vector<int> v = descending_ties(n, random);
    if (n < 2) {
        return v;
    }
    std::uniform_int_distribution<int> slot(0, n - 1);
    std::swap(v[static_cast<std::size_t>(n / 2)], v[static_cast<std::size_t>(n / 2 - 1)]);
    for (int k = 0; k < 3; ++k) {
        std::swap(v[static_cast<std::size_t>(slot(random))],
                  v[static_cast<std::size_t>(slot(random))]);
    }
    return v;
}

// Descending over five values.
std::vector<int> falling_few(int n, std::mt19937& random) {
    std::vector<int> v = uniform(n, random, -2, 2);
    std::sort(v.begin(), v.end(), [](int a, int b) { return a > b; });
    return v;
}

// Ascending with each pair of neighbours exchanged: 1, 0, 3, 2, ...
std::vector<int> pairs_exchanged(int n, std::mt19937& /*random*/) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        v[static_cast<std::size_t>(k)] = k % 2 == 0 && k + 1 < n ? k + 1 : k - k % 2;
    }
    return v;
}

// Ascending, each block of 5 shuffled: every pair 5 or more slots apart in order.
std::vector<int> shuffled_blocks(int n, std::mt19937& random) {
    std::vector<int> v = ascending(n, random);
    for (std::size_t start = 0; start < v.size(); start += 5) {
        std::shuffle(v.begin() + static_cast<std::ptrdiff_t>(start),
                     v.begin() + static_cast<std::ptrdiff_t>(std::min(start + 5, v.size())),
                     random);
    }
    return v;
}

// The even slots rising from 0, the odd ones falling from n.
std::vector<int> zigzag(int n, std::mt19937& /*random*/) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        v[static_cast<std::size_t>(k)] = k % 2 == 0 ? k : n - k;
    }
    return v;
}

struct NamedShape {
    const char* name;
    Shape make;
};

const NamedShape kShapes[] = {
    {"any int", any_int},
    {"few distinct", few_distinct},
    {"int extremes", int_extremes},
    {"ascending", ascending},
    {"descending", descending},
    {"all equal", all_equal},
    {"organ pipe", organ_pipe},
    {"runs", runs},
    {"two values", two_values},
    {"ten values", ten_values},
    {"descending ties", descending_ties},
    {"nearly sorted", nearly_sorted},
    {"sorted tail", sorted_tail},
    {"saw", saw},
    {"falling pairs", falling_pairs},
    {"falling triples", falling_triples},
    {"falling runs of 50", falling_fifties},
    {"strict fall, a tie at its front", tie_at_front},
    {"strict fall, a tie in its middle", tie_in_middle},
    {"strict fall, a tie at its end", tie_at_end},
    {"falls and rises", falls_and_rises},
    {"fall with ties, then random", falling_then_random},
    {"reverse, a few pairs exchanged", reverse_few_exchanged},
    {"fall of few values", falling_few},
    {"ascending, neighbours exchanged", pairs_exchanged},
    {"ascending, shuffled in blocks of 5", shuffled_blocks},
    {"zigzag", zigzag},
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

// --- partition and quick_sort, on each target. ---

class OnEachTarget : public testing::TestWithParam<Target> {
  protected:
    void SetUp() override {
        const std::vector<Target> own = targets_with_own_forms(detail::sort_forms_for);
        if (std::find(own.begin(), own.end(), GetParam()) == own.end()) {
            GTEST_SKIP() << "this processor or build has no forms of this target's own";
        }
        force_target(GetParam());
    }
    void TearDown() override {
        force_target(before_);
    }

  private:
    Target before_ = current_target();
};

// partition on arr[low..high] inside a larger array, with the sub-range starting at every offset
// of a vector block.
TEST_P(OnEachTarget, PartitionMakesTheLiteralSteps) {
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
TEST_P(OnEachTarget, QuickSortPartitionsLikeTheLiteralRecursion) {
    std::mt19937 random(2);
    for (const NamedShape& shape : kShapes) {
        for (int n = 0; n <= 300; n += (n < 40 ? 1 : 13)) {
            const std::vector<int> start = padded(shape.make(n, random), 3);
            std::vector<int> expected = start;
            std::vector<int> before = start;
            const auto same_call = [&](int low, int high, int p) {
                std::vector<int> actual = before;
                const int slot = partition(actual.data(), low, high);
                EXPECT_EQ(slot, p) << shape.name << " n=" << n << " " << low << ".." << high;
                EXPECT_EQ(actual, expected)
                    << shape.name << " n=" << n << " " << low << ".." << high;
                before = expected;
                return slot == p && actual == expected;
            };
            ASSERT_TRUE(literal_quick_sort(expected, 3, 3 + n - 1, same_call));
            std::vector<int> actual = start;
            quick_sort(actual.data(), 3, 3 + n - 1);
            EXPECT_EQ(actual, expected) << shape.name << " n=" << n;
        }
    }
}

// The long quadratic inputs spend almost all of their time in the skipped runs.
TEST_P(OnEachTarget, QuickSortMatchesTheLiteralRecursionOnLongQuadraticInputs) {
    std::mt19937 random(3);
    for (const NamedShape& shape : kShapes) {
        const std::vector<int> start = padded(shape.make(5000, random), 5);
        std::vector<int> expected = start;
        literal_quick_sort(expected, 5, 5 + 5000 - 1, [](int, int, int) { return true; });
        std::vector<int> actual = start;
        quick_sort(actual.data(), 5, 5 + 5000 - 1);
        EXPECT_EQ(actual, expected) << shape.name;
    }
}

#if defined(SORTERS_OBSERVED)

// --- quick_sort's array states, call by call: what the literal recursion passes through. ---

// The states of one run, each different from the one before it.
using States = std::vector<std::vector<int>>;

void record(States& states, const std::vector<int>& arr) {
    if (states.empty() || states.back() != arr) {
        states.push_back(arr);
    }
}

// Follows quick_sort through its observer: each state that differs from the one before must be
// the next literal state.
struct StateCheck {
    const std::vector<int>* arr;
    const States* expected;
    std::size_t next;  // the number of expected states met so far
    bool strayed;
};

// The check the observer, a plain function, reports to.
StateCheck* current_check = nullptr;

void check_state() {
    StateCheck& check = *current_check;
    const States& expected = *check.expected;
    if (check.strayed || *check.arr == expected[check.next - 1]) {
        return;
    }
    if (check.next < expected.size() && *check.arr == expected[check.next]) {
        ++check.next;
    } else {
        check.strayed = true;
    }
}

// Sorts arr[low..high] of start with quick_sort; returns "" when it passed through exactly the
// literal states, else where it parted from them.
std::string stray_from_literal_states(const std::vector<int>& start, int low, int high) {
    std::vector<int> literal = start;
    States expected;
    record(expected, literal);
    literal_quick_sort(literal, low, high, [&](int, int, int) {
        record(expected, literal);
        return true;
    });

    std::vector<int> arr = start;
    StateCheck check{&arr, &expected, 1, false};
    current_check = &check;
    detail::quick_sort_observer = check_state;
    quick_sort(arr.data(), low, high);
    detail::quick_sort_observer = nullptr;
    if (!check.strayed && check.next == expected.size() && arr == literal) {
        return "";
    }
    return "parted after literal state " + std::to_string(check.next) + " of " +
           std::to_string(expected.size());
}

// Every shape at every length, the thresholds of quick_sort's rules as they are or at their
// smallest (so that every rule fires on short ranges too).
void expect_literal_states(const std::vector<int>& all, bool low_thresholds) {
    std::mt19937 random(7);
    detail::quick_sort_low_thresholds = low_thresholds;
    for (const NamedShape& shape : kShapes) {
        for (int n : all) {
            const int pad = 1 + n % 5;
            const std::vector<int> start = padded(shape.make(n, random), pad);
            EXPECT_EQ(stray_from_literal_states(start, pad, pad + n - 1), "")
                << shape.name << " n=" << n;
            if (testing::Test::HasFailure()) {
                detail::quick_sort_low_thresholds = false;
                return;
            }
        }
    }
    detail::quick_sort_low_thresholds = false;
}

TEST_P(OnEachTarget, QuickSortPassesThroughTheLiteralStates) {
    std::vector<int> all = lengths();
    all.push_back(2500);
    expect_literal_states(all, false);
}

TEST_P(OnEachTarget, QuickSortPassesThroughTheLiteralStatesWithLowThresholds) {
    std::vector<int> all(300);
    std::iota(all.begin(), all.end(), 1);
    all.push_back(2500);
    expect_literal_states(all, true);
}

// Each case stands at the edge of a shape whose calls quick_sort takes in bulk or skips, one
// element away from a call that does change the array. The first call splits off one element (a
// largest one at the end, or the smallest of a fall), so that the rest is the range quick_sort
// looks at. A tie in a fall matters only where it meets the pivot, in the fall's lower half.
TEST_P(OnEachTarget, QuickSortStopsEachShortcutAtItsEdge) {
    // Longer than the shortest range quick_sort looks at.
    constexpr int kLength = 100;
    std::vector<int> falling(kLength);
    std::vector<int> rising(kLength);  // with ties
    for (int k = 0; k < kLength; ++k) {
        falling[static_cast<std::size_t>(k)] = 1000 - 3 * k;
        rising[static_cast<std::size_t>(k)] = k / 2;
    }
    // A rising run, a falling one, a rising run of `run` and five others, and a rising run that
    // ends with the pivot, which lies among the first run's and the third's values.
    const auto around_unknown = [](int run) {
        std::vector<int> v;
        v.reserve(static_cast<std::size_t>(run) + 225);
        for (int k = 0; k < 100; ++k) {
            v.push_back(10 * k);
        }
        for (int k = 0; k < 20; ++k) {
            v.push_back(2000 - 10 * k);
        }
        for (int k = 0; k < run; ++k) {
            v.push_back(300 + 3 * k);
        }
        for (const int e : {5000, 1, 4000, 2, 3000}) {
            v.push_back(e);
        }
        for (int k = 0; k < 100; ++k) {
            v.push_back(350 + k);
        }
        return v;
    };
    std::vector<int> pairs(kLength);  // 1, 0, 3, 2, ...
    for (int k = 0; k < kLength; ++k) {
        pairs[static_cast<std::size_t>(k)] = k % 2 == 0 ? k + 1 : k - 1;
    }
    const auto exchanged = [](std::vector<int> v, std::size_t a, std::size_t b) {
        std::swap(v[a], v[b]);
        return v;
    };
    std::vector<int> up(kLength);  // strictly rising, from 10
    std::iota(up.begin(), up.end(), 10);
    // The least value, then twenty larger ones.
    const auto above = [](int least) {
        std::vector<int> v = {least};
        v.reserve(21);
        for (int k = 0; k < 20; ++k) {
            v.push_back(1000 + k * 7 % 20);
        }
        return v;
    };
    const auto with = [](std::vector<int> v, std::size_t slot, int value) {
        v[slot] = value;
        return v;
    };
    const auto then = [](std::vector<int> v, std::vector<int> more) {
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const struct {
        const char* name;
        std::vector<int> elements;
    } cases[] = {
        {"strictly decreasing", falling},
        {"decreasing with a tie in its lower half", with(falling, 80, falling[79])},
        {"decreasing with a tie in its last pair", with(falling, 99, falling[98])},
        {"decreasing with a tie in its first pair", with(falling, 1, falling[0])},
        {"decreasing but for its last pair", with(falling, 99, falling[98] + 1)},
        // The prefix's maximum 50 is met first at the slot of 50 in the run; 49 before it is one
        // slot too far, and the call with pivot 49 moves the 50 of the prefix.
        {"run from the first slot holding the prefix's maximum",
         then({40, 10, 50, 20, 30, 5}, then(rising, {49, 50, 51, 1000}))},
        {"run whose last element is below the prefix's maximum",
         then({40, 10, 50, 20, 30, 5}, then(rising, {48, 49, 1000, 45}))},
        {"run of ties at the prefix's maximum",
         then({50, 10, 50, 5}, then(rising, {50, 50, 50, 1000}))},
        {"prefix non-increasing", then({90, 90, 80, 70, 70}, then(rising, {75, 85, 95, 1000}))},
        {"sorted but for its last pair", then(rising, {51, 50})},
        {"sorted but for its first pair", then({1, 0}, rising)},
        {"sorted but for one element", with(rising, 10, 6)},
        // A sorted run long enough to be split by binary search, its split at either end.
        {"sorted run, then smaller elements", then(rising, {-1, 3, -2, 0})},
        {"sorted run, then larger elements", then(rising, {60, 55, 70, 52})},
        {"sorted run, then its own values", then(rising, {10, 10, 0, 49})},
        // A strictly rising run, the rest, and a last element below both: the calls exchange the
        // run's first elements with the end one at a time while each is below the rest's least.
        {"rotation up to the rest's least", then(up, then(above(15), {5}))},
        {"rotation of three at a time", then(up, then(above(15), {3, 4, 5}))},
        {"rotation up to a tie in its run", then(with(up, 40, up[39]), then(above(200), {5}))},
        {"rotation whose last element meets the run's least", then(up, then(above(200), {up[0]}))},
        // A fall whose strict end is just longer than half of it, and one whose tie is the
        // shortest fall described.
        {"fall strict over half its length and one", with(falling, 48, falling[47])},
        {"fall of the shortest piece, then random", then(with(falling, 16, 2000), {7, 1, 9})},
        {"fall one shorter than a piece, then random", then(with(falling, 15, 2000), {7, 1, 9})},
        // Pieces around an unknown one that starts with a run, long enough to be searched or one
        // element short of it, which meets the queue of the first pieces' larger elements.
        {"unknown piece led by a run searched", around_unknown(64)},
        {"unknown piece led by a run one short", around_unknown(63)},
        // Neighbours exchanged pairwise, and two elements seven or eight slots apart exchanged:
        // in order beyond seven slots still, and out of order at eight.
        {"pairs exchanged, two seven apart", exchanged(pairs, 40, 47)},
        {"pairs exchanged, two eight apart", exchanged(pairs, 40, 48)},
    };
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.elements.size());
        const std::vector<int> start = padded(c.elements, 2);
        ASSERT_EQ(stray_from_literal_states(start, 2, 2 + n - 1), "") << c.name;
    }
}

#endif

// Each target's scans against the plain loops written in the test, on runs broken at every slot,
// in ranges that start and end at every offset of a block.
TEST_P(OnEachTarget, OrderedScansStopAtTheFirstBreak) {
    const detail::SortForms& forms = detail::sort_forms();
    const auto rises = [](int a, int b) { return a <= b; };
    const auto falls_strictly = [](int a, int b) { return a > b; };
    const auto falls = [](int a, int b) { return a >= b; };
    std::mt19937 random(8);
    for (int n = 1; n <= 90; ++n) {
        for (int cut = 0; cut < n; ++cut) {
            std::vector<int> up = ascending(n, random);
            std::vector<int> down = descending(n, random);
            up[static_cast<std::size_t>(cut)] = INT_MIN + cut % 2;
            down[static_cast<std::size_t>(cut)] = INT_MAX - cut % 2;
            if (cut % 3 == 0) {
                up[static_cast<std::size_t>(n - 1 - cut)] = up[static_cast<std::size_t>(n - 1)];
                down[static_cast<std::size_t>(cut / 2)] = down[static_cast<std::size_t>(cut)];
            }
            for (const std::vector<int>& elements : {up, down, any_int(n, random)}) {
                const std::vector<int> arr = padded(elements, 1 + cut % 7);
                const int* a = arr.data();
                const std::int64_t low = 1 + cut % 7;
                const std::int64_t high = low + n - 1;
                ASSERT_EQ(forms.rising_start(a, low, high), literal_run_start(a, low, high, rises))
                    << "n=" << n << " cut=" << cut;
                ASSERT_EQ(forms.rising_end(a, low, high), literal_run_end(a, low, high, rises))
                    << "n=" << n << " cut=" << cut;
                ASSERT_EQ(forms.falling_end(a, low, high), literal_run_end(a, low, high, falls))
                    << "n=" << n << " cut=" << cut;
                ASSERT_EQ(forms.range_max(a, low, high), *std::max_element(a + low, a + high + 1))
                    << "n=" << n << " cut=" << cut;
                ASSERT_EQ(forms.falling_start(a, low, high), literal_run_start(a, low, high, falls))
                    << "n=" << n << " cut=" << cut;
                ASSERT_EQ(forms.strict_falling_start(a, low, high),
                          literal_run_start(a, low, high, falls_strictly))
                    << "n=" << n << " cut=" << cut;
                ASSERT_EQ(forms.range_min(a, low, high), *std::min_element(a + low, a + high + 1))
                    << "n=" << n << " cut=" << cut;
            }
        }
    }
}

std::string target_test_name(const testing::TestParamInfo<Target>& info) {
    return target_name(info.param);
}

INSTANTIATE_TEST_SUITE_P(Targets, OnEachTarget, testing::ValuesIn(kAllTargets), target_test_name);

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
