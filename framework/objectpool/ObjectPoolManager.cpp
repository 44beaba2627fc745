/*
 * Owns the pools in a map keyed by wrapper type and name, beside a vector that keeps creation
 * order; the two must change together. Update, Release, ReleaseAllUnused and Shutdown walk a
 * snapshot held by a PassScope and ask IsFiled before touching a pool, because a hook may create
 * or destroy pools midway. A pool destroyed during a pass, or while itself busy, moves to the
 * retired list, and FreeRetiredPools deletes it once no pass is open and it is idle.
 */
#include "framework/objectpool/ObjectPoolManager.h"

#include <algorithm>

#include "framework/objectpool/ObjectBase.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ObjectPoolManager, "VovavAzurav.ObjectPoolManager", VovavAzurav::ModuleImp,
                     VovavAzurav::IObjectPoolManager)
ENGINE_TYPE_FLAG(VovavAzurav::ObjectPoolManager, VovavAzurav::UpdateModuleAttribute)

ObjectPoolManager::PassScope::PassScope(ObjectPoolManager& manager)
    : manager(manager), pools(manager._passDepth == 0 ? manager._cachedAllObjectPools : own) {
    // The snapshot buffer was picked from the depth before this increment: at 0 the shared vector,
    // otherwise this scope's own, so a pass started from a hook cannot overwrite the list an outer
    // loop is walking.
    ++manager._passDepth;
    pools.assign(manager._poolOrder.begin(), manager._poolOrder.end());
}

ObjectPoolManager::PassScope::~PassScope() {
    pools.clear();
    // Leaving a nested pass takes the depth from 2 to 1 and frees nothing; leaving the outermost
    // takes it to 0 and frees what was retired.
    if (--manager._passDepth == 0) manager.FreeRetiredPools();
}

ObjectPoolManager::~ObjectPoolManager() {
    // The pools' own destructors free what they still hold.
    _retiredPools.clear();
}

const engine::Type& ObjectPoolManager::CheckObjectType(const engine::Type* objectType) {
    if (objectType == nullptr) throw VovavAzuravException("Object type is invalid.");
    if (!ObjectBase::StaticType().IsAssignableFrom(*objectType)) {
        throw VovavAzuravException(Utility::Text::Format("Object type '{0}' is invalid.", objectType->FullName()));
    }
    return *objectType;
}

bool ObjectPoolManager::IsFiled(const ObjectPoolBase* pool) const {
    // Compares addresses without dereferencing. During a pass retired pools stay allocated, so a
    // new pool cannot reuse an address still in the snapshot.
    return std::find(_poolOrder.begin(), _poolOrder.end(), pool) != _poolOrder.end();
}

void ObjectPoolManager::SortByPriority(std::vector<ObjectPoolBase*>& pools) const {
    // Stable, so equal priorities keep creation order: 5, 1, 5 becomes 1, then the first 5, then
    // the second.
    std::stable_sort(pools.begin(), pools.end(),
                     [](const ObjectPoolBase* a, const ObjectPoolBase* b) { return a->Priority() < b->Priority(); });
}

void ObjectPoolManager::FreeRetiredPools() {
    // An open pass may still hold pointers to retired pools, even idle ones.
    if (_passDepth > 0) return;
    std::erase_if(_retiredPools, [](const std::unique_ptr<ObjectPoolBase>& pool) { return !pool->IsBusy(); });
}

void ObjectPoolManager::Update(float elapseSeconds, float realElapseSeconds) {
    // Retries pools that were busy last time. It has to precede the pass, whose raised depth would
    // make it return at once.
    FreeRetiredPools();
    PassScope pass(*this);
    for (ObjectPoolBase* pool : pass.pools) {
        if (IsFiled(pool)) pool->Update(elapseSeconds, realElapseSeconds);
    }
}

void ObjectPoolManager::Shutdown() {
    {
        // Pools destroyed by hooks meanwhile are kept until the end, so that no pointer below dangles.
        PassScope pass(*this);
        // Hooks may create pools while others go down: repeat until none is left.
        while (!_poolOrder.empty()) {
            // Taken afresh each round to include pools created by hooks in the previous one.
            pass.pools.assign(_poolOrder.begin(), _poolOrder.end());
            for (ObjectPoolBase* pool : pass.pools) {
                if (IsFiled(pool)) pool->Shutdown();
            }
            // A separate loop, so that while hooks run in the first one the other pools can still
            // be found by type and name.
            for (ObjectPoolBase* pool : pass.pools) {
                if (!IsFiled(pool)) continue;
                auto it = _objectPools.find(TypeNamePair(&pool->ObjectType(), pool->Name()));
                // Ownership moves out before the erase, which would otherwise delete the pool
                // while the snapshot still points to it.
                _retiredPools.push_back(std::move(it->second));
                _objectPools.erase(it);
                std::erase(_poolOrder, pool);
            }
        }
    }
    _cachedAllObjectPools.clear();
}

