#pragma once
// The scene component in front of the object pool service. When woken it fetches IObjectPoolManager
// and installs the low-memory step that releases what no pool uses; every other call forwards.

#include <string_view>
#include <vector>

#include "framework/module/Module.h"
#include "framework/objectpool/IObjectPoolManager.h"
#include "framework/objectpool/ObjectPoolCreationForms.h"

namespace VovavAzurav {

class ObjectPoolModule : public Module, public ObjectPoolCreationForms<ObjectPoolModule> {
    ENGINE_TYPE(ObjectPoolModule)
public:
    using Condition = IObjectPoolManager::Condition;

    // Fetches the manager (creating it); none logs fatal "Object pool manager is invalid." (raises).
    void Awake() override;

    // The service behind this component; null before Awake.
    IObjectPoolManager* Manager() const { return _objectPoolManager; }

    int Count() const { return _objectPoolManager->Count(); }
    template <class T> bool HasObjectPool(std::string_view name = {}) const {
        return _objectPoolManager->HasObjectPool<T>(name);
    }
    bool HasObjectPool(const engine::Type* objectType, std::string_view name = {}) const {
        return _objectPoolManager->HasObjectPool(objectType, name);
    }
    bool HasObjectPool(const Condition& condition) const { return _objectPoolManager->HasObjectPool(condition); }
    template <class T> IObjectPool<T>* GetObjectPool(std::string_view name = {}) const {
        return _objectPoolManager->GetObjectPool<T>(name);
    }
    ObjectPoolBase* GetObjectPool(const engine::Type* objectType, std::string_view name = {}) const {
        return _objectPoolManager->GetObjectPool(objectType, name);
    }
    ObjectPoolBase* GetObjectPool(const Condition& condition) const {
        return _objectPoolManager->GetObjectPool(condition);
    }
    std::vector<ObjectPoolBase*> GetObjectPools(const Condition& condition) const {
        return _objectPoolManager->GetObjectPools(condition);
    }
    void GetObjectPools(const Condition& condition, std::vector<ObjectPoolBase*>& results) const {
        _objectPoolManager->GetObjectPools(condition, results);
    }
    std::vector<ObjectPoolBase*> GetAllObjectPools() const { return _objectPoolManager->GetAllObjectPools(); }
    std::vector<ObjectPoolBase*> GetAllObjectPools(bool sort) const {
        return _objectPoolManager->GetAllObjectPools(sort);
    }
    void GetAllObjectPools(std::vector<ObjectPoolBase*>& results) const {
        _objectPoolManager->GetAllObjectPools(results);
    }
    void GetAllObjectPools(bool sort, std::vector<ObjectPoolBase*>& results) const {
        _objectPoolManager->GetAllObjectPools(sort, results);
    }
    // The core of the creation forms (see IObjectPoolManager).
    ObjectPoolBase* InternalCreateObjectPool(const engine::Type* objectType, std::string_view name,
                                             bool allowMultiSpawn, float autoReleaseInterval, int capacity,
                                             float expireTime, int priority) {
        return _objectPoolManager->InternalCreateObjectPool(objectType, name, allowMultiSpawn, autoReleaseInterval,
                                                            capacity, expireTime, priority);
    }
    template <class T> bool DestroyObjectPool(std::string_view name = {}) {
        return _objectPoolManager->DestroyObjectPool<T>(name);
    }
    bool DestroyObjectPool(const engine::Type* objectType, std::string_view name = {}) {
        return _objectPoolManager->DestroyObjectPool(objectType, name);
    }
    template <class T> bool DestroyObjectPool(IObjectPool<T>* objectPool) {
        return _objectPoolManager->DestroyObjectPool(objectPool);
    }
    bool DestroyObjectPool(ObjectPoolBase* objectPool) { return _objectPoolManager->DestroyObjectPool(objectPool); }

    // Logs "Object pool release...", then every pool's Release by ascending priority.
    void Release();
    // Logs "Object pool release all unused...", then every pool's ReleaseAllUnused by ascending priority.
    void ReleaseAllUnused();

private:
    IObjectPoolManager* _objectPoolManager = nullptr; // owned by ModuleImpSystem
};

} // namespace VovavAzurav
