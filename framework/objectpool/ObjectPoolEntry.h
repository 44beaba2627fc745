#pragma once
// One entry of an object pool: a wrapper and how many users hold it. Internal to the pools; entries
// are reference-pool records.

#include "engine/core/Type.h"
#include "framework/memory/IMemory.h"
#include "framework/objectpool/ObjectBase.h"

namespace VovavAzurav {

class ObjectPoolEntry : public engine::Reflected, public IMemory {
    ENGINE_TYPE(ObjectPoolEntry)
public:
    // An entry from MemoryPool wrapping `obj`, held once (OnSpawn runs) when `spawned`.
    static ObjectPoolEntry* Create(ObjectBase* obj, bool spawned);

    ObjectBase* Object() const { return _object; } // borrowed from the pool that owns the entry
    int SpawnCount() const { return _spawnCount; }
    bool IsInUse() const { return _spawnCount > 0; }
    // Not in use, not locked and allowed by the wrapper.
    bool CanRelease() const { return !IsInUse() && !_object->Locked() && _object->CustomCanReleaseFlag(); }

    // One more holder: last use becomes now, OnSpawn runs. Returns the wrapper.
    ObjectBase* Spawn();
    // One holder fewer: OnUnspawn runs, last use becomes now. False (and nothing changes) when nobody
    // holds the entry, so that an unmatched return never makes a held object look unused.
    bool Unspawn();

    void Clear() override;

private:
    ObjectBase* _object = nullptr;
    int _spawnCount = 0;
};

} // namespace VovavAzurav