bool ObjectPoolManager::HasObjectPool(const engine::Type* objectType, std::string_view name) const {
    return GetObjectPool(objectType, name) != nullptr;
}

bool ObjectPoolManager::HasObjectPool(const Condition& condition) const { return GetObjectPool(condition) != nullptr; }

ObjectPoolBase* ObjectPoolManager::GetObjectPool(const engine::Type* objectType, std::string_view name) const {
    // An invalid type raises, while a valid type with no such pool gives null.
    auto it = _objectPools.find(TypeNamePair(&CheckObjectType(objectType), name));
    return it != _objectPools.end() ? it->second.get() : nullptr;
}

ObjectPoolBase* ObjectPoolManager::GetObjectPool(const Condition& condition) const {
    if (!condition) throw VovavAzuravException("Condition is invalid.");
    // Walks the live list, so the condition must not create or destroy pools.
    for (ObjectPoolBase* pool : _poolOrder) {
        if (condition(pool)) return pool;
    }
    return nullptr;
}

std::vector<ObjectPoolBase*> ObjectPoolManager::GetObjectPools(const Condition& condition) const {
    std::vector<ObjectPoolBase*> results;
    GetObjectPools(condition, results);
    return results;
}

void ObjectPoolManager::GetObjectPools(const Condition& condition, std::vector<ObjectPoolBase*>& results) const {
    if (!condition) throw VovavAzuravException("Condition is invalid.");
    // Cleared only after the condition is checked, so a raise leaves the caller's list as it was.
    results.clear();
    for (ObjectPoolBase* pool : _poolOrder) {
        if (condition(pool)) results.push_back(pool);
    }
}

std::vector<ObjectPoolBase*> ObjectPoolManager::GetAllObjectPools(bool sort) const {
    std::vector<ObjectPoolBase*> results;
    GetAllObjectPools(sort, results);
    return results;
}

void ObjectPoolManager::GetAllObjectPools(bool sort, std::vector<ObjectPoolBase*>& results) const {
    results.assign(_poolOrder.begin(), _poolOrder.end());
    if (sort) SortByPriority(results);
}

ObjectPoolBase* ObjectPoolManager::InternalCreateObjectPool(const engine::Type* objectType, std::string_view name,
                                                            bool allowMultiSpawn, float autoReleaseInterval,
                                                            int capacity, float expireTime, int priority) {
    // All checks come before either container changes, so a bad type, a duplicate key or a missing
    // maker raises with nothing filed.
    const engine::Type& type = CheckObjectType(objectType);
    TypeNamePair key(&type, name);
    if (_objectPools.contains(key)) {
        throw VovavAzuravException(Utility::Text::Format("Already exist object pool '{0}'.", key.ToString()));
    }
    ObjectPoolFactory::Create create = ObjectPoolFactory::Find(type);
    if (create == nullptr) {
        throw VovavAzuravException(
            Utility::Text::Format("Object type '{0}' has no registered object pool.", type.FullName()));
    }
    std::unique_ptr<ObjectPoolBase> pool =
        create(std::string(name), allowMultiSpawn, autoReleaseInterval, capacity, expireTime, priority);
    ObjectPoolBase* result = pool.get();
    _objectPools.emplace(std::move(key), std::move(pool));
    _poolOrder.push_back(result);
    return result;
}

bool ObjectPoolManager::DestroyObjectPool(const engine::Type* objectType, std::string_view name) {
    auto it = _objectPools.find(TypeNamePair(&CheckObjectType(objectType), name));
    if (it == _objectPools.end()) return false;
    std::unique_ptr<ObjectPoolBase> pool = std::move(it->second);
    _objectPools.erase(it);
    // Unfiled before Shutdown, so hooks it triggers no longer find this pool and a running pass
    // skips it.
    std::erase(_poolOrder, pool.get());
    pool->Shutdown();
    // A pass or the pool's own release may still be on the stack (the call came from a hook).
    if (_passDepth > 0 || pool->IsBusy()) _retiredPools.push_back(std::move(pool));
    // Does nothing inside a pass. A pool that was not retired above is freed when the local owner
    // goes out of scope.
    FreeRetiredPools();
    return true;
}

bool ObjectPoolManager::DestroyObjectPool(ObjectPoolBase* objectPool) {
    if (objectPool == nullptr) throw VovavAzuravException("Object pool is invalid.");
    return DestroyObjectPool(&objectPool->ObjectType(), objectPool->Name());
}

void ObjectPoolManager::Release() {
    PassScope pass(*this);
    // Reorders the snapshot alone; _poolOrder keeps creation order.
    SortByPriority(pass.pools);
    for (ObjectPoolBase* pool : pass.pools) {
        if (IsFiled(pool)) pool->Release();
    }
}

void ObjectPoolManager::ReleaseAllUnused() {
    PassScope pass(*this);
    SortByPriority(pass.pools);
    for (ObjectPoolBase* pool : pass.pools) {
        if (IsFiled(pool)) pool->ReleaseAllUnused();
    }
}

} // namespace VovavAzurav
