#include "dialogue/element_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using namespace sorters;

// Lengths on both sides of the small-page and the huge-page forms (2 MiB is 524288 ints), and a
// block of many huge pages with a partial last one.
constexpr std::int64_t kSlots[] = {1, 3, 1025, 524287, 524288, 524289, 3 * 524288 + 17};

// The zero start is a guarantee the dialogue prints by: storage that was written all over and
// released must come back all 0, and cache-aligned, however often and at whatever length.
TEST(ElementStorage, EveryBlockStartsAtZeroEvenAfterAWrittenOne) {
    for (int round = 0; round < 3; ++round) {
        for (const std::int64_t slots : kSlots) {
            int* elements = obtain_elements(slots);
            ASSERT_NE(elements, nullptr) << slots;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(elements) % 64, 0U) << slots;
            EXPECT_TRUE(std::all_of(elements, elements + slots, [](int slot) { return slot == 0; }))
                << slots << " slots, round " << round;
            std::fill_n(elements, slots, -1);
            release_elements(elements, slots);
        }
    }
}

}  // namespace
