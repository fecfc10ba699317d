#pragma once

// What this build compiles: one macro a vector instruction set, 1 when the build has code for it
// and 0 otherwise. Whether the processor running the program also has it is cpu.h's to say.
//
// A build for the literal steps only (SORTERS_SCALAR_ONLY) compiles none. SSE2 is part of x86-64
// itself and NEON of AArch64. AVX2 needs the target attribute of g++ and clang++, which compiles
// one function for AVX2 without raising the whole build's target, and their processor-feature
// builtins; MSVC has neither, so builds in its mode (MSVC, clang-cl) leave AVX2 out.

#if !defined(SORTERS_SCALAR_ONLY) && (defined(__x86_64__) || defined(_M_X64))
#define SORTERS_HAVE_SSE2 1
#else
#define SORTERS_HAVE_SSE2 0
#endif

#if !defined(SORTERS_SCALAR_ONLY) && (defined(__aarch64__) || defined(_M_ARM64))
#define SORTERS_HAVE_NEON 1
#else
#define SORTERS_HAVE_NEON 0
#endif

#if SORTERS_HAVE_SSE2 && (defined(__GNUC__) || defined(__clang__)) && !defined(_MSC_VER)
#define SORTERS_HAVE_AVX2 1
// Compiles one function for AVX2 (and POPCNT, which every AVX2 processor has). Such a function runs
// only after cpu_has_avx2() said yes.
#define SORTERS_AVX2 __attribute__((target("avx2,popcnt")))
#else
#define SORTERS_HAVE_AVX2 0
#endif

// Forces a helper into its caller. A generic helper forced into a function compiled for a vector
// instruction set is compiled under that set, and so are the calls it makes that get inlined.
#if defined(__GNUC__) || defined(__clang__)
#define SORTERS_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define SORTERS_ALWAYS_INLINE inline
#endif
