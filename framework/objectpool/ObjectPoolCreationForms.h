/*
 * Offers pool creation under two names, single-spawn and multi-spawn, with overloads for the
 * settings a caller wants to choose. Each overload ends in the derived class's
 * InternalCreateObjectPool: by-type forms call it through Self(), while generic forms go through
 * CreateTyped, which first registers T with ObjectPoolFactory and then casts the result to the
 * typed interface. The class holds no state. Argument types alone select the overload, so int and
 * float are not interchangeable: an int is a capacity or a priority, a float is a time in seconds.
 */
#pragma once
// The creation forms shared by IObjectPoolManager and ObjectPoolModule. Each form fills what it does not
// take from the defaults; a given expire time is also the auto-release interval, and without one both
// are never. Generic forms build an ObjectPool<T> (T derives ObjectBase and declares its own ENGINE_TYPE);
// by-type forms need the type's pool registered (see ObjectPoolFactory).
//
// Derived provides: ObjectPoolBase* InternalCreateObjectPool(const engine::Type* objectType,
//     std::string_view name, bool allowMultiSpawn, float autoReleaseInterval, int capacity,
//     float expireTime, int priority), which raises on a bad type or a key that is taken.

#include <limits>
#include <string_view>

#include "engine/core/Type.h"
#include "framework/objectpool/IObjectPool.h"
#include "framework/objectpool/ObjectPool.h"
#include "framework/objectpool/ObjectPoolBase.h"
#include "framework/objectpool/ObjectPoolFactory.h"

