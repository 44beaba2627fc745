#pragma once
// The object pool service: pools keyed by (wrapper type, pool name), the empty name being the unnamed
// pool of a type. Main thread only. Pools belong to the manager; the pointers it hands out stay valid
// until the pool is destroyed.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Type.h"
#include "framework/objectpool/IObjectPool.h"
#include "framework/objectpool/ObjectPoolBase.h"
#include "framework/objectpool/ObjectPoolCreationForms.h"
#include "framework/objectpool/ObjectPoolFactory.h"

namespace VovavAzurav {

class IObjectPoolManager : public ObjectPoolCreationForms<IObjectPoolManager> {
    ENGINE_INTERFACE(IObjectPoolManager)
public:
    using Condition = std::function<bool(ObjectPoolBase*)>;

    virtual ~IObjectPoolManager() = default;

    // Number of pools.
    virtual int Count() const = 0;

    // Whether the pool exists. Type forms: null raises "Object type is invalid.", a type not derived from
    // ObjectBase raises "Object type '{0}' is invalid.". An empty condition raises "Condition is invalid.".
    template <class T> bool HasObjectPool(std::string_view name = {}) const {
        return HasObjectPool(&ObjectPoolFactory::CheckedType<T>(), name);
    }
    virtual bool HasObjectPool(const engine::Type* objectType, std::string_view name = {}) const = 0;
    virtual bool HasObjectPool(const Condition& condition) const = 0;

    // The pool, or null; raises as HasObjectPool. The condition form gives the first match in map order.
    template <class T> IObjectPool<T>* GetObjectPool(std::string_view name = {}) const {
        return dynamic_cast<IObjectPool<T>*>(GetObjectPool(&ObjectPoolFactory::CheckedType<T>(), name));
    }
    virtual ObjectPoolBase* GetObjectPool(const engine::Type* objectType, std::string_view name = {}) const = 0;
    virtual ObjectPoolBase* GetObjectPool(const Condition& condition) const = 0;

    // Every pool that meets the condition, in map order; the results form empties `results` first.
    virtual std::vector<ObjectPoolBase*> GetObjectPools(const Condition& condition) const = 0;
    virtual void GetObjectPools(const Condition& condition, std::vector<ObjectPoolBase*>& results) const = 0;

    // Every pool: in map order, or by ascending Priority when `sort` (equal priorities keep map order).
    std::vector<ObjectPoolBase*> GetAllObjectPools() const { return GetAllObjectPools(false); }
    virtual std::vector<ObjectPoolBase*> GetAllObjectPools(bool sort) const = 0;
    void GetAllObjectPools(std::vector<ObjectPoolBase*>& results) const { GetAllObjectPools(false, results); }
    virtual void GetAllObjectPools(bool sort, std::vector<ObjectPoolBase*>& results) const = 0;

    // The by-type creation core behind every creation form: null type raises "Object type is invalid.", a
    // type not derived from ObjectBase "Object type '{0}' is invalid.", a taken key "Already exist object pool
    // '{0}'.", a type whose pool is not registered "Object type '{0}' has no registered object pool.".
    virtual ObjectPoolBase* InternalCreateObjectPool(const engine::Type* objectType, std::string_view name,
                                                     bool allowMultiSpawn, float autoReleaseInterval, int capacity,
                                                     float expireTime, int priority) = 0;

    // Shuts the pool down (every entry gets Release(true)) and removes it: true; false when there is none.
    // Type forms raise as HasObjectPool; pool forms raise "Object pool is invalid." for null.
    template <class T> bool DestroyObjectPool(std::string_view name = {}) {
        return DestroyObjectPool(&ObjectPoolFactory::CheckedType<T>(), name);
    }
    virtual bool DestroyObjectPool(const engine::Type* objectType, std::string_view name = {}) = 0;
    template <class T> bool DestroyObjectPool(IObjectPool<T>* objectPool) {
        if (objectPool == nullptr) throw VovavAzuravException("Object pool is invalid.");
        return DestroyObjectPool(&objectPool->ObjectType(), objectPool->Name());
    }
    virtual bool DestroyObjectPool(ObjectPoolBase* objectPool) = 0;

    // Release() / ReleaseAllUnused() of every pool, by ascending pool priority.
    virtual void Release() = 0;
    virtual void ReleaseAllUnused() = 0;
};

} // namespace VovavAzurav
