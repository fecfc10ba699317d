#pragma once

// The one seam between the sorting routines and the machine. partition has one literal scalar
// form and faster forms that each need an instruction set; this header names them, and the choice
// between them is made once, in sort_path.cpp, which also dispatches partition to the chosen form.
// Every form leaves exactly the array the scalar form leaves, so the choice changes speed only.
// The forms are written with compiler intrinsics (bench/TUNING.md, "intrinsics, not a vector
// library").

namespace sorters {

enum class SortPath {
    scalar,  // the literal steps, for every machine and compiler
    sse2,    // x86-64 SSE2, which every x86-64 processor has
    neon,    // AArch64 NEON, which every AArch64 processor has
    avx2,    // x86-64 AVX2, taken only when the processor reports it
};

// Returns whether path can run in this build on this processor. scalar always can.
bool sort_path_available(SortPath path);

// Returns the path partition uses: the fastest available one unless force_sort_path chose another.
SortPath current_sort_path();

// Makes every later call of partition take path, which must be available; tests use it to hold each
// path to the scalar one. Not safe to call while another thread sorts.
void force_sort_path(SortPath path);

}  // namespace sorters
