#pragma once

// The one place that asks the processor for its features. The fast paths of sorting/ and dialogue/
// ask here, and machine/features.h says which of them the build has.

namespace sorters {

// Whether the processor running the program has AVX2 and POPCNT; false on other processors and in
// builds that compile no AVX2 code. Valid at any time, before main included.
bool cpu_has_avx2();

}  // namespace sorters
