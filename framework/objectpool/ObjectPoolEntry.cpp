/*
 * Counts the holders of one pooled wrapper and runs the wrapper's hooks as that count changes; the
 * entry only borrows the wrapper and never frees it.
 */
#include "framework/objectpool/ObjectPoolEntry.h"

#include "framework/memory/MemoryPool.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ObjectPoolEntry, "VovavAzurav.ObjectPoolManager+Object", engine::Reflected,
                     VovavAzurav::IMemory)

ObjectPoolEntry* ObjectPoolEntry::Create(ObjectBase* obj, bool spawned) {
    auto* entry = MemoryPool::Acquire<ObjectPoolEntry>();
    entry->_object = obj;
    entry->_spawnCount = spawned ? 1 : 0;
    if (spawned) obj->OnSpawn();
    return entry;
}

ObjectBase* ObjectPoolEntry::Spawn() {
    ++_spawnCount;
    _object->SetLastUseTime(ObjectPoolClock::Now());
    _object->OnSpawn();
    return _object;
}

bool ObjectPoolEntry::Unspawn() {
    if (_spawnCount <= 0) return false;
    // The hook runs before the count drops, so inside OnUnspawn the last holder still counts and
    // CanRelease answers false.
    _object->OnUnspawn();
    _object->SetLastUseTime(ObjectPoolClock::Now());
    --_spawnCount;
    return true;
}

void ObjectPoolEntry::Clear() {
    _object = nullptr;
    _spawnCount = 0;
}

} // namespace VovavAzurav
