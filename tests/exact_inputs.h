#pragma once

// What the exactness tests of both sorts share: exchange by the literal steps, and the inputs they
// hold the routines to the literal steps on. Independent of sorting/.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace sorters::exact {

// The literal exchange: swaps the values of two slots.
inline void literal_exchange(int* a, int* b) {
    const int held = *a;
    *a = *b;
    *b = held;
}

// --- Inputs: every length in a range, in shapes that reach each way through the fast paths. ---

// A shape makes n elements from a seeded generator.
using Shape = std::vector<int> (*)(int n, std::mt19937& random);

inline std::vector<int> uniform(int n, std::mt19937& random, int lowest, int highest) {
    std::uniform_int_distribution<int> value(lowest, highest);
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int& e : v) {
        e = value(random);
    }
    return v;
}

inline std::vector<int> any_int(int n, std::mt19937& random) {
    return uniform(n, random, INT_MIN, INT_MAX);
}

inline std::vector<int> few_distinct(int n, std::mt19937& random) {
    return uniform(n, random, 0, 2);
}

inline std::vector<int> int_extremes(int n, std::mt19937& random) {
    constexpr int kValues[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
    std::vector<int> v = uniform(n, random, 0, 6);
    for (int& e : v) {
        e = kValues[e];
    }
    return v;
}

inline std::vector<int> ascending(int n, std::mt19937& random) {
    std::vector<int> v = any_int(n, random);
    std::sort(v.begin(), v.end());
    return v;
}

inline std::vector<int> descending(int n, std::mt19937& random) {
    std::vector<int> v = ascending(n, random);
    std::reverse(v.begin(), v.end());
    return v;
}

inline std::vector<int> all_equal(int n, std::mt19937& /*random*/) {
    std::vector<int> v(static_cast<std::size_t>(n), 0);
    return v;
}

inline std::vector<int> organ_pipe(int n, std::mt19937& /*random*/) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        v[static_cast<std::size_t>(k)] = std::min(k, n - 1 - k);
    }
    return v;
}

// Runs of small and of large values whose lengths cross every block boundary, so that the skipped
// runs end at every offset within a block.
inline std::vector<int> runs(int n, std::mt19937& random) {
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

inline std::vector<int> two_values(int n, std::mt19937& random) {
    std::vector<int> v = uniform(n, random, 0, 1);
    for (int& e : v) {
        e = e == 0 ? -7 : 7;
    }
    return v;
}

inline std::vector<int> ten_values(int n, std::mt19937& random) {
    return uniform(n, random, 0, 9);
}

// Descending with every value twice or more: a fall that is not strict.
inline std::vector<int> descending_ties(int n, std::mt19937& random) {
    std::vector<int> v = uniform(n, random, 0, n / 3);
    std::sort(v.begin(), v.end(), [](int a, int b) { return a > b; });
    return v;
}

// Ascending, with 1% of the slots (at least one pair) exchanged with a random other.
inline std::vector<int> nearly_sorted(int n, std::mt19937& random) {
    std::vector<int> v = ascending(n, random);
    std::uniform_int_distribution<int> slot(0, std::max(0, n - 1));
    for (int k = 0; k < std::max(1, n / 100) && n > 0; ++k) {
        std::swap(v[static_cast<std::size_t>(slot(random))],
                  v[static_cast<std::size_t>(slot(random))]);
    }
    return v;
}

// Ascending, then a tenth of the elements at random.
inline std::vector<int> sorted_tail(int n, std::mt19937& random) {
    std::vector<int> v = ascending(n - n / 10, random);
    const std::vector<int> tail = any_int(n / 10, random);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

// Ascending runs of 20 random values each.
inline std::vector<int> saw(int n, std::mt19937& random) {
    std::vector<int> v = any_int(n, random);
    for (std::size_t start = 0; start < v.size(); start += 20) {
        std::sort(v.begin() + static_cast<std::ptrdiff_t>(start),
                  v.begin() + static_cast<std::ptrdiff_t>(std::min(start + 20, v.size())));
    }
    return v;
}

// n values falling, each of them `times` times in a row (the last one fewer).
inline std::vector<int> falling_repeats(int n, int times) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        v[static_cast<std::size_t>(k)] = (n - 1 - k) / times;
    }
    return v;
}

