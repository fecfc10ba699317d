#pragma once

namespace sorters {

// Swaps the values of the two int slots a and b. Exchanging a slot with itself leaves it unchanged.
// The literal forms of both sorting routines make every move through it. The fast forms make the
// same exchanges in effect with held values, selects and vector stores; each says beside its code
// why that leaves the array the exchanges leave.
inline void exchange(int* a, int* b) {
    const int held = *a;
    *a = *b;
    *b = held;
}

}  // namespace sorters
