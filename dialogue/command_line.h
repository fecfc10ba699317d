#pragma once

#include "dialogue/sort_profile.h"

namespace sorters {

// Runs the program that profile describes with the command line argv[0..argc-1]. Without
// arguments, or with --trace, that is the sorting dialogue (run_dialogue). --help and --version
// write their text to standard output and read no input; whichever of them comes first wins over
// --trace. Any other option, or an operand, is a usage error: two lines on standard error, nothing
// read or written besides. Returns the exit status: the dialogue's, 0 after --help and --version
// (1 when standard output cannot be written), 2 after a usage error.
int run_command_line(const SortProfile& profile, int argc, char** argv);

}  // namespace sorters
