#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "machine/target.h"
#include "sorting/observe.h"
#include "sorting/quick/described_calls.h"
#include "sorting/quick/quick_sort.h"
#include "sorting/quick/sort_forms.h"
#include "tests/each_target.h"
#include "tests/exact_inputs.h"

namespace sorters {

// Names a target in the test names and messages, as gtest otherwise prints its bytes.
void PrintTo(Target target, std::ostream* out) {
    *out << target_name(target);
}

}  // namespace sorters

// partition, quick_sort and the scans against a literal transcription of their steps, compared
// whole array and result after every call, on every target this machine offers.

namespace {

using namespace sorters;
using namespace sorters::exact;

// --- The steps as the algorithm states them, written out once more, independent of sorting/. ---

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

// partition where a vector form hands its steps from one way of keeping the queue of elements >
// pivot to another: a left side of each length up to 12 (the queue's first cell may start before
// low), then a queue of each length from 7 to 25 (forms start at 8 and at 16), then a body with
// ties equal to the pivot, runs of blocks > pivot only, or neither, of each length up to 40 (cells
// filled exactly, crossed, and tails shorter than a vector).
TEST_P(OnEachTarget, PartitionHandsTheQueueOnAtEveryLength) {
    std::mt19937 random(11);
    constexpr int kPivot = 0;
    const auto body = [&](int kind, int length) {
        std::vector<int> elements;
        for (int k = 0; k < length; ++k) {
            const int tie = static_cast<int>(random() % 3) - 1;  // -1, 0 or 1 about the pivot
            const bool in_run = (k / 8) % 3 == 1;                // blocks 8 to 15 of each 24
            elements.push_back(kind == 0   ? tie
                               : kind == 1 ? (in_run ? 1 + k : tie)
                                           : static_cast<int>(random() % 201) - 100);
        }
        return elements;
    };
    for (int left = 0; left <= 12; ++left) {
        for (int queue = 7; queue <= 25; ++queue) {
            for (int kind = 0; kind < 3; ++kind) {
                for (int length = 0; length <= 40; ++length) {
                    std::vector<int> elements(static_cast<std::size_t>(left), kPivot - 1);
                    elements.insert(elements.end(), static_cast<std::size_t>(queue), kPivot + 7);
                    const std::vector<int> rest = body(kind, length);
                    elements.insert(elements.end(), rest.begin(), rest.end());
                    elements.push_back(kPivot);
                    const int pad = 1 + (left + queue) % 9;
                    std::vector<int> expected = padded(elements, pad);
                    std::vector<int> actual = expected;
                    const int high = pad + static_cast<int>(elements.size()) - 1;
                    const int expected_slot = literal_partition(expected.data(), pad, high);
                    const int slot = partition(actual.data(), pad, high);
                    ASSERT_EQ(slot, expected_slot) << "left " << left << " queue " << queue
                                                   << " kind " << kind << " length " << length;
                    ASSERT_EQ(actual, expected) << "left " << left << " queue " << queue << " kind "
                                                << kind << " length " << length;
                }
            }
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
    // Ascending, the ends of each block of `width` exchanged, `length` long: in order at distance
    // `width` and not at `width` - 1, with no run long enough to describe.
    const auto ends_exchanged = [](int width, int length) {
        std::vector<int> v(static_cast<std::size_t>(length));
        std::iota(v.begin(), v.end(), 0);
        for (int start = 0; start + width <= length; start += width) {
            std::swap(v[static_cast<std::size_t>(start)],
                      v[static_cast<std::size_t>(start + width - 1)]);
        }
        return v;
    };
    // Ascending, `moved` elements taken out and put back `reach` slots later, far apart: each
    // starts a run of its own.
    const auto late = [](int moved, int reach) {
        std::vector<int> v(static_cast<std::size_t>(moved * 60 + reach + 40));
        std::iota(v.begin(), v.end(), 0);
        for (int k = 0; k < moved; ++k) {
            const auto from = v.begin() + 20 + std::ptrdiff_t{60} * k;
            std::rotate(from, from + 1, from + reach + 1);
        }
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
        // Short disorder at a distance the search tries: at the least one, and at distances that
        // are an eighth of the range and one slot more, with the steps of the rule's calls over
        // exactly their last distance - 1 slots.
        {"ends of blocks of 8 exchanged", ends_exchanged(8, 200)},
        {"ends of blocks of 16 exchanged, an eighth of the range", ends_exchanged(16, 128)},
        {"ends of blocks of 16 exchanged, more than an eighth", ends_exchanged(16, 127)},
        {"ends of blocks of 1024 exchanged, an eighth of the range", ends_exchanged(1024, 8192)},
        {"ends of blocks of 1024 exchanged, more than an eighth", ends_exchanged(1024, 8191)},
        // Late elements whose runs fill the pieces of a description, and one more.
        {"three elements moved far later", late(3, 200)},
        {"seven elements moved far later", late(7, 200)},
        {"eight elements moved far later", late(8, 200)},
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

// Whether every pair of arr[low..high] d or more slots apart is in order, by the definition.
bool literal_in_order_at(const int* arr, std::int64_t low, std::int64_t high, std::int64_t d) {
    for (std::int64_t x = low; x + d <= high; ++x) {
        for (std::int64_t y = x + d; y <= high; ++y) {
            if (arr[x] > arr[y]) {
                return false;
            }
        }
    }
    return true;
}

// The least distance the search tries, doubling from first up to bound, at which the range is in
// order; 0 when there is none.
std::int64_t literal_order_distance(const int* arr, std::int64_t low, std::int64_t high,
                                    std::int64_t first, std::int64_t bound) {
    for (std::int64_t d = first; d <= bound; d *= 2) {
        if (literal_in_order_at(arr, low, high, d)) {
            return d;
        }
    }
    return 0;
}

// Each target's search for the distance of short disorder against the definition: on ascending
// ranges with pairs exchanged, elements raised to a later one's value (a tie) or lowered below an
// earlier one's, at every distance up to beyond the bounds, so that a failure falls on every slot
// of the windows the search reads when it doubles; and where it gives up, the slot it names.
TEST_P(OnEachTarget, OrderDistanceIsTheLeastThatHolds) {
    std::mt19937 random(9);
    for (int n = 1; n <= 160; n += (n < 70 ? 1 : 7)) {
        for (int trial = 0; trial < 40; ++trial) {
            std::vector<int> v(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) {
                v[static_cast<std::size_t>(k)] = 10 * k;
            }
            std::uniform_int_distribution<int> slot(0, n - 1);
            std::uniform_int_distribution<int> reach(1, trial % 4 == 0 ? n : 24);
            for (int change = 0; change <= trial % 3; ++change) {
                const int x = slot(random);
                const int y = std::min(n - 1, x + reach(random));
                const auto a = static_cast<std::size_t>(x);
                const auto b = static_cast<std::size_t>(y);
                switch ((trial + change) % 3) {
                    case 0:
                        std::swap(v[a], v[b]);
                        break;
                    case 1:
                        v[a] = v[b];
                        break;
                    default:
                        v[b] = v[a] - 5;
                        break;
                }
            }
            const std::vector<int> arr = padded(v, 1 + trial % 5);
            const std::int64_t low = 1 + trial % 5;
            const std::int64_t high = low + n - 1;
            for (const std::int64_t first : {1, 2, 8}) {
                for (const std::int64_t bound :
                     {std::int64_t{0}, std::int64_t{16}, std::int64_t{n}}) {
                    std::int64_t broken = -1;
                    const std::int64_t d =
                        detail::order_distance(arr.data(), low, high, first, bound, &broken);
                    ASSERT_EQ(d, literal_order_distance(arr.data(), low, high, first, bound))
                        << "n=" << n << " trial=" << trial << " first=" << first
                        << " bound=" << bound;
                    // The slot where the search gave up ends a range out of order at the last
                    // distance it tried.
                    std::int64_t last = first;
                    while (2 * last <= bound) {
                        last *= 2;
                    }
                    if (d == 0 && first <= bound) {
                        ASSERT_FALSE(literal_in_order_at(arr.data(), low, broken, last))
                            << "n=" << n << " trial=" << trial << " first=" << first
                            << " bound=" << bound;
                    }
                }
            }
        }
    }
}

std::string target_test_name(const testing::TestParamInfo<Target>& info) {
    return target_name(info.param);
}

INSTANTIATE_TEST_SUITE_P(Targets, OnEachTarget, testing::ValuesIn(kAllTargets), target_test_name);

}  // namespace
