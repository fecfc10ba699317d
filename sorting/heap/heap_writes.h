#pragma once

#include <cstdint>

#include "machine/features.h"

namespace sorters::detail {

// Where the stores of the heap's build and sort-down go. Both are written once, as templates over a
// Writes type, so that the form the programs run and the form the tests log are the same code: the
// programs instantiate it with StoreWrites, whose hooks compile to a plain store and nothing; a
// test instantiates it with a type of its own that records every store (which sift, which slot,
// what the slot held) and is told when each sift has made its last one.
//
// A Writes type has: a type Id naming one sift (empty here, so that it costs nothing where it is
// carried); build(k), the Id of build_heap's sift of node k; unit(h), the Id of the sort-down's
// step that exchanges arr[1] with arr[h + 1] and sifts arr[1..h]; store(slot, value, id), which
// must leave *slot == value; finished(id), called once after the sift's last store. A store may go
// to a slot outside the array (a parked sift's scratch), which a recording Writes ignores.
struct StoreWrites {
    struct Id {};
    static constexpr bool kRecords = false;

    // Instance functions, as the sort-down calls them on its Writes, which a recording one needs.
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    [[nodiscard]] Id build(std::int64_t /*unused*/) const {
        return {};
    }
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    [[nodiscard]] Id unit(std::int64_t /*unused*/) const {
        return {};
    }
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    SORTERS_ALWAYS_INLINE void store(int* slot, int value, Id /*unused*/) {
        *slot = value;
    }
    SORTERS_ALWAYS_INLINE void finished(Id /*unused*/) {}
};

}  // namespace sorters::detail
