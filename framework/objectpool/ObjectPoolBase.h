#pragma once
// The non-generic face of an object pool, as managers and inspectors see it.

#include <string>
#include <vector>

#include "engine/core/Type.h"
#include "framework/objectpool/ObjectInfo.h"

namespace VovavAzurav {

class ObjectPoolBase {
public:
    // `name` empty for the unnamed pool of its object type.
    explicit ObjectPoolBase(std::string name) : m_Name(std::move(name)) {}
    virtual ~ObjectPoolBase() = default;
    ObjectPoolBase(const ObjectPoolBase&) = delete;
    ObjectPoolBase& operator=(const ObjectPoolBase&) = delete;

    // The pool's name; empty for the unnamed pool.
    virtual const std::string& Name() const { return m_Name; }
    // "Type.Full.Name" or "Type.Full.Name.PoolName", as TypeNamePair writes the (object type, name) key.
    virtual std::string FullName() const;

    // The wrapper type the pool holds (derives ObjectBase).
    virtual const engine::Type& ObjectType() const = 0;
    // Entries held, in use or not.
    virtual int Count() const = 0;
    // Entries that a release pass could release now (not in use, not locked, releasable).
    virtual int CanReleaseCount() const = 0;
    // True when one entry may be handed to several users at once.
    virtual bool AllowMultiSpawn() const = 0;
    // Real seconds between automatic releases; the largest float means never.
    virtual float AutoReleaseInterval() const = 0;
    virtual void SetAutoReleaseInterval(float value) = 0;
    // Entries the pool keeps before a release pass trims it; a negative value raises "Capacity is invalid.".
    virtual int Capacity() const = 0;
    virtual void SetCapacity(int value) = 0;
    // Idle seconds after which an entry expires; the largest float means never; a negative value raises
    // "ExpireTime is invalid.".
    virtual float ExpireTime() const = 0;
    virtual void SetExpireTime(float value) = 0;
    // Manager-wide release order: lower priorities release first.
    virtual int Priority() const = 0;
    virtual void SetPriority(int value) = 0;
    // Releases expired candidates, then trims to the capacity by priority and age.
    virtual void Release() = 0;
    // Releases expired candidates, then up to toReleaseCount more (negative counts as 0).
    virtual void Release(int toReleaseCount) = 0;
    // Releases every candidate, whatever its age and the capacity.
    virtual void ReleaseAllUnused() = 0;
    // One snapshot per entry: names in map order, entries of one name in registration order.
    virtual std::vector<ObjectInfo> GetAllObjectInfos() const = 0;
    // Ages the pool; releases when realElapseSeconds have added up to the auto-release interval.
    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
    // Frees every entry (Release(true)), in use or locked or not, and empties the pool.
    virtual void Shutdown() = 0;

    // True while a release or shutdown of this pool is running (user hooks may be on the stack).
    virtual bool IsBusy() const = 0;

protected:
    std::string m_Name;
};

} // namespace VovavAzurav
