#pragma once
// Non-generic base of every state machine: what the manager and the update pass need without knowing the
// owner type.

#include <string>
#include <string_view>

#include "engine/core/Type.h"

namespace VovavAzurav {

class FsmBase {
public:
    FsmBase() = default;
    FsmBase(const FsmBase&) = delete;
    FsmBase& operator=(const FsmBase&) = delete;
    virtual ~FsmBase() = default;

    // The machine's name; empty for the unnamed machine of its owner type (and once destroyed).
    virtual const std::string& Name() const { return _name; }
    // The (owner type, name) key as text: the owner type's full name, then "." and the name when there is one.
    virtual std::string FullName() const;
    // The owner type T the machine was created for (never the owner object's run-time class).
    virtual const engine::Type& OwnerType() const = 0;
    // Number of states filed; 0 once destroyed.
    virtual int FsmStateCount() const = 0;
    // True while a state is current.
    virtual bool IsRunning() const = 0;
    // True once the machine has been destroyed; a destroyed machine is inert and is never filed again.
    virtual bool IsDestroyed() const = 0;
    // Full type name of the current state's class; empty while not running.
    virtual std::string CurrentStateName() const = 0;
    // Seconds of game time (scaled) spent in the current state, this frame included; 0 while not running.
    virtual float CurrentStateTime() const = 0;
    // Adds `elapseSeconds` to the state time, then runs the current state's OnUpdate; nothing while not running.
    // The caller keeps the machine alive for the call (the manager's update pass does).
    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
    // Destroys the machine: OnLeave(isShutdown true) on the current state, OnDestroy on every state, then
    // empties it. Every hook runs even when one throws; the first exception is raised again afterwards.
    // A second call does nothing.
    virtual void Shutdown() = 0;

protected:
    // A null-free name: the unnamed machine uses the empty text.
    void SetName(std::string_view name) { _name.assign(name.data(), name.size()); }

private:
    std::string _name;
};

} // namespace VovavAzurav
