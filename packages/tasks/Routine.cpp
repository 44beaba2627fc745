/*
 * Binds a started task to an owner and ends it on request. Handles refer weakly to a RoutineState
 * that the scheduler's list keeps alive. Stopping takes two steps: RequestRelease marks and queues
 * the routine, then ReleasePending frees it unless a task body is running.
 */
#include "packages/tasks/Routine.h"

#include <stdexcept>
#include <vector>

#include "packages/tasks/detail/RoutineState.h"

namespace tasks {

void Routine::Stop() {
    const auto state = m_state.lock();
    if (!state || !state->registered) return;
    detail::RequestRelease(*state);
    detail::ReleasePending();
}

bool Routine::IsRunning() const {
    const auto state = m_state.lock();
    return state && state->registered && !state->stopped && state->owner != nullptr;
}

Routine StartRoutine(engine::Behaviour* owner, Task<> task) {
    if (owner == nullptr) throw std::invalid_argument("StartRoutine: the owner is null");
    detail::TaskPromise<void>* promise = detail::TaskAccess::Promise(task);
    if (promise == nullptr || task.IsCompleted()) return {};
    // A finishing task serves its waiter and skips its routine, so a task with both would leave
    // the routine registered.
    if (promise->waiter != nullptr || promise->routine != nullptr) {
        throw std::logic_error("StartRoutine: the task is already being awaited");
    }
    auto state = std::make_shared<detail::RoutineState>();
    state->owner.Reset(owner);
    state->task = std::move(task);
    promise->routine = state.get();
    detail::AddRoutine(state);
    // A non-null pointer can still read as null through the owner reference; such a routine is
    // released straight away.
    if (state->owner == nullptr) {
        detail::RequestRelease(*state);
        detail::ReleasePending();
    }
    return Routine(state);
}

void StopAllRoutines(engine::Behaviour* owner) {
    if (owner == nullptr) return;
    std::vector<std::shared_ptr<detail::RoutineState>> matching;
    for (const auto& routine : detail::Routines()) {
        if (routine->owner.Get() == owner) matching.push_back(routine);
    }
    // Marks every match as stopped before any frame is freed.
    for (const auto& routine : matching)
        detail::RequestRelease(*routine);
    detail::ReleasePending();
}

} // namespace tasks
