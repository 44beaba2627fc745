#pragma once
// A routine's record: its owner and its outermost task. The scheduler owns it while the routine runs.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/tasks/Task.h"

namespace tasks::detail {

struct RoutineState {
    engine::Ref<engine::Behaviour> owner;
    Task<> task;
    size_t index = 0; // slot in the scheduler's routine list
    bool registered = false;
    bool stopped = false; // never resumed again; freed at the next moment no task body runs
    bool releaseQueued = false;
};

// Takes the routine into the scheduler's list.
void AddRoutine(const std::shared_ptr<RoutineState>& routine);
// Asks for the routine to be freed: at once when no task body runs, else as soon as none does.
void RequestRelease(RoutineState& routine);
// Frees the routines asked for, when no task body runs.
void ReleasePending() noexcept;
// The routines currently listed, in no particular order.
const std::vector<std::shared_ptr<RoutineState>>& Routines();

} // namespace tasks::detail
