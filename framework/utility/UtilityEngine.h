#pragma once
// Utility::Engine: frame-loop callbacks and resumable routines for code that has no component of its own,
// relayed by the hidden object "[Engine.Utility]" under the root component's object. The relay is made by
// the first adding, removing or starting operation (again after Shutdown, or after it was destroyed with its
// parent); making it needs the root component and raises without it.
//
// Additions to the frame, physics-step and late-frame lists are deferred: they join at the next update stage
// (physics step: the end of the next early-update stage). Adds and removes of one listener are applied in
// the order they were made: a removal before its deferred addition happened cancels the addition. Shutdown
// drops the additions still pending. Main thread only (checked in debug builds).

#include <any>
#include <string_view>

#include "engine/core/GameObject.h"
#include "framework/utility/MainBehaviour.h"
#include "packages/tasks/Routine.h"
#include "packages/tasks/Task.h"

namespace VovavAzurav::Utility {

class Engine {
public:
    using Callback = MainBehaviour::Callback;
    using PauseCallback = MainBehaviour::PauseCallback;

    static constexpr const char* RelayName = "[Engine.Utility]";

    // Deferred additions (see above); each returns the id that removes the listener.
    static ListenerId AddUpdateListener(Callback fun);
    static ListenerId AddFixedUpdateListener(Callback fun);
    static ListenerId AddLateUpdateListener(Callback fun);
    // Removal at once, or cancellation of the listener's pending addition; unknown ids change nothing.
    static void RemoveUpdateListener(ListenerId id);
    static void RemoveFixedUpdateListener(ListenerId id);
    static void RemoveLateUpdateListener(ListenerId id);
    // Immediate changes of the destroy, editor-drawing and pause lists.
    static ListenerId AddDestroyListener(Callback fun);
    static void RemoveDestroyListener(ListenerId id);
    static ListenerId AddOnDrawGizmosListener(Callback fun);
    static void RemoveOnDrawGizmosListener(ListenerId id);
    static ListenerId AddOnApplicationPauseListener(PauseCallback fun);
    static void RemoveOnApplicationPauseListener(ListenerId id);

    // Runs the task as a routine of the relay component; an empty task gives an empty handle.
    static tasks::Routine StartRoutine(tasks::Task<> routine);
    // The relay component has no routines of its own: an empty name gives an empty handle without making
    // the relay; any other name makes the relay, logs a warning naming it and gives an empty handle.
    static tasks::Routine StartRoutine(std::string_view methodName);
    static tasks::Routine StartRoutine(std::string_view methodName, const std::any& value);
    // Stops nothing by name (there are no named routines); never makes the relay.
    static void StopRoutine(std::string_view methodName);
    // Stops the routine when the relay exists; an empty handle does nothing.
    static void StopRoutine(tasks::Routine routine);
    // Stops every routine of the relay component when it exists; never makes the relay.
    static void StopAllRoutines();

    // Empties every list, drops pending additions, destroys the relay object (at the end of the frame) and
    // forgets it. No destroy listener runs for it.
    static void Shutdown();

    // The live relay object and component, or null.
    static engine::GameObject* Entity();
    static MainBehaviour* Behaviour();
    // Deferred additions not applied yet.
    static size_t PendingAdditionCount();
};

} // namespace VovavAzurav::Utility
