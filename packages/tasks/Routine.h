#pragma once
// Routines: tasks bound to a behaviour, the resumable routines that run on a component.
//
// A routine is a task together with every task it is awaiting, directly or through other tasks (and the
// tasks a WhenAll or WhenAny it awaits is waiting for). The routine
// - ends when its owner is destroyed or when it is stopped: from then on it is never resumed. Its frames
//   are freed at once when no task body is running, else as soon as none is (at the latest at the next
//   frame stage); running tasks whose Tasks those frames hold are freed with them;
// - holds still while its owner's game object is inactive: its waits are not asked, its delays do not
//   count, and what would have resumed it waits until the object is active again (a disabled behaviour on
//   an active object keeps running);
// - reports an exception that ends it to the unobserved-exception handler.
// Main thread only.

#include <memory>

#include "packages/tasks/Task.h"

namespace engine {
class Behaviour;
}

namespace tasks {

namespace detail {
struct RoutineState;
}

// Handle of a routine; empty for a routine that never started. Copies refer to the same routine.
class Routine {
public:
    Routine() = default;
    // The routine is never resumed again; nothing happens when it has ended already.
    void Stop();
    // True until the routine completes, is stopped or loses its owner.
    bool IsRunning() const;

private:
    friend Routine StartRoutine(engine::Behaviour* owner, Task<> task);
    explicit Routine(std::weak_ptr<detail::RoutineState> state) : m_state(std::move(state)) {}
    std::weak_ptr<detail::RoutineState> m_state;
};

// Binds a task (already started, see Task.h) to `owner` as a routine. A task that completed during its
// start gives an empty handle (its fault is reported as unobserved). Throws std::invalid_argument for a
// null owner and std::logic_error for a task that is already being awaited. Pass coroutines their
// arguments by value: a routine may outlive the caller's locals.
Routine StartRoutine(engine::Behaviour* owner, Task<> task);
// Stops every routine of `owner`; nothing happens for a null owner.
void StopAllRoutines(engine::Behaviour* owner);

} // namespace tasks
