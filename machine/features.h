#pragma once

// What this build compiles: one macro a vector instruction set, 1 when the build has code for it
// and 0 otherwise, and whether the code asks the cache ahead. Whether the processor running the
// program also has an instruction set is cpu.h's to say, and target.h chooses among them.
//
// Every build is made by g++ or clang++ (each preset names one), whose attributes and builtins
// the fast forms use. A build for the literal steps only (SORTERS_SCALAR_ONLY) compiles no vector
// code and no cache hints. SSE2 is part of x86-64 itself and NEON of AArch64. AVX2 needs the target
// attribute, which compiles one function for AVX2 without raising the whole build's target.

#if !defined(__GNUC__)
#error "the fast forms need the attributes and builtins of g++ or clang++"
#endif

#if !defined(SORTERS_SCALAR_ONLY) && defined(__x86_64__)
#define SORTERS_HAVE_SSE2 1
#else
#define SORTERS_HAVE_SSE2 0
#endif

#if !defined(SORTERS_SCALAR_ONLY) && defined(__aarch64__)
#define SORTERS_HAVE_NEON 1
#else
#define SORTERS_HAVE_NEON 0
#endif

#if SORTERS_HAVE_SSE2
#define SORTERS_HAVE_AVX2 1
// Compiles one function for AVX2 (and POPCNT, which every AVX2 processor has). Such a function runs
// only where target.h chose Target::avx2, which it does after cpu_has_avx2() said yes.
#define SORTERS_AVX2 __attribute__((target("avx2,popcnt")))
#else
#define SORTERS_HAVE_AVX2 0
#endif

// Whether the fast forms hint the cache ahead of their reads (__builtin_prefetch). A hint changes
// nothing but the time, and the build for the literal steps only makes none.
#if !defined(SORTERS_SCALAR_ONLY)
#define SORTERS_HAVE_PREFETCH 1
#else
#define SORTERS_HAVE_PREFETCH 0
#endif

// Forces a helper into its caller. A generic helper forced into a function compiled for a vector
// instruction set is compiled under that set, and so are the calls it makes that get inlined.
#define SORTERS_ALWAYS_INLINE [[gnu::always_inline]] inline
