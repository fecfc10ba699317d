// Times the sort phase alone, with no reading or printing: each form sorts the same input in
// alternating rounds, and the report gives each form's median time and the median of its per-round
// ratio to the first form of its group. A benchmark only; nothing here asserts a time.
//
// Usage: sort_phase [rounds [group]]: rounds default to 7 (the ordered inputs run half as many, as
// the reverse one takes seconds a round on the literal path); group is partition, random, heap,
// heap-stopping or quadratic, all by default. The partition and quick_sort groups compare each path
// with the literal one; the heap groups compare heap_sort with the sifts its tuning notes name.

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "machine/huge_pages.h"
#include "machine/target.h"
#include "sorting/exchange.h"
#include "sorting/heap/heap_sift_held.h"
#include "sorting/heap/heap_sort.h"
#include "sorting/heap/heap_sort_down.h"
#include "sorting/heap/heap_writes.h"
#include "sorting/quick/partition.h"
#include "sorting/quick/quick_sort.h"

namespace {

using namespace sorters;
using sorters::detail::sift_down_held;

// --- The heap's variants. ---

// The branching literal sift_down, with the descendants `levels` down hinted (64 slots at the
// most).
template <int levels>
void sift_down_with(int* arr, std::int64_t k, std::int64_t m) {
    constexpr std::int64_t ahead = std::int64_t{1} << levels;
    for (;;) {
        for (std::int64_t slot = ahead * k;
             slot < ahead * k + std::min<std::int64_t>(ahead, 64) && slot <= m; slot += 16) {
            __builtin_prefetch(&arr[slot]);
        }
        const std::int64_t left = 2 * k;
        const std::int64_t right = 2 * k + 1;
        std::int64_t smallest = k;
        if (left <= m && arr[left] < arr[smallest]) {
            smallest = left;
        }
        if (right <= m && arr[right] < arr[smallest]) {
            smallest = right;
        }
        if (smallest == k) {
            return;
        }
        exchange(&arr[k], &arr[smallest]);
        k = smallest;
    }
}

template <void (*sift)(int*, std::int64_t, std::int64_t)>
void heap_sort_with(int* arr, int n) {
    for (std::int64_t k = (n + 1) / 2; k >= 1; --k) {
        sift(arr, k, n);
    }
    swap_root(arr, &arr[n]);
    for (std::int64_t m = std::int64_t{n} - 1; m >= 2; --m) {
        sift(arr, 1, m);
        swap_root(arr, &arr[m]);
    }
}

// heap_sort's sort-down with the pipeline taking heaps of `from` slots and more: from 0, all it
// can take (2^16 and more); from INT64_MAX, none, the pair alone.
template <std::int64_t from>
void heap_sort_from(int* arr, int n) {
    build_heap(arr, n);
    detail::StoreWrites writes;
    detail::sort_down_steps<3, 5>(arr, std::int64_t{n} - 1, from, writes);
}

// heap_sort with build_heap's sifts one at a time, as before they were batched.
void heap_sort_unbatched_build(int* arr, int n) {
    for (std::int64_t k = (n + 1) / 2; k >= 1; --k) {
        sift_down_held<detail::kAheadLevels>(arr, k, n);
    }
    detail::StoreWrites writes;
    detail::sort_down_steps<3, 5>(arr, std::int64_t{n} - 1, std::int64_t{1} << 20, writes);
}

// --- The harness. ---

// One way to sort n elements of a 0-based (quick sort) or 1-based (heap sort) block.
struct Form {
    const char* name;
    Target path;  // forced before the form runs
    void (*sort)(int* block, int n);
};

void quick_whole(int* block, int n) {
    quick_sort(block, 0, n - 1);
}
// One partition of the whole block, the first step of a sort.
void partition_whole(int* block, int n) {
    partition(block, 0, n - 1);
}
void heap_whole(int* block, int n) {
    heap_sort(block, n);
}

double seconds_of(const Form& form, const std::vector<int>& input, int* block, int base) {
    std::copy(input.begin(), input.end(), block + base);
    force_target(form.path);
    const auto start = std::chrono::steady_clock::now();
    form.sort(block, static_cast<int>(input.size()));
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(stop - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A block of at least `slots` ints on whole huge pages where the kernel grants them, as the
// programs' own block is: without them a large heap's sifts wait on address translations, and the
// times measure those instead. Advised before the first touch, which is when the pages are chosen.
int* obtain_bench_block(std::size_t slots) {
    const std::size_t bytes =
        (slots * sizeof(int) + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* block = ::operator new[](bytes, std::align_val_t{kHugePageBytes});
    advise_huge_pages(block, bytes);
    return static_cast<int*>(block);
}

// Runs the forms in alternating rounds on input in a block on huge pages, as the programs' own
// block is, and prints the medians.
void compare(const char* title, const std::vector<Form>& forms, const std::vector<int>& input,
             int base, int rounds) {
    const std::size_t slots = input.size() + static_cast<std::size_t>(base);
    int* block = obtain_bench_block(slots);
    std::vector<std::vector<double>> times(forms.size());
    std::vector<std::vector<double>> ratios(forms.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t f = 0; f < forms.size(); ++f) {
            times[f].push_back(seconds_of(forms[f], input, block, base));
            ratios[f].push_back(times[f].back() / times[0].back());
        }
    }
    std::printf("%s (%d rounds)\n", title, rounds);
    for (std::size_t f = 0; f < forms.size(); ++f) {
        std::printf("  %-24s median %8.4f s   ratio to %s %6.3f\n", forms[f].name, median(times[f]),
                    forms[0].name, median(ratios[f]));
    }
    std::fflush(stdout);
    ::operator delete[](block, std::align_val_t{kHugePageBytes});
}

std::vector<int> random_ints(std::size_t n) {
    std::mt19937 random(20261222);
    std::vector<int> v(n);
    for (int& e : v) {
        e = static_cast<int>(random());
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string group = argc > 2 ? argv[2] : "all";
    const auto wanted = [&](const char* name) { return group == "all" || group == name; };
    const Target best = current_target();

    std::vector<Form> quick;
    std::vector<Form> one_pass;
    for (Target path : {Target::scalar, Target::sse2, Target::neon, Target::avx2}) {
        if (target_available(path)) {
            const char* names[] = {"scalar (literal)", "sse2", "neon", "avx2"};
            quick.push_back({names[static_cast<int>(path)], path, quick_whole});
            one_pass.push_back({names[static_cast<int>(path)], path, partition_whole});
        }
    }
    const std::vector<int> random4m = random_ints(4000000);
    if (wanted("partition")) {
        compare("one partition of 4,000,000 random ints", one_pass, random4m, 0, 4 * rounds);
        // The same elements with the median last: the pivot of an even split.
        std::vector<int> median_last = random4m;
        std::vector<int> order = random4m;
        std::nth_element(order.begin(), order.begin() + 2000000, order.end());
        std::swap(*std::find(median_last.begin(), median_last.end(), order[2000000]),
                  median_last.back());
        compare("one partition of 4,000,000 random ints around their median", one_pass, median_last,
                0, 4 * rounds);
    }
    if (wanted("random")) {
        compare("quick_sort, 4,000,000 random ints", quick, random4m, 0, rounds);
    }

    // The branching sift with six levels hinted was heap_sort's form before the held one, the held
    // one, one sift at a time, before the sifts were paired, and the pair before the pipeline.
    const std::vector<Form> heap = {
        {"branching, 6 levels", best, heap_sort_with<sift_down_with<6>>},
        {"heap_sort", best, heap_whole},
        {"pair alone", best, heap_sort_from<INT64_MAX>},
        {"pipeline from 2^16", best, heap_sort_from<0>},
        {"build one at a time", best, heap_sort_unbatched_build},
        {"held, 6 levels, unpaired", best, heap_sort_with<sift_down_held<6>>},
        {"held, 5 levels", best, heap_sort_with<sift_down_held<5>>},
        {"held, 7 levels", best, heap_sort_with<sift_down_held<7>>},
    };
    if (wanted("heap")) {
        compare("heap_sort, 1,000,000 random ints", heap, random_ints(1000000), 1, rounds);
        compare("heap_sort, 2,000,000 random ints", heap, random_ints(2000000), 1, rounds);
        compare("heap_sort, 4,000,000 random ints", heap, random4m, 1, rounds);
        compare("heap_sort, 10,000,000 random ints", heap, random_ints(10000000), 1,
                std::max(1, rounds / 2));
    }
    // Sifts that stop early: the one-at-a-time held sift returns where it stops, so it is the
    // measure of what the pair's stopped descents still cost.
    const std::vector<Form> stopping = {
        {"held, 6 levels, unpaired", best, heap_sort_with<sift_down_held<6>>},
        {"heap_sort", best, heap_whole},
        {"pair alone", best, heap_sort_from<INT64_MAX>},
        {"build one at a time", best, heap_sort_unbatched_build},
    };
    if (wanted("heap-stopping")) {
        compare("heap_sort, 10,000,000 zeros", stopping, std::vector<int>(10000000, 0), 1, rounds);
        std::vector<int> three = random_ints(10000000);
        for (int& e : three) {
            e = static_cast<int>(static_cast<unsigned>(e) % 3);
        }
        compare("heap_sort, 10,000,000 ints of three values", stopping, three, 1, rounds);
        std::vector<int> ten = random_ints(10000000);
        for (int& e : ten) {
            e = static_cast<int>(static_cast<unsigned>(e) % 10);
        }
        compare("heap_sort, 10,000,000 ints of ten values", stopping, ten, 1, rounds);
    }
    if (!wanted("quadratic")) {
        return 0;
    }

    const std::size_t n = 100000;
    std::vector<int> sorted = random_ints(n);
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> reverse(sorted.rbegin(), sorted.rend());
    const std::vector<int> equal(n, 0);
    const int slow_rounds = std::max(1, rounds / 2);
    compare("quick_sort, 100,000 sorted ints", quick, sorted, 0, slow_rounds);
    compare("quick_sort, 100,000 reverse ints", quick, reverse, 0, slow_rounds);
    compare("quick_sort, 100,000 equal ints", quick, equal, 0, slow_rounds);
    force_target(best);
    return 0;
}