inline std::vector<int> falling_pairs(int n, std::mt19937& /*random*/) {
    return falling_repeats(n, 2);
}

inline std::vector<int> falling_triples(int n, std::mt19937& /*random*/) {
    return falling_repeats(n, 3);
}

inline std::vector<int> falling_fifties(int n, std::mt19937& /*random*/) {
    return falling_repeats(n, 50);
}

// A strict fall with one tie: slot `at` holds the value of the slot before it.
inline std::vector<int> falling_one_tie(int n, int at) {
    std::vector<int> v = falling_repeats(n, 1);
    if (at >= 1 && at < n) {
        v[static_cast<std::size_t>(at)] = v[static_cast<std::size_t>(at - 1)];
    }
    return v;
}

inline std::vector<int> tie_at_front(int n, std::mt19937& /*random*/) {
    return falling_one_tie(n, 1);
}

inline std::vector<int> tie_in_middle(int n, std::mt19937& /*random*/) {
    return falling_one_tie(n, n / 2);
}

inline std::vector<int> tie_at_end(int n, std::mt19937& /*random*/) {
    return falling_one_tie(n, n - 1);
}

// Monotone runs of random lengths, falling and rising by turns, over a few hundred values.
inline std::vector<int> falls_and_rises(int n, std::mt19937& random) {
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
inline std::vector<int> falling_then_random(int n, std::mt19937& random) {
    std::vector<int> v = descending_ties(n - n / 10, random);
    const std::vector<int> tail = uniform(n / 10, random, 0, n);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

// Descending with ties, a few pairs exchanged: neighbours in one of them.
inline std::vector<int> reverse_few_exchanged(int n, std::mt19937& random) {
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
inline std::vector<int> falling_few(int n, std::mt19937& random) {
    std::vector<int> v = uniform(n, random, -2, 2);
    std::sort(v.begin(), v.end(), [](int a, int b) { return a > b; });
    return v;
}

// Ascending with each pair of neighbours exchanged: 1, 0, 3, 2, ...
inline std::vector<int> pairs_exchanged(int n, std::mt19937& /*random*/) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        v[static_cast<std::size_t>(k)] = k % 2 == 0 && k + 1 < n ? k + 1 : k - k % 2;
    }
    return v;
}

// Ascending, each block of 5 shuffled: every pair 5 or more slots apart in order.
inline std::vector<int> shuffled_blocks(int n, std::mt19937& random) {
    std::vector<int> v = ascending(n, random);
    for (std::size_t start = 0; start < v.size(); start += 5) {
        std::shuffle(v.begin() + static_cast<std::ptrdiff_t>(start),
                     v.begin() + static_cast<std::ptrdiff_t>(std::min(start + 5, v.size())),
                     random);
    }
    return v;
}

// The even slots rising from 0, the odd ones falling from n.
inline std::vector<int> zigzag(int n, std::mt19937& /*random*/) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        v[static_cast<std::size_t>(k)] = k % 2 == 0 ? k : n - k;
    }
    return v;
}

// Ascending, each block of `width` reversed: every pair `width` or more slots apart is in order,
// and the ends of each block, `width` - 1 apart, are not.
inline std::vector<int> reversed_blocks(int n, std::mt19937& random, int width) {
    std::vector<int> v = ascending(n, random);
    for (std::size_t start = 0; start < v.size(); start += static_cast<std::size_t>(width)) {
        std::reverse(v.begin() + static_cast<std::ptrdiff_t>(start),
                     v.begin() + static_cast<std::ptrdiff_t>(
                                     std::min(start + static_cast<std::size_t>(width), v.size())));
    }
    return v;
}

