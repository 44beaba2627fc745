#pragma once
// Base of the wrappers that object pools hold: a name, the pooled target, a lock, a priority and the
// time of last use. A subclass knows how to free its target. Wrappers are reference-pool records:
// take them with MemoryPool::Acquire<T>() and hand them to a pool, which returns them to MemoryPool.

#include <chrono>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Type.h"
#include "framework/memory/IMemory.h"
#include "framework/objectpool/ObjectPoolClock.h"

namespace VovavAzurav {

namespace detail {
// The C++ name of a class as written in code ("ns::Class"), for messages.
std::string ReadableTypeName(const std::type_info& type);
} // namespace detail

// The identity of a pooled target: its most-derived address for polymorphic classes, so that a
// base and a derived pointer to one object name the same target.
template <class U> const void* ObjectTargetKey(const U* target) {
    if constexpr (std::is_polymorphic_v<U>) {
        return dynamic_cast<const void*>(target);
    } else {
        return static_cast<const void*>(target);
    }
}

class ObjectBase : public engine::Reflected, public IMemory {
    ENGINE_TYPE(ObjectBase)
public:
    using TimePoint = ObjectPoolClock::TimePoint;
    using WallTime = std::chrono::system_clock::time_point; // UTC, for display only

    ObjectBase() = default;
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    // Fills the wrapper; a null target raises "Target '{0}' is invalid." with the name. The target
    // is borrowed: the wrapper's Release frees it. Last use becomes now.
    template <class U> void Initialize(std::string_view name, U* target, bool locked, int priority) {
        InitializeTarget(name, const_cast<void*>(ObjectTargetKey(target)), locked, priority);
    }
    template <class U> void Initialize(U* target) { Initialize(std::string_view(), target, false, 0); }
    template <class U> void Initialize(std::string_view name, U* target) { Initialize(name, target, false, 0); }
    template <class U> void Initialize(std::string_view name, U* target, bool locked) {
        Initialize(name, target, locked, 0);
    }
    template <class U> void Initialize(std::string_view name, U* target, int priority) {
        Initialize(name, target, false, priority);
    }

    // The object's name; empty for the unnamed one.
    const std::string& Name() const { return _name; }
    // The pooled target (its most-derived address); null only after Clear.
    void* Target() const { return _target; }
    // A locked object is never released by a release pass, only by its pool's shutdown.
    bool Locked() const { return _locked; }
    void SetLocked(bool value) { _locked = value; }
    // Lower priorities are released first.
    int Priority() const { return _priority; }
    void SetPriority(int value) { _priority = value; }
    // Monotonic time of last use (ages are measured on it); ZeroTime after Clear.
    TimePoint LastUseTime() const { return _lastUseTime; }
    // Sets the time of last use; the display time follows it.
    void SetLastUseTime(TimePoint value);
    // Wall-clock time of last use in UTC, for display only; the epoch after Clear.
    WallTime LastUseUtcTime() const { return _lastUseUtcTime; }

    // False keeps the object from being released by a release pass; true unless a subclass says otherwise.
    virtual bool CustomCanReleaseFlag() const { return true; }
    // The reference-pool reset: no name, no target, unlocked, priority 0, last use at ZeroTime.
    // Subclasses that override it call this one.
    void Clear() override;
    // Runs when the object is handed out by its pool (also when registered as spawned).
    virtual void OnSpawn() {}
    // Runs when the object is given back to its pool.
    virtual void OnUnspawn() {}
    // Frees the target; isShutdown is true when the pool or the framework goes down. Runs at most once
    // per registration.
    virtual void Release(bool isShutdown) = 0;

private:
    void InitializeTarget(std::string_view name, void* target, bool locked, int priority);

    std::string _name;
    void* _target = nullptr;
    bool _locked = false;
    int _priority = 0;
    TimePoint _lastUseTime = ObjectPoolClock::ZeroTime;
    WallTime _lastUseUtcTime{};
};

} // namespace VovavAzurav
