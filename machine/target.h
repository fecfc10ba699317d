#pragma once

// The processor target: which instruction set the fast forms of sorting/ and console/ use. It is
// chosen here, once, on first use, from what the build compiles (features.h) and what the
// processor offers (cpu.h); each of those libraries keeps a constant table of its forms for every
// target and reads the one of current_target(). Every form leaves exactly what the portable one
// leaves, so the target changes speed only.

#include <cstddef>
#include <cstdint>

namespace sorters {

enum class Target : std::uint8_t {
    scalar,  // the portable forms, for every machine and compiler
    sse2,    // x86-64 SSE2, which every x86-64 processor has
    neon,    // AArch64 NEON, which every AArch64 processor has
    avx2,    // x86-64 AVX2 and POPCNT, taken only when the processor reports them
};

// How many targets there are: the length of a table indexed by target_index.
inline constexpr std::size_t kTargets = 4;

// The slot of target in a table of kTargets entries.
constexpr std::size_t target_index(Target target) {
    return static_cast<std::size_t>(target);
}

// Every target, the portable one first.
inline constexpr Target kAllTargets[kTargets] = {Target::scalar, Target::sse2, Target::neon,
                                                 Target::avx2};

// The target's name in lower case, as the forms' file names spell it ("avx2").
const char* target_name(Target target);

// Returns whether target can run in this build on this processor. scalar always can.
bool target_available(Target target);

namespace detail {

// Returns the fastest target this build and this processor offer.
Target best_target();

// The target in use. Chosen on first use rather than during static initialisation, so that no
// other translation unit's initialiser can read a table before the choice is made.
inline Target& chosen_target() {
    static Target target = best_target();
    return target;
}

}  // namespace detail

// Returns the target whose forms every caller uses: the fastest available one, unless
// force_target chose another.
inline Target current_target() {
    return detail::chosen_target();
}

// The test hook: makes every later read of a table take target's forms. target must be
// available. Tests force each target in turn to hold its forms to the portable ones; not safe
// while another thread sorts, reads or writes.
inline void force_target(Target target) {
    detail::chosen_target() = target;
}

}  // namespace sorters
