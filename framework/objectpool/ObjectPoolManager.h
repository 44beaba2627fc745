#pragma once
// The implementation module behind the object pools. It ages every pool each frame on real time and
// shuts them all down with the framework; as the framework's highest-priority module it is updated
// first and shut down last.

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/base/TypeNamePair.h"
#include "framework/module/ModuleImp.h"
#include "framework/objectpool/IObjectPoolManager.h"

namespace VovavAzurav {

class ObjectPoolManager : public ModuleImp, public IObjectPoolManager {
    ENGINE_TYPE(ObjectPoolManager)
public:
    static constexpr int ObjectPoolManagerPriority = 6; // the framework's highest

    ObjectPoolManager() = default;
    ObjectPoolManager(const ObjectPoolManager&) = delete;
    ObjectPoolManager& operator=(const ObjectPoolManager&) = delete;
    ~ObjectPoolManager() override;

    int Priority() const override { return ObjectPoolManagerPriority; }
    // Every pool in map order gets Update; pools made or destroyed by hooks during the pass are seen from
    // the next pass on.
    void Update(float elapseSeconds, float realElapseSeconds) override;
    // Shuts every pool down in map order and forgets them.
    void Shutdown() override;

    using IObjectPoolManager::DestroyObjectPool;
    using IObjectPoolManager::GetAllObjectPools;
    using IObjectPoolManager::GetObjectPool;
    using IObjectPoolManager::HasObjectPool;

    int Count() const override { return static_cast<int>(_poolOrder.size()); }
    bool HasObjectPool(const engine::Type* objectType, std::string_view name = {}) const override;
    bool HasObjectPool(const Condition& condition) const override;
    ObjectPoolBase* GetObjectPool(const engine::Type* objectType, std::string_view name = {}) const override;
    ObjectPoolBase* GetObjectPool(const Condition& condition) const override;
    std::vector<ObjectPoolBase*> GetObjectPools(const Condition& condition) const override;
    void GetObjectPools(const Condition& condition, std::vector<ObjectPoolBase*>& results) const override;
    std::vector<ObjectPoolBase*> GetAllObjectPools(bool sort) const override;
    void GetAllObjectPools(bool sort, std::vector<ObjectPoolBase*>& results) const override;
    ObjectPoolBase* InternalCreateObjectPool(const engine::Type* objectType, std::string_view name,
                                             bool allowMultiSpawn, float autoReleaseInterval, int capacity,
                                             float expireTime, int priority) override;
    bool DestroyObjectPool(const engine::Type* objectType, std::string_view name = {}) override;
    bool DestroyObjectPool(ObjectPoolBase* objectPool) override;
    void Release() override;
    void ReleaseAllUnused() override;

private:
    // Marks a pass over the pools; the outermost one frees the pools destroyed meanwhile.
    struct PassScope {
        explicit PassScope(ObjectPoolManager& manager);
        ~PassScope();
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;
        ObjectPoolManager& manager;
        std::vector<ObjectPoolBase*> own;
        std::vector<ObjectPoolBase*>& pools; // the pass's snapshot of the pools
    };

    static const engine::Type& CheckObjectType(const engine::Type* objectType);
    bool IsFiled(const ObjectPoolBase* pool) const;
    void SortByPriority(std::vector<ObjectPoolBase*>& pools) const;
    void FreeRetiredPools();

    std::unordered_map<TypeNamePair, std::unique_ptr<ObjectPoolBase>> _objectPools;
    std::vector<ObjectPoolBase*> _poolOrder;                    // the map order: creation order
    std::vector<ObjectPoolBase*> _cachedAllObjectPools;         // the outermost pass's snapshot
    std::vector<std::unique_ptr<ObjectPoolBase>> _retiredPools; // destroyed while a pass or the pool was busy
    int _passDepth = 0;
};

} // namespace VovavAzurav
