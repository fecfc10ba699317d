#pragma once

// Swaps the values of the two int slots a and b. Exchanging a slot with itself leaves it unchanged.
// Both sorting routines move every element through this one function, so a move is always a swap
// of two slots of the same array.
inline void exchange(int* a, int* b) {
    int held = *a;
    *a = *b;
    *b = held;
}
