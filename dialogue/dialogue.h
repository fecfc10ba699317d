#pragma once

#include "dialogue/sort_profile.h"

namespace sorters {

// Runs one whole sorting dialogue on the standard streams with the given profile: asks for the
// length, reads the elements, echoes them, sorts them with profile.sort_routine and prints the
// result. Returns the exit status: 0 when the run ends normally or rejects the length, 1 when the
// block cannot be obtained or standard output cannot be written (after one line on standard error).
int run_dialogue(const SortProfile& profile);

}  // namespace sorters
