#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "sorting/heap/heap_sort.h"
#include "sorting/heap/traced_heap_sort.h"
#include "sorting/quick/quick_sort.h"
#include "sorting/quick/traced_quick_sort.h"

namespace {

using namespace sorters;

// Counts the steps it is told of; the tests need an observer, not its lines, which the trace's
// end-to-end test holds to a transcription.
void count_step(void* context, [[maybe_unused]] const SortStep& step) {
    ++*static_cast<std::int64_t*>(context);
}

// Guards the room of a traced quick sort: slots just past it must keep this value.
constexpr int kGuard = 0x5A5A5A5A;
constexpr int kGuardSlots = 8;

// Sorts elements with traced_quick_sort in exactly traced_quick_sort_room(n) ints of room, and
// fails the test if the sort wrote past it.
std::vector<int> traced_quick_sorted(std::vector<int> elements) {
    const auto n = static_cast<std::int64_t>(elements.size());
    std::vector<int> room(static_cast<std::size_t>(traced_quick_sort_room(n) + kGuardSlots),
                          kGuard);
    std::int64_t steps = 0;
    traced_quick_sort(elements.data(), 0, static_cast<int>(n) - 1, room.data(),
                      SortObserver{count_step, &steps});
    EXPECT_TRUE(
        std::all_of(room.end() - kGuardSlots, room.end(), [](int slot) { return slot == kGuard; }));
    return elements;
}

// The quick sort's pending ranges of every input of up to seven elements from four values, and of
// every order of eight distinct ones, fit the room: a bound one too small writes past it.
TEST(TracedQuickSort, PendingRangesFitTheRoomForEverySmallInput) {
    for (int n = 1; n <= 7; ++n) {
        std::vector<int> elements(static_cast<std::size_t>(n), 0);
        for (;;) {
            std::vector<int> sorted = elements;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(traced_quick_sorted(elements), sorted);
            // The next input: count up in base 4.
            std::size_t k = 0;
            while (k < elements.size() && elements[k] == 3) {
                elements[k++] = 0;
            }
            if (k == elements.size()) {
                break;
            }
            ++elements[k];
        }
    }
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7};
    do {
        ASSERT_EQ(traced_quick_sorted(order), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    } while (std::next_permutation(order.begin(), order.end()));
}

// On long inputs of every shape the traced forms leave the array the programs' fast forms leave,
// the heap's slot 0 untouched.
TEST(TracedSorts, LeaveTheArrayTheFastFormsLeave) {
    std::mt19937 rng(20261226);
    std::uniform_int_distribution<int> any;
    std::uniform_int_distribution<int> few(-3, 3);
    for (int n : {1, 2, 3, 64, 65, 1000, 4097}) {
        std::vector<int> elements(static_cast<std::size_t>(n));
        for (int shape = 0; shape < 4; ++shape) {
            for (int& element : elements) {
                element = shape == 0 ? any(rng) : few(rng);
            }
            if (shape == 2) {
                std::sort(elements.begin(), elements.end());
            } else if (shape == 3) {
                std::sort(elements.rbegin(), elements.rend());
            }
            std::vector<int> fast = elements;
            quick_sort(fast.data(), 0, n - 1);
            EXPECT_EQ(traced_quick_sorted(elements), fast) << n << " elements, shape " << shape;

            std::vector<int> heap(1, kGuard);
            heap.insert(heap.end(), elements.begin(), elements.end());
            std::vector<int> traced = heap;
            heap_sort(heap.data(), n);
            std::int64_t steps = 0;
            traced_heap_sort(traced.data(), n, SortObserver{count_step, &steps});
            EXPECT_EQ(traced, heap) << n << " elements, shape " << shape;
            // (n + 1) / 2 sifts and build_heap, one swap_root, then a sift and a swap per m.
            EXPECT_EQ(steps, (n + 1) / 2 + 2 + 2 * std::max(n - 2, 0));
        }
    }
}

// Holds each sift of a traced heap sort to the node it tells as its value's resting place: the
// value that stood in the sift's first node now stands there, and every slot the sift changed is
// on the path from the first node down to it. Ties make slots on the path keep their values, so
// the path cannot be read from the changes alone.
struct SiftCheck {
    const std::vector<int>* live;
    std::vector<int> before;
};

void check_sift(void* context, const SortStep& step) {
    SiftCheck& check = *static_cast<SiftCheck*>(context);
    const std::vector<int>& arr = *check.live;
    if (step.call == SortCall::sift_down) {
        const auto slot = [](std::int64_t node) { return static_cast<std::size_t>(node); };
        EXPECT_EQ(arr[slot(step.result)], check.before[slot(step.first)]);
        for (std::int64_t node = 1; node < static_cast<std::int64_t>(arr.size()); ++node) {
            if (arr[slot(node)] == check.before[slot(node)]) {
                continue;
            }
            std::int64_t above = step.result;
            while (above > node) {
                above /= 2;
            }
            EXPECT_TRUE(above == node && node >= step.first) << "node " << node;
        }
    }
    check.before = arr;
}

TEST(TracedHeapSort, EachSiftTellsWhereItsValueCameToRest) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> few(0, 2);
    std::uniform_int_distribution<int> any;
    for (int n : {1, 2, 7, 100, 1000}) {
        for (bool ties : {true, false}) {
            std::vector<int> heap(1, kGuard);
            for (int k = 0; k < n; ++k) {
                heap.push_back(ties ? few(rng) : any(rng));
            }
            SiftCheck check{&heap, heap};
            traced_heap_sort(heap.data(), n, SortObserver{check_sift, &check});
        }
    }
}

}  // namespace
