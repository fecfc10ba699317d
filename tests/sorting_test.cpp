#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sorting/heap/heap_sort.h"
#include "sorting/quick/quick_sort.h"

namespace {

using namespace sorters;

// A case is the elements as the user typed them; each routine's expected result is the same
// elements in its own order.
struct Case {
    std::string name;
    std::vector<int> elements;
};

const std::vector<Case> kCases = {
    {"one element", {42}},
    {"two equal", {7, 7}},
    {"two descending", {9, -9}},
    {"two ascending", {-9, 9}},
    {"duplicates and negatives", {3, -1, 3, 0}},
    {"heap worked example", {5, 3, -7, 9, 3, 0, 100}},
    {"quicksort worked example", {0, 5, 3, -7, 9, 3, 0, 100}},
    {"ascending", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"descending", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    {"all equal", {4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"int extremes", {0, INT_MAX, INT_MIN, -1, INT_MAX, 1, INT_MIN}},
    {"organ pipe", {1, 3, 5, 7, 9, 8, 6, 4, 2, 0}},
};

// Runs heap_sort on a 1-based copy whose slot 0 holds a guard value the sort must not touch.
std::vector<int> heap_sorted(const std::vector<int>& elements) {
    constexpr int kGuard = 0x5a5a5a5a;
    std::vector<int> arr{kGuard};
    arr.insert(arr.end(), elements.begin(), elements.end());
    heap_sort(arr.data(), static_cast<int>(elements.size()));
    EXPECT_EQ(arr[0], kGuard) << "slot 0 was written";
    return {arr.begin() + 1, arr.end()};
}

std::vector<int> quick_sorted(std::vector<int> arr) {
    quick_sort(arr.data(), 0, static_cast<int>(arr.size()) - 1);
    return arr;
}

std::vector<int> sorted_by(std::vector<int> elements, bool descending) {
    if (descending) {
        std::sort(elements.begin(), elements.end(), std::greater<>());
    } else {
        std::sort(elements.begin(), elements.end());
    }
    return elements;
}

TEST(HeapSort, SortsEveryCaseLargestFirst) {
    for (const Case& c : kCases) {
        EXPECT_EQ(heap_sorted(c.elements), sorted_by(c.elements, true)) << c.name;
    }
}

TEST(QuickSort, SortsEveryCaseSmallestFirst) {
    for (const Case& c : kCases) {
        EXPECT_EQ(quick_sorted(c.elements), sorted_by(c.elements, false)) << c.name;
    }
}

// Random arrays of many lengths, from wide and from narrow value ranges (many duplicates), hold
// each routine to std::sort.
TEST(BothSorts, MatchStdSortOnRandomArrays) {
    std::mt19937 random(20261222);
    for (int length = 1; length <= 300; length += 7) {
        for (int range : {3, 1000, INT_MAX}) {
            std::uniform_int_distribution<int> value(range == INT_MAX ? INT_MIN : -range, range);
            std::vector<int> elements(static_cast<std::size_t>(length));
            for (int& e : elements) {
                e = value(random);
            }
            EXPECT_EQ(heap_sorted(elements), sorted_by(elements, true)) << length << " " << range;
            EXPECT_EQ(quick_sorted(elements), sorted_by(elements, false)) << length << " " << range;
        }
    }
}

// Only the given range is sorted; the slots around it stay as they were.
TEST(QuickSort, LeavesSlotsOutsideTheRangeAlone) {
    std::vector<int> arr = {99, 5, 4, 3, 2, 1, -99};
    quick_sort(arr.data(), 1, 5);
    EXPECT_EQ(arr, (std::vector<int>{99, 1, 2, 3, 4, 5, -99}));
    quick_sort(arr.data(), 3, 3);
    quick_sort(arr.data(), 4, 3);
    EXPECT_EQ(arr, (std::vector<int>{99, 1, 2, 3, 4, 5, -99}));
}

// The pivot is the last element, equal elements go to its left, and the returned slot splits the
// range as promised.
TEST(Partition, PutsEqualElementsLeftOfTheLastElement) {
    struct PartitionCase {
        std::vector<int> arr;
        int expected_slot;
    };
    const std::vector<PartitionCase> cases = {
        {{5}, 0},       {{3, 3, 3}, 2},       {{1, 2, 3}, 2},
        {{3, 2, 1}, 0}, {{4, 1, 4, 9, 4}, 3}, {{INT_MAX, INT_MIN, 0}, 1},
    };
    for (PartitionCase c : cases) {
        const int pivot = c.arr.back();
        const int p = partition(c.arr.data(), 0, static_cast<int>(c.arr.size()) - 1);
        ASSERT_EQ(p, c.expected_slot);
        EXPECT_EQ(c.arr[static_cast<std::size_t>(p)], pivot);
        for (int k = 0; k < p; ++k) {
            EXPECT_LE(c.arr[static_cast<std::size_t>(k)], pivot);
        }
        for (std::size_t k = static_cast<std::size_t>(p) + 1; k < c.arr.size(); ++k) {
            EXPECT_GT(c.arr[k], pivot);
        }
    }
}

// After build_heap no node is larger than a child of it; equal children and parents are left as
// they are, so an all-equal array is untouched.
TEST(BuildHeap, GivesTheMinHeapOrder) {
    std::mt19937 random(7);
    for (int n = 1; n <= 64; ++n) {
        std::vector<int> arr(static_cast<std::size_t>(n) + 1);
        for (int& e : arr) {
            e = static_cast<int>(random() % 10) - 5;
        }
        build_heap(arr.data(), n);
        for (int k = 2; k <= n; ++k) {
            EXPECT_LE(arr[static_cast<std::size_t>(k / 2)], arr[static_cast<std::size_t>(k)]);
        }
    }
}

// sift_down moves only along the path of smaller children and stops at an equal one.
TEST(SiftDown, FollowsTheStrictlySmallerChild) {
    //                     slot:  0  1  2  3  4  5  6  7
    std::vector<int> arr = {0, 9, 2, 2, 5, 7, 1, 8};
    sift_down(arr.data(), 1, 7);
    // Equal children: the left one is taken. Then 5 < 7 below it.
    EXPECT_EQ(arr, (std::vector<int>{0, 2, 5, 2, 9, 7, 1, 8}));
    std::vector<int> equal = {0, 3, 3, 3};
    sift_down(equal.data(), 1, 3);
    EXPECT_EQ(equal, (std::vector<int>{0, 3, 3, 3}));
}

}  // namespace
