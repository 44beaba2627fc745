#pragma once
// The typed face of an object pool over the wrapper class T (derived from ObjectBase).
//
// Two kinds of argument name a pooled object: the wrapper (T*), or its target (any other pointer,
// compared by the target's most-derived address).

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Type.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/objectpool/ObjectBase.h"
#include "framework/objectpool/ReleaseObjectFilterCallback.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

namespace detail {

// The class name of a target, for messages: its registered full name when it has one.
template <class U> std::string ObjectTargetTypeName(const U* target) {
    if constexpr (std::is_base_of_v<engine::Reflected, U>) {
        return target->GetType().FullName();
    } else if constexpr (std::is_polymorphic_v<U>) {
        return ReadableTypeName(typeid(*target));
    } else if constexpr (std::is_void_v<U>) {
        return "object";
    } else {
        return ReadableTypeName(typeid(U));
    }
}

// The text of a target, for messages: "name (Type)" for engine objects, otherwise the class name.
template <class U> std::string ObjectTargetText(const U* target) {
    if constexpr (std::is_base_of_v<engine::Object, U>) {
        return target->Name() + " (" + ObjectTargetTypeName(target) + ")";
    } else {
        return ObjectTargetTypeName(target);
    }
}

} // namespace detail

template <class T> class IObjectPool {
    static_assert(std::is_base_of_v<ObjectBase, T>, "an object pool holds ObjectBase wrappers");

public:
    virtual ~IObjectPool() = default;

    // The pool's name; empty for the unnamed pool.
    virtual const std::string& Name() const = 0;
    // The (object type, name) key as text.
    virtual std::string FullName() const = 0;
    // T's registered type.
    virtual const engine::Type& ObjectType() const = 0;
    // Entries held, in use or not.
    virtual int Count() const = 0;
    // Entries that a release pass could release now.
    virtual int CanReleaseCount() const = 0;
    // True when one entry may be handed to several users at once.
    virtual bool AllowMultiSpawn() const = 0;
    // Real seconds between automatic releases; the largest float means never.
    virtual float AutoReleaseInterval() const = 0;
    virtual void SetAutoReleaseInterval(float value) = 0;
    // Entries kept before a release trims the pool; negative raises "Capacity is invalid.".
    virtual int Capacity() const = 0;
    virtual void SetCapacity(int value) = 0;
    // Idle seconds after which an entry expires (largest float: never); negative raises "ExpireTime is invalid.".
    virtual float ExpireTime() const = 0;
    virtual void SetExpireTime(float value) = 0;
    // Manager-wide release order: lower releases first.
    virtual int Priority() const = 0;
    virtual void SetPriority(int value) = 0;

    // Takes ownership of `obj` (from MemoryPool::Acquire) and files it, held once when `spawned`.
    // Null raises "Object is invalid.". When the pool already holds obj's target, obj is given back to
    // MemoryPool without freeing the target (a warning is logged), and a spawned registration counts
    // as one more holder of the live entry.
    virtual void Register(T* obj, bool spawned) = 0;

    // Whether Spawn(name) would give an object.
    bool CanSpawn() { return CanSpawn(std::string_view()); }
    virtual bool CanSpawn(std::string_view name) = 0;
    // The first entry of that name that is free (or simply the first, in a multi-spawn pool), counted as
    // held; null when there is none. The pool keeps ownership.
    T* Spawn() { return Spawn(std::string_view()); }
    virtual T* Spawn(std::string_view name) = 0;

    // Gives one hold back. Null raises "Object is invalid." / "Target is invalid."; a target the pool does
    // not hold is ignored; a return of an entry nobody holds is refused with a warning.
    void Unspawn(T* obj) { UnspawnTarget(ObjectTarget(obj)); }
    template <class U>
    requires(!std::is_base_of_v<T, std::remove_cv_t<U>>) void Unspawn(U* target) { UnspawnTarget(TargetKey(target)); }

    // Null raises as for Unspawn; a target not held raises "Can not find target in object pool '{0}',
    // target type is '{1}', target value is '{2}'.".
    void SetLocked(T* obj, bool locked) { SetLocked(static_cast<const void*>(ObjectTarget(obj)), locked); }
    template <class U>
    requires(!std::is_base_of_v<T, std::remove_cv_t<U>>) void SetLocked(U* target, bool locked) {
        if (!SetLockedTarget(TargetKey(target), locked)) ThrowNotFound(target);
    }
    void SetPriority(T* obj, int priority) { SetPriority(static_cast<const void*>(ObjectTarget(obj)), priority); }
    template <class U>
    requires(!std::is_base_of_v<T, std::remove_cv_t<U>>) void SetPriority(U* target, int priority) {
        if (!SetPriorityTarget(TargetKey(target), priority)) ThrowNotFound(target);
    }

    // Releases the entry now (Release(false), then the wrapper goes back to MemoryPool). False when the
    // target is not held, or the entry is in use, locked or not releasable. Null raises as for Unspawn.
    bool ReleaseObject(T* obj) { return ReleaseObjectTarget(ObjectTarget(obj)); }
    template <class U>
    requires(!std::is_base_of_v<T, std::remove_cv_t<U>>) bool ReleaseObject(U* target) {
        return ReleaseObjectTarget(TargetKey(target));
    }

    // Releases expired candidates, then trims to the capacity by priority and age.
    virtual void Release() = 0;
    // Releases expired candidates, then up to toReleaseCount more (negative counts as 0).
    virtual void Release(int toReleaseCount) = 0;
    // As Release(), with `filter` choosing; an empty filter raises "Release object filter callback is invalid.".
    virtual void Release(const ReleaseObjectFilterCallback<T>& filter) = 0;
    virtual void Release(int toReleaseCount, const ReleaseObjectFilterCallback<T>& filter) = 0;
    // Releases every candidate, whatever its age and the capacity.
    virtual void ReleaseAllUnused() = 0;

    // The target forms on a target's identity (see ObjectTargetKey); a null key raises "Target is invalid.".
    virtual void UnspawnTarget(const void* key) = 0;
    virtual bool SetLockedTarget(const void* key, bool locked) = 0;    // false when not held
    virtual bool SetPriorityTarget(const void* key, int priority) = 0; // false when not held
    virtual bool ReleaseObjectTarget(const void* key) = 0;

private:
    static const void* ObjectTarget(T* obj) {
        if (obj == nullptr) throw VovavAzuravException("Object is invalid.");
        return obj->Target();
    }
    template <class U> static const void* TargetKey(U* target) {
        if (target == nullptr) throw VovavAzuravException("Target is invalid.");
        return ObjectTargetKey(static_cast<const U*>(target));
    }
    template <class U> [[noreturn]] void ThrowNotFound(U* target) const {
        const U* t = target;
        throw VovavAzuravException(Utility::Text::Format(
            "Can not find target in object pool '{0}', target type is '{1}', target value is '{2}'.", FullName(),
            detail::ObjectTargetTypeName(t), detail::ObjectTargetText(t)));
    }
};

} // namespace VovavAzurav
