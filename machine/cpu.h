#pragma once

// The one place that asks the processor for its features. target.h chooses the processor target
// from its answer, and features.h says which instruction sets the build has.

namespace sorters {

// Whether the processor running the program has AVX2 and POPCNT; false on other processors and in
// builds that compile no AVX2 code. Valid at any time, before main included.
bool cpu_has_avx2();

}  // namespace sorters