inline std::vector<int> reversed_blocks_of_9(int n, std::mt19937& random) {
    return reversed_blocks(n, random, 9);
}

inline std::vector<int> reversed_blocks_of_64(int n, std::mt19937& random) {
    return reversed_blocks(n, random, 64);
}

// Ascending values, ordered by slot plus a random offset below `reach`: each element moved up to
// `reach` places. With `values` > 0, mapped onto that many values in order, so that ties abound.
inline std::vector<int> jittered(int n, std::mt19937& random, int reach, int values) {
    std::vector<int> v = ascending(n, random);
    std::uniform_real_distribution<double> offset(0, reach);
    std::vector<std::pair<double, int>> keyed;
    keyed.reserve(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) {
        keyed.emplace_back(static_cast<double>(k) + offset(random), v[k]);
    }
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t k = 0; k < v.size(); ++k) {
        v[k] = values > 0
                   ? static_cast<int>((std::int64_t{keyed[k].second} - INT_MIN) * values >> 32)
                   : keyed[k].second;
    }
    return v;
}

inline std::vector<int> jitter_16(int n, std::mt19937& random) {
    return jittered(n, random, 16, 0);
}

inline std::vector<int> jitter_100(int n, std::mt19937& random) {
    return jittered(n, random, 100, 0);
}

inline std::vector<int> jitter_16_ties(int n, std::mt19937& random) {
    return jittered(n, random, 16, std::max(1, n / 20));
}

// Falling runs of 2 to 9 elements, each starting up to its length above the one before: runs that
// overlap in value.
inline std::vector<int> fall_runs(int n, std::mt19937& random) {
    std::uniform_int_distribution<int> length(2, 9);
    std::vector<int> v;
    v.reserve(static_cast<std::size_t>(n));
    int base = 0;
    while (v.size() < static_cast<std::size_t>(n)) {
        const int run = length(random);
        for (int k = 0; k < run && v.size() < static_cast<std::size_t>(n); ++k) {
            v.push_back(base + run - 1 - k);
        }
        base += std::uniform_int_distribution<int>(0, run)(random);
    }
    return v;
}

// Ascending, with one element in 200 (at least one) moved to a random later slot: a sorted file
// with a few late arrivals, each far from its place.
inline std::vector<int> late_arrivals(int n, std::mt19937& random) {
    std::vector<int> v = ascending(n, random);
    for (int k = 0; k < std::max(1, n / 200) && n > 1; ++k) {
        const int from = std::uniform_int_distribution<int>(0, n - 2)(random);
        const int to = std::uniform_int_distribution<int>(from + 1, n - 1)(random);
        std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
    }
    return v;
}

struct NamedShape {
    const char* name;
    Shape make;
};

inline const NamedShape kShapes[] = {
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
    {"ascending, reversed in blocks of 9", reversed_blocks_of_9},
    {"ascending, reversed in blocks of 64", reversed_blocks_of_64},
    {"ascending, each moved up to 16 places", jitter_16},
    {"ascending, each moved up to 100 places", jitter_100},
    {"ascending with ties, each moved up to 16 places", jitter_16_ties},
    {"falling runs of 2 to 9", fall_runs},
    {"ascending, a few far late arrivals", late_arrivals},
};

// Every length up to 300 reaches every tail of every block width; the longer ones let the queue of
// elements > pivot grow long and the skipped runs span many steps.
inline std::vector<int> lengths() {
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
inline std::vector<int> padded(const std::vector<int>& elements, int pad) {
    std::vector<int> arr(static_cast<std::size_t>(pad), kSentinel);
    arr.insert(arr.end(), elements.begin(), elements.end());
    arr.insert(arr.end(), static_cast<std::size_t>(pad), kSentinel - 1);
    return arr;
}

}  // namespace sorters::exact