namespace VovavAzurav {

// Derived passes itself as the template argument, so its InternalCreateObjectPool can be called
// without a virtual method here. That method must be accessible from this base, by being public or
// through a friend declaration. A Derived that declares a method under one of the two creation
// names hides all overloads of that name unless it adds a using declaration.
template <class Derived> class ObjectPoolCreationForms {
public:
    // An ObjectPool compares its count, also an int, with this value, so the count can never
    // exceed it and no trim is started. The excess is zero or negative, which Release treats as 0.
    static constexpr int DefaultCapacity = std::numeric_limits<int>::max();       // entries; no limit
    // Has to stay equal to ObjectPool's NeverSeconds, because the pool switches expiry off only
    // for values not below that one.
    static constexpr float DefaultExpireTime = std::numeric_limits<float>::max(); // seconds; never
    // Ranks the pool among other pools; the objects inside carry priorities of their own.
    static constexpr int DefaultPriority = 0;

    // CreateSingleSpawnObjectPool: generic forms (pool over T), then the same forms by type.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool() {
        // With these defaults nothing expires and nothing is trimmed, so idle objects stay until a
        // caller releases them, changes the settings or shuts the pool down.
        return CreateTyped<T>(std::string_view(), false, DefaultExpireTime, DefaultCapacity, DefaultExpireTime,
                              DefaultPriority);
    }
    // An empty name equals leaving the name out: both ask for the unnamed pool of the type.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool(std::string_view name) {
        return CreateTyped<T>(name, false, DefaultExpireTime, DefaultCapacity, DefaultExpireTime, DefaultPriority);
    }
    // An int literal lands here, so 60 means sixty entries, not sixty seconds. The capacity is no
    // hard limit: entries in use cannot be trimmed, and the pool grows past it while they are
    // held.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool(int capacity) {
        return CreateTyped<T>(std::string_view(), false, DefaultExpireTime, capacity, DefaultExpireTime,
                              DefaultPriority);
    }
    // Needs a true float such as 60.0f; a double such as 60.0 converts equally well to int and
    // float, and the call is ambiguous. With 60, passes run every 60 seconds, so an object last
    // used at second 1 is idle for 59 at the first pass and stays, then goes at second 120.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool(float expireTime) {
        return CreateTyped<T>(std::string_view(), false, expireTime, DefaultCapacity, expireTime, DefaultPriority);
    }
    // No timed pass runs with these settings. Trimming happens when an object is registered, when
    // the last user gives one back, or when the capacity or expire time is changed.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool(std::string_view name, int capacity) {
        return CreateTyped<T>(name, false, DefaultExpireTime, capacity, DefaultExpireTime, DefaultPriority);
    }
    // Differs from the form above only in the type of the second argument: 60 would be a capacity,
    // 60.0f is an expire time.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool(std::string_view name, float expireTime) {
        return CreateTyped<T>(name, false, expireTime, DefaultCapacity, expireTime, DefaultPriority);
    }
    // Both limits act in one pass. If it finds 12 idle entries, 3 of them expired, against a
    // capacity of 10, the 3 expired ones go and cover the excess of 2, so nothing more is
    // released.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool(int capacity, float expireTime) {
        return CreateTyped<T>(std::string_view(), false, expireTime, capacity, expireTime, DefaultPriority);
    }
    // Two ints are a capacity and a priority: 100, 60 gives priority 60, not an expire time of 60
    // seconds.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool(int capacity, int priority) {
        return CreateTyped<T>(std::string_view(), false, DefaultExpireTime, capacity, DefaultExpireTime, priority);
    }
    // The float has to come first; with an int in its place the call goes to the capacity and
    // priority form.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool(float expireTime, int priority) {
        return CreateTyped<T>(std::string_view(), false, expireTime, DefaultCapacity, expireTime, priority);
    }
    // An expire time of 0 is accepted and makes the interval 0 too, so each Update runs a pass
    // that releases every releasable object.
    template <class T>
    IObjectPool<T>* CreateSingleSpawnObjectPool(std::string_view name, int capacity, float expireTime) {
        return CreateTyped<T>(name, false, expireTime, capacity, expireTime, DefaultPriority);
    }
    // A capacity of 0 is valid: an object goes as soon as its last user gives it back, unless it
    // is locked or refuses release.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool(std::string_view name, int capacity, int priority) {
        return CreateTyped<T>(name, false, DefaultExpireTime, capacity, DefaultExpireTime, priority);
    }
    // A negative or NaN expire time is refused by the ObjectPool constructor, as is a negative
    // capacity in the forms that take one.
    template <class T>
    IObjectPool<T>* CreateSingleSpawnObjectPool(std::string_view name, float expireTime, int priority) {
        return CreateTyped<T>(name, false, expireTime, DefaultCapacity, expireTime, priority);
    }
    // Three ints also arrive here, as no other generic form takes three numbers: in 100, 60, 1 the
    // 60 is converted to an expire time, although in 100, 60 it is a priority.
    template <class T> IObjectPool<T>* CreateSingleSpawnObjectPool(int capacity, float expireTime, int priority) {
        return CreateTyped<T>(std::string_view(), false, expireTime, capacity, expireTime, priority);
    }
    // The expire time still sets the interval as well; a different pass rate needs the next form.
    template <class T>
    IObjectPool<T>* CreateSingleSpawnObjectPool(std::string_view name, int capacity, float expireTime, int priority) {
        return CreateTyped<T>(name, false, expireTime, capacity, expireTime, priority);
    }
    // Separates the two times, with the interval placed before the capacity. At an interval of 10
    // and an expire time of 60, an object idle for 59 seconds at one pass stays and goes at the
    // next with 69.
    template <class T>
    IObjectPool<T>* CreateSingleSpawnObjectPool(std::string_view name, float autoReleaseInterval, int capacity,
                                                float expireTime, int priority) {
        return CreateTyped<T>(name, false, autoReleaseInterval, capacity, expireTime, priority);
    }
    // For callers that know the wrapper type only at run time. The result is an ObjectPoolBase,
    // which has no Register or Spawn, so working with objects takes a cast to the typed pool.
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), false, DefaultExpireTime,
                                               DefaultCapacity, DefaultExpireTime, DefaultPriority);
    }
    // T cannot be deduced from the arguments, so a call without an explicit T considers just these
    // by-type forms.
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, std::string_view name) {
        return Self().InternalCreateObjectPool(objectType, name, false, DefaultExpireTime, DefaultCapacity,
                                               DefaultExpireTime, DefaultPriority);
    }
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, int capacity) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), false, DefaultExpireTime, capacity,
                                               DefaultExpireTime, DefaultPriority);
    }
    // Nothing here registers the type. An earlier generic creation for the same type is enough,
    // since CreateTyped does it.
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, float expireTime) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), false, expireTime, DefaultCapacity,
                                               expireTime, DefaultPriority);
    }
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, std::string_view name, int capacity) {
        return Self().InternalCreateObjectPool(objectType, name, false, DefaultExpireTime, capacity, DefaultExpireTime,
                                               DefaultPriority);
    }
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, std::string_view name,
                                                float expireTime) {
        return Self().InternalCreateObjectPool(objectType, name, false, expireTime, DefaultCapacity, expireTime,
                                               DefaultPriority);
    }
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, int capacity, float expireTime) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), false, expireTime, capacity, expireTime,
                                               DefaultPriority);
    }
    // As in the generic forms, a second int is a priority; an expire time has to be written as a
    // float to be taken as one.
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, int capacity, int priority) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), false, DefaultExpireTime, capacity,
                                               DefaultExpireTime, priority);
    }
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, float expireTime, int priority) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), false, expireTime, DefaultCapacity,
                                               expireTime, priority);
    }
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, std::string_view name, int capacity,
                                                float expireTime) {
        return Self().InternalCreateObjectPool(objectType, name, false, expireTime, capacity, expireTime,
                                               DefaultPriority);
    }
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, std::string_view name, int capacity,
                                                int priority) {
        return Self().InternalCreateObjectPool(objectType, name, false, DefaultExpireTime, capacity, DefaultExpireTime,
                                               priority);
    }
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, std::string_view name, float expireTime,
                                                int priority) {
        return Self().InternalCreateObjectPool(objectType, name, false, expireTime, DefaultCapacity, expireTime,
                                               priority);
    }
    // Here an int in the middle is accepted as the expire time, since no other by-type form takes
    // a type and three numbers.
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, int capacity, float expireTime,
                                                int priority) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), false, expireTime, capacity, expireTime,
                                               priority);
    }
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, std::string_view name, int capacity,
                                                float expireTime, int priority) {
        return Self().InternalCreateObjectPool(objectType, name, false, expireTime, capacity, expireTime, priority);
    }
    // The interval may be finite while the expire time is never. Timed passes then only trim to
    // the capacity, which catches objects that were locked when the pool first went over it.
    ObjectPoolBase* CreateSingleSpawnObjectPool(const engine::Type* objectType, std::string_view name,
                                                float autoReleaseInterval, int capacity, float expireTime,
                                                int priority) {
        return Self().InternalCreateObjectPool(objectType, name, false, autoReleaseInterval, capacity, expireTime,
                                               priority);
    }
    // CreateMultiSpawnObjectPool: generic forms (pool over T), then the same forms by type.
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool() {
        // Passing true lets Spawn hand out an entry that already has users. Each user has to give
        // it back once, and it becomes releasable only after the last one has.
        return CreateTyped<T>(std::string_view(), true, DefaultExpireTime, DefaultCapacity, DefaultExpireTime,
                              DefaultPriority);
    }
    // The spawn mode is not part of the pool's key, so a single-spawn pool of the same type and
    // name already takes the place of this one.
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool(std::string_view name) {
        return CreateTyped<T>(name, true, DefaultExpireTime, DefaultCapacity, DefaultExpireTime, DefaultPriority);
    }
    // The capacity counts entries, not users: one object shared by five users counts as 1.
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool(int capacity) {
        return CreateTyped<T>(std::string_view(), true, DefaultExpireTime, capacity, DefaultExpireTime,
                              DefaultPriority);
    }
    // An object that keeps even one user does not expire, however long ago it was last used,
    // because passes gather only entries that are not in use.
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool(float expireTime) {
        return CreateTyped<T>(std::string_view(), true, expireTime, DefaultCapacity, expireTime, DefaultPriority);
    }
    // With three users on one object, the first two returns start no trim; the third does if the
    // pool is over capacity.
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool(std::string_view name, int capacity) {
        return CreateTyped<T>(name, true, DefaultExpireTime, capacity, DefaultExpireTime, DefaultPriority);
    }
    // Several objects under one name bring little in this mode: Spawn keeps returning the first
    // one filed, so the others sit idle and expire.
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool(std::string_view name, float expireTime) {
        return CreateTyped<T>(name, true, expireTime, DefaultCapacity, expireTime, DefaultPriority);
    }
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool(int capacity, float expireTime) {
        return CreateTyped<T>(std::string_view(), true, expireTime, capacity, expireTime, DefaultPriority);
    }
    // The priority belongs to the pool; to keep a shared object longest within it, set the
    // object's own priority through the pool.
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool(int capacity, int priority) {
        return CreateTyped<T>(std::string_view(), true, DefaultExpireTime, capacity, DefaultExpireTime, priority);
    }
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool(float expireTime, int priority) {
        return CreateTyped<T>(std::string_view(), true, expireTime, DefaultCapacity, expireTime, priority);
    }
    template <class T>
    IObjectPool<T>* CreateMultiSpawnObjectPool(std::string_view name, int capacity, float expireTime) {
        return CreateTyped<T>(name, true, expireTime, capacity, expireTime, DefaultPriority);
    }
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool(std::string_view name, int capacity, int priority) {
        return CreateTyped<T>(name, true, DefaultExpireTime, capacity, DefaultExpireTime, priority);
    }
    template <class T>
    IObjectPool<T>* CreateMultiSpawnObjectPool(std::string_view name, float expireTime, int priority) {
        return CreateTyped<T>(name, true, expireTime, DefaultCapacity, expireTime, priority);
    }
    // The int to float conversion in the middle argument works as in the single-spawn form: 100,
    // 60, 1 means 60 seconds and priority 1.
    template <class T> IObjectPool<T>* CreateMultiSpawnObjectPool(int capacity, float expireTime, int priority) {
        return CreateTyped<T>(std::string_view(), true, expireTime, capacity, expireTime, priority);
    }
    template <class T>
    IObjectPool<T>* CreateMultiSpawnObjectPool(std::string_view name, int capacity, float expireTime, int priority) {
        return CreateTyped<T>(name, true, expireTime, capacity, expireTime, priority);
    }
    // An interval shorter than the expire time makes expiry more exact at the cost of more passes,
    // each of which walks all entries.
    template <class T>
    IObjectPool<T>* CreateMultiSpawnObjectPool(std::string_view name, float autoReleaseInterval, int capacity,
                                               float expireTime, int priority) {
        return CreateTyped<T>(name, true, autoReleaseInterval, capacity, expireTime, priority);
    }
    // The by-type result tells its mode only through AllowMultiSpawn(); the static type is the
    // same as for a single-spawn pool.
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), true, DefaultExpireTime, DefaultCapacity,
                                               DefaultExpireTime, DefaultPriority);
    }
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, std::string_view name) {
        return Self().InternalCreateObjectPool(objectType, name, true, DefaultExpireTime, DefaultCapacity,
                                               DefaultExpireTime, DefaultPriority);
    }
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, int capacity) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), true, DefaultExpireTime, capacity,
                                               DefaultExpireTime, DefaultPriority);
    }
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, float expireTime) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), true, expireTime, DefaultCapacity,
                                               expireTime, DefaultPriority);
    }
    // A string literal converts to the name, and the int after it is taken as a capacity.
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, std::string_view name, int capacity) {
        return Self().InternalCreateObjectPool(objectType, name, true, DefaultExpireTime, capacity, DefaultExpireTime,
                                               DefaultPriority);
    }
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, std::string_view name,
                                               float expireTime) {
        return Self().InternalCreateObjectPool(objectType, name, true, expireTime, DefaultCapacity, expireTime,
                                               DefaultPriority);
    }
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, int capacity, float expireTime) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), true, expireTime, capacity, expireTime,
                                               DefaultPriority);
    }
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, int capacity, int priority) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), true, DefaultExpireTime, capacity,
                                               DefaultExpireTime, priority);
    }
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, float expireTime, int priority) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), true, expireTime, DefaultCapacity,
                                               expireTime, priority);
    }
    // Of the three by-type forms with a name and two numbers, this one is chosen by an int
    // followed by a float.
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, std::string_view name, int capacity,
                                               float expireTime) {
        return Self().InternalCreateObjectPool(objectType, name, true, expireTime, capacity, expireTime,
                                               DefaultPriority);
    }
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, std::string_view name, int capacity,
                                               int priority) {
        return Self().InternalCreateObjectPool(objectType, name, true, DefaultExpireTime, capacity, DefaultExpireTime,
                                               priority);
    }
    // Chosen by a float followed by an int; two ints would select the capacity and priority form
    // instead.
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, std::string_view name, float expireTime,
                                               int priority) {
        return Self().InternalCreateObjectPool(objectType, name, true, expireTime, DefaultCapacity, expireTime,
                                               priority);
    }
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, int capacity, float expireTime,
                                               int priority) {
        return Self().InternalCreateObjectPool(objectType, std::string_view(), true, expireTime, capacity, expireTime,
                                               priority);
    }
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, std::string_view name, int capacity,
                                               float expireTime, int priority) {
        return Self().InternalCreateObjectPool(objectType, name, true, expireTime, capacity, expireTime, priority);
    }
    // The interval is handed on as given, while the pool checks the capacity and expire time. An
    // interval of 0 or less makes each Update run a pass.
    ObjectPoolBase* CreateMultiSpawnObjectPool(const engine::Type* objectType, std::string_view name,
                                               float autoReleaseInterval, int capacity, float expireTime,
                                               int priority) {
        return Self().InternalCreateObjectPool(objectType, name, true, autoReleaseInterval, capacity, expireTime,
                                               priority);
    }

private:
    // The cast is unchecked and holds only if this object is the base part of a Derived.
    Derived& Self() { return static_cast<Derived&>(*this); }
    template <class T>
    IObjectPool<T>* CreateTyped(std::string_view name, bool allowMultiSpawn, float autoReleaseInterval, int capacity,
                                float expireTime, int priority) {
        // Comes first so that the type is known to the factory when InternalCreateObjectPool is
        // asked for a pool of it. It runs on every generic creation, also for a T used before.
        const engine::Type& type = ObjectPoolFactory::Register<T>();
        ObjectPoolBase* pool = Self().InternalCreateObjectPool(&type, name, allowMultiSpawn, autoReleaseInterval,
                                                               capacity, expireTime, priority);
        // ObjectPoolBase and the typed interface are separate bases, so the cast goes through
        // ObjectPool, which derives from both, and then converts upwards. It gives null if the
        // pool is not an ObjectPool over this very T.
        return dynamic_cast<ObjectPool<T>*>(pool);
    }
};

} // namespace VovavAzurav
