#pragma once

#include "dialogue/sort_profile.h"

namespace sorters {

// What a run shows of its sort's steps besides sorting them: with `lines`, one line for each call
// on standard error (--trace); with a `page_file`, a web page that plays every call, written to
// that file (--trace-page FILE); either, both, or neither (the plain run).
struct TraceMode {
    bool lines = false;
    const char* page_file = nullptr;
};

// Runs one whole sorting dialogue on the standard streams with the given profile: asks for the
// length, reads the elements, echoes them, sorts them with profile.sort_routine and prints the
// result. Returns the exit status: 0 when the run ends normally or rejects the length, 1 when the
// block cannot be obtained or standard output cannot be written (after one line on standard error).
// Traced, the sort is profile.trace_routine's, with a line for each of its calls on standard error
// (see sort_traced), and memory for its room that cannot be obtained fails as the block does.
// With a page, its file is created before the first prompt and takes its name only when the run
// has ended with status 0 (a device or a FIFO is written in place, see PageFile); a file that
// cannot be created ends the run at once, and one that cannot be written makes the status 1
// after the dialogue, each with one line on standard error that names the file or its folder.
int run_dialogue(const SortProfile& profile, TraceMode trace);

// Ends a run whose standard output failed: writes one line on standard error that says why, and
// returns the exit status 1.
int output_failed(const SortProfile& profile);

}  // namespace sorters
