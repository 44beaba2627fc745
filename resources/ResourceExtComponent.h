#pragma once
// The scene component (GameModule::ResourceExt()) that assigns sprites by asset location. Loaded sprites are
// kept in a second object pool, the "SetAssetPool", so that a location shown again soon is set without a
// load; every m_CheckCanReleaseInterval unscaled seconds the live assignments are checked and those that are
// over give their spawn back. When it wakes it also installs the template step of the resource system, so
// every pooled template instance carries an AssetsReference (resources/ResourceSeams.h).
//
// Scene settings (optional): "m_CheckCanReleaseInterval" (seconds, 30), "m_AutoReleaseInterval" (seconds
// between automatic release passes of the "SetAssetPool", 60). Usable from the end of its first frame.
// Main thread only.
//
// Ownership: each "SetAssetPool" entry holds one spawn of its asset's Asset Pool entry and gives it back
// when the object pool releases the entry (expiry 60 s, capacity 16). Each live assignment holds one spawn
// of the "SetAssetPool" entry and owns its setter record until the assignment is released, when the record
// goes back to MemoryPool.

#include <any>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "framework/module/Module.h"
#include "framework/objectpool/IObjectPool.h"
#include "framework/objectpool/ObjectBase.h"
#include "packages/tasks/Task.h"
#include "resources/LoadAssetCallbacks.h"
#include "resources/ResourceModule.h"
#include "resources/SetSpriteObject.h"

// One live assignment: the setter and the asset it was given.
struct LoadAssetObject {
    ISetAssetObject* AssetObject = nullptr;  // owned by the component until the assignment is released
    engine::Ref<engine::Object> AssetTarget; // the asset; null once it was destroyed
    const void* AssetKey = nullptr;          // the asset's identity in the "SetAssetPool"
};

// An entry of the "SetAssetPool": named by the asset location, its target is the asset. A reference-pool
// record; the pool owns it once registered.
class AssetItemObject final : public VovavAzurav::ObjectBase {
    ENGINE_TYPE(AssetItemObject)
public:
    // A record from MemoryPool named `location` with `target` (not locked, priority 0); a null target raises
    // "Target '{0}' is invalid.".
    static AssetItemObject* Create(std::string_view location, engine::Object* target);
    // The asset; null once it was destroyed.
    engine::Object* Asset() const { return m_Asset.Get(); }
    void Clear() override;
    // Gives one spawn of the asset back through ResourceModule::UnloadAsset, during shutdown too; nothing
    // when the asset or the resource module is gone.
    void Release(bool isShutdown) override;

private:
    engine::Ref<engine::Object> m_Asset;
};

class ResourceExtComponent final : public VovavAzurav::Module {
    ENGINE_TYPE(ResourceExtComponent)
public:
    static constexpr float DefaultCheckCanReleaseInterval = 30; // unscaled seconds
    static constexpr float DefaultAutoReleaseInterval = 60;     // seconds
    static constexpr const char* SetAssetPoolName = "SetAssetPool";
    static constexpr int SetAssetPoolCapacity = 16;
    static constexpr float SetAssetPoolExpireTime = 60; // seconds
    static constexpr int SetAssetPoolPriority = 0;
    static constexpr const char* NotReadyText = "ResourceExtComponent is not ready.";

    void LoadSettings(const engine::Settings& settings) override;
    // Registers with the module system and installs the template step.
    void Awake() override;
    // Starts the routine that makes the component usable at the end of this frame.
    void Start() override;
    // Counts unscaled time and runs ReleaseUnused every m_CheckCanReleaseInterval seconds.
    void Update() override;
    // Ends every live assignment (spawns back, setters back to MemoryPool).
    void OnDestroy() override;

    // Takes the setter (from MemoryPool; owned from here on) and assigns it the asset of its location as a T:
    // from the "SetAssetPool" when that holds the location (an entry that is not a T raises
    // InvalidCastException, and the setter goes back), otherwise through a callback load of the resource
    // module. Before the component is usable, or for an empty location, the setter goes back to MemoryPool
    // and the problem is logged ("ResourceExtComponent is not ready.", "Asset name is invalid.").
    template <class T> void SetAssetByResources(ISetAssetObject* setAssetObject) {
        SetAssetByResources(setAssetObject, engine::TypeOf<T>());
    }
    void SetAssetByResources(ISetAssetObject* setAssetObject, const engine::Type& assetType);
    // Records a live assignment of `assetObject` (which holds one spawn of its "SetAssetPool" entry) and hands
    // the asset to the setter. A setter that refuses the asset ends the assignment at once and raises on.
    void SetAsset(ISetAssetObject* setAssetObject, engine::Object* assetObject);
    // Releases every assignment that is over, in list order; nothing before the component is usable.
    void ReleaseUnused();

    // The load handlers. Success files the asset in the "SetAssetPool" (sharing an entry that a load of the
    // same asset filed meanwhile) and assigns it; a success without an asset logs "Load failure asset type is
    // {0}." with "null". Failure logs "Can not load asset from '{1}' with error message
    // '{2}'." ({1} the asset name, {2} the error message). In both failure cases the target is left unchanged,
    // the setter goes back to MemoryPool and no spawn stays held.
    void OnLoadAssetSuccess(const std::string& assetName, engine::Object* asset, float duration,
                            const std::any& userdata);
    void OnLoadAssetFailure(const std::string& assetName, VovavAzurav::LoadResourceStatus status,
                            const std::string& errormessage, const std::any& userdata);

    // True from the end of the first frame while the "SetAssetPool" and the resource module exist.
    bool IsReady() const;
    float CheckCanReleaseInterval() const { return m_CheckCanReleaseInterval; }
    float CheckCanReleaseTime() const { return m_CheckCanReleaseTime; }
    float AutoReleaseInterval() const { return m_AutoReleaseInterval; }
    // The live assignments, oldest first.
    const std::list<LoadAssetObject>& LoadAssetObjects() const { return m_LoadAssetObjectsLinkedList; }
    // The "SetAssetPool"; null before the component is usable and once the object pool service is gone.
    VovavAzurav::IObjectPool<AssetItemObject>* AssetItemPool() const;

private:
    tasks::Task<> StartRoutine();
    VovavAzurav::ResourceModule* LiveResourceModule() const { return m_ResourceModule.Get(); }
    // Gives one spawn of `asset` back to the Asset Pool, when the resource module is still there.
    void GiveBackToAssetPool(engine::Object* asset) const;
    static void ReleaseSetter(ISetAssetObject* setAssetObject);
    static ISetAssetObject* SetterOf(const std::any& userdata);

    float m_CheckCanReleaseInterval = DefaultCheckCanReleaseInterval;
    float m_CheckCanReleaseTime = 0;
    float m_AutoReleaseInterval = DefaultAutoReleaseInterval;
    std::list<LoadAssetObject> m_LoadAssetObjectsLinkedList;
    VovavAzurav::IObjectPool<AssetItemObject>* m_AssetItemPool = nullptr; // owned by the object pool service
    engine::Ref<VovavAzurav::ResourceModule> m_ResourceModule;
    std::optional<VovavAzurav::LoadAssetCallbacks> m_LoadAssetCallbacks;
    bool m_Started = false;
};
