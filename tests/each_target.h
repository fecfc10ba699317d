#pragma once

// The one way the tests and benchmarks walk the processor targets: each target this machine runs
// whose forms are not an earlier target's, forced in turn through machine/target.h's hook.

#include <algorithm>
#include <vector>

#include "machine/target.h"

namespace sorters {

// Returns the available targets, the portable one first, whose forms by forms_for (one library's
// table lookup, returning a reference) differ from every earlier target's: each form is walked
// once, and a build whose targets share one table walks it once.
template <typename FormsFor>
std::vector<Target> targets_with_own_forms(FormsFor forms_for) {
    std::vector<Target> targets;
    for (const Target target : kAllTargets) {
        const auto same = [&](Target earlier) { return &forms_for(earlier) == &forms_for(target); };
        if (target_available(target) && std::none_of(targets.begin(), targets.end(), same)) {
            targets.push_back(target);
        }
    }
    return targets;
}

// Calls walk(target) for each of targets with that target forced, then forces the one before.
template <typename Walk>
void on_each_target(const std::vector<Target>& targets, Walk walk) {
    const Target before = current_target();
    for (const Target target : targets) {
        force_target(target);
        walk(target);
    }
    force_target(before);
}

}  // namespace sorters
