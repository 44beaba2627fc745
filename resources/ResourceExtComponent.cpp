/*
 * Puts assets on setters by location and tracks each assignment until it ends. SetAssetByResources
 * tries the "SetAssetPool" first and goes straight to SetAsset on a hit; otherwise it starts a
 * callback load that carries the setter as user data, and OnLoadAssetSuccess files the asset and
 * calls SetAsset. SetAsset adds a list record that stands for one held spawn and one owned setter.
 * ReleaseUnused, driven by Update, and OnDestroy undo those records. Start has to run its routine
 * to the end of a frame before any of this works; until then requests are logged and their setters
 * released.
 */
#include "resources/ResourceExtComponent.h"

#include "engine/app/Clock.h"
#include "engine/scene/Settings.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/memory/MemoryPool.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleSystem.h"
#include "framework/objectpool/IObjectPoolManager.h"
#include "framework/objectpool/ObjectPoolModule.h"
#include "packages/tasks/Tasks.h"
#include "resources/AssetsReference.h"
#include "resources/ResourceSeams.h"
#include "resources/detail/LiveModules.h"

ENGINE_REGISTER_TYPE(AssetItemObject, "AssetItemObject", VovavAzurav::ObjectBase)
ENGINE_REGISTER_TYPE(ResourceExtComponent, "ResourceExtComponent", VovavAzurav::Module)

namespace VovavAzurav {
::ResourceExtComponent* GameModule::ResourceExt() { return Cached<::ResourceExtComponent>(Accessor::ResourceExt); }
} // namespace VovavAzurav

using VovavAzurav::Log;
using VovavAzurav::MemoryPool;

namespace {
constexpr const char* kAssetNameInvalid = "Asset name is invalid.";

// The resource system's template step: every instance of a pooled template gets its AssetsReference.
engine::GameObject* InstantiateWithReference(engine::GameObject& source, engine::Transform* parent,
                                             VovavAzurav::IResourceManager& resourceManager) {
    return VovavAzurav::AssetsReference::Instantiate(&source, parent, &resourceManager)->gameObject();
}
} // namespace

// ---- AssetItemObject ------------------------------------------------------------------------------------------

AssetItemObject* AssetItemObject::Create(std::string_view location, engine::Object* target) {
    auto* entry = MemoryPool::Acquire<AssetItemObject>();
    // Initialize can raise, for instance on a null target. The record then goes back to MemoryPool
    // before the exception leaves, so the caller has nothing to clean up.
    try {
        entry->Initialize(location, target, false, 0);
    } catch (...) {
        MemoryPool::Release(entry);
        throw;
    }
    entry->m_Asset = target;
    return entry;
}

void AssetItemObject::Clear() {
    ObjectBase::Clear();
    m_Asset.Reset();
}

void AssetItemObject::Release(bool isShutdown) {
    engine::Object* asset = m_Asset.Get();
    if (asset == nullptr) return;
    if (auto* resources = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::ResourceModule>())
        resources->UnloadAsset(asset);
}

// ---- lifecycle ------------------------------------------------------------------------------------------------

void ResourceExtComponent::LoadSettings(const engine::Settings& settings) {
    settings.Get("m_CheckCanReleaseInterval", m_CheckCanReleaseInterval);
    // Read only when StartRoutine creates the pool, so a value loaded after that has no effect on
    // it.
    settings.Get("m_AutoReleaseInterval", m_AutoReleaseInterval);
}

void ResourceExtComponent::Awake() {
    Module::Awake();
    // Installed for good: instances made after this component is gone must still give their spawns back.
    VovavAzurav::ResourceSeams::instantiateTemplate = &InstantiateWithReference;
}

void ResourceExtComponent::Start() { tasks::StartRoutine(this, StartRoutine()); }

tasks::Task<> ResourceExtComponent::StartRoutine() {
    co_await tasks::WaitForEndOfFrame();
    auto* objectPool = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::ObjectPoolModule>();
    if (objectPool == nullptr || objectPool->Manager() == nullptr) {
        Log::Error("Object pool component is invalid.");
        co_return;
    }
    // A pool already registered under this name is reused with the settings it has. The interval,
    // capacity, expiry and priority below apply only to a newly created one.
    m_AssetItemPool = objectPool->GetObjectPool<AssetItemObject>(SetAssetPoolName);
    if (m_AssetItemPool == nullptr) {
        m_AssetItemPool = objectPool->CreateMultiSpawnObjectPool<AssetItemObject>(
            SetAssetPoolName, m_AutoReleaseInterval, SetAssetPoolCapacity, SetAssetPoolExpireTime,
            SetAssetPoolPriority);
    }
    m_LoadAssetObjectsLinkedList.clear();
    m_ResourceModule = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::ResourceModule>();
    // The handlers reach the component through a Ref: a load may finish after it is gone.
    engine::Ref<ResourceExtComponent> self(this);
    m_LoadAssetCallbacks.emplace(
        [self](const std::string& assetName, engine::Object* asset, float duration, const std::any& userdata) {
            if (ResourceExtComponent* live = self.Get()) {
                live->OnLoadAssetSuccess(assetName, asset, duration, userdata);
                return;
            }
            // With the component gone, nothing else would return what this load took: one Asset
            // Pool spawn and the setter record.
            if (auto* resources = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::ResourceModule>())
                resources->UnloadAsset(asset);
            ReleaseSetter(SetterOf(userdata));
        },
        [self](const std::string& assetName, VovavAzurav::LoadResourceStatus status, const std::string& errormessage,
               const std::any& userdata) {
            if (ResourceExtComponent* live = self.Get()) {
                live->OnLoadAssetFailure(assetName, status, errormessage, userdata);
                return;
            }
            ReleaseSetter(SetterOf(userdata));
        });
    // Set last, because SetAssetByResources uses the pool and the callbacks unchecked once IsReady
    // says true. If the routine left early above, the component stays unusable.
    m_Started = true;
}

void ResourceExtComponent::Update() {
    m_CheckCanReleaseTime += engine::Time::unscaledDeltaTime();
    // The timer restarts from zero, not from the overshoot: with an interval of 30, a frame that
    // takes it from 29.99 to 30.01 runs the check and drops the extra 0.01. An interval of 0
    // checks on every frame.
    if (m_CheckCanReleaseTime < m_CheckCanReleaseInterval) return;
    ReleaseUnused();
    m_CheckCanReleaseTime = 0;
}

void ResourceExtComponent::OnDestroy() {
    // Fetched first, since AssetItemPool() answers null once the member is cleared at the end.
    // When the pool is already gone, the setters still go back.
    VovavAzurav::IObjectPool<AssetItemObject>* pool = AssetItemPool();
    // The list is emptied before any setter is released, so code that reaches back into the
    // component meanwhile finds no half-released assignment.
    std::list<LoadAssetObject> assignments = std::move(m_LoadAssetObjectsLinkedList);
    m_LoadAssetObjectsLinkedList.clear();
    for (LoadAssetObject& assignment : assignments) {
        if (pool != nullptr) pool->UnspawnTarget(assignment.AssetKey);
        ReleaseSetter(assignment.AssetObject);
    }
    m_Started = false;
    m_AssetItemPool = nullptr;
}

// ---- state ----------------------------------------------------------------------------------------------------

VovavAzurav::IObjectPool<AssetItemObject>* ResourceExtComponent::AssetItemPool() const {
    if (m_AssetItemPool == nullptr) return nullptr;
    // The pool belongs to the object pool service, which frees it when it shuts down.
    auto* manager = VovavAzurav::detail::FindLiveModule<VovavAzurav::IObjectPoolManager>();
    // The stored pointer is only compared, not followed, because the pool behind it may already be
    // freed.
    if (manager == nullptr || manager->GetObjectPool<AssetItemObject>(SetAssetPoolName) != m_AssetItemPool)
        return nullptr;
    return m_AssetItemPool;
}

bool ResourceExtComponent::IsReady() const {
    return m_Started && LiveResourceModule() != nullptr && AssetItemPool() != nullptr;
}

void ResourceExtComponent::GiveBackToAssetPool(engine::Object* asset) const {
    if (asset == nullptr) return;
    if (VovavAzurav::ResourceModule* resources = LiveResourceModule()) resources->UnloadAsset(asset);
}

void ResourceExtComponent::ReleaseSetter(ISetAssetObject* setAssetObject) {
    // A null setter is fine, as dynamic_cast then yields null. A setter that is not an IMemory
    // record is left alone.
    if (auto* record = dynamic_cast<VovavAzurav::IMemory*>(setAssetObject)) MemoryPool::Release(record);
}

ISetAssetObject* ResourceExtComponent::SetterOf(const std::any& userdata) {
    // any_cast matches the exact type, so the user data must be stored as ISetAssetObject* and not
    // as a pointer to a derived setter; anything else reads as no setter.
    if (auto* setter = std::any_cast<ISetAssetObject*>(&userdata)) return *setter;
    return nullptr;
}

// ---- assignments ----------------------------------------------------------------------------------------------

void ResourceExtComponent::SetAssetByResources(ISetAssetObject* setAssetObject, const engine::Type& assetType) {
    if (setAssetObject == nullptr) throw VovavAzurav::VovavAzuravException("Set asset object is invalid.");
    if (!IsReady()) {
        Log::Error(NotReadyText);
        ReleaseSetter(setAssetObject);
        return;
    }
    const std::string& location = setAssetObject->Location();
    if (location.empty()) {
        Log::Error(kAssetNameInvalid);
        ReleaseSetter(setAssetObject);
        return;
    }
    // IsReady has just confirmed that the pool is alive, so the member can be used directly here.
    if (m_AssetItemPool->CanSpawn(location)) {
        AssetItemObject* entry = m_AssetItemPool->Spawn(location);
        engine::Object* asset = entry != nullptr ? entry->Asset() : nullptr;
        if (asset != nullptr && assetType.IsAssignableFrom(asset->GetType())) {
            SetAsset(setAssetObject, asset);
            return;
        }
        // Spawn has already counted this request, so the count is undone both for a destroyed
        // asset and for one of the wrong type.
        if (entry != nullptr) m_AssetItemPool->Unspawn(entry);
        if (asset != nullptr) {
            ReleaseSetter(setAssetObject);
            throw InvalidCastException();
        }
        // The pooled asset went with its bundle: load it again below.
    }
    // From here the setter belongs to the load; one of the two handlers assigns or releases it.
    m_ResourceModule->LoadAssetAsync(location, &assetType, *m_LoadAssetCallbacks, std::any(setAssetObject));
}

void ResourceExtComponent::SetAsset(ISetAssetObject* setAssetObject, engine::Object* assetObject) {
    LoadAssetObject assignment;
    assignment.AssetObject = setAssetObject;
    assignment.AssetTarget = assetObject;
    assignment.AssetKey = VovavAzurav::ObjectTargetKey(assetObject);
    // Recorded before the setter runs, so the spawn has an owner during the call. If the setter
    // raises, the catch removes this record, the spawn and the setter together, and the caller
    // must not release the setter again.
    m_LoadAssetObjectsLinkedList.push_back(assignment);
    try {
        setAssetObject->SetAsset(assetObject);
    } catch (...) {
        m_LoadAssetObjectsLinkedList.pop_back();
        if (VovavAzurav::IObjectPool<AssetItemObject>* pool = AssetItemPool()) pool->UnspawnTarget(assignment.AssetKey);
        ReleaseSetter(setAssetObject);
        throw;
    }
}

void ResourceExtComponent::ReleaseUnused() {
    if (!m_Started) return;
    VovavAzurav::IObjectPool<AssetItemObject>* pool = AssetItemPool();
    for (auto it = m_LoadAssetObjectsLinkedList.begin(); it != m_LoadAssetObjectsLinkedList.end();) {
        if (!it->AssetObject->IsCanRelease()) {
            ++it;
            continue;
        }
        if (pool != nullptr) pool->UnspawnTarget(it->AssetKey);
        // The setter is released only after IsCanRelease was asked and the key was used, and erase
        // supplies the next position because the current one becomes invalid.
        ReleaseSetter(it->AssetObject);
        it = m_LoadAssetObjectsLinkedList.erase(it);
    }
}

void ResourceExtComponent::OnLoadAssetSuccess(const std::string& assetName, engine::Object* asset, float duration,
                                              const std::any& userdata) {
    ISetAssetObject* setter = SetterOf(userdata);
    VovavAzurav::IObjectPool<AssetItemObject>* pool = AssetItemPool();
    if (asset == nullptr || setter == nullptr || pool == nullptr) {
        if (asset == nullptr) Log::Error("Load failure asset type is {0}.", std::string("null"));
        GiveBackToAssetPool(asset);
        ReleaseSetter(setter);
        return;
    }
    const std::string& location = setter->Location();
    // Two loads of one location can overlap. The first leaves one Asset Pool spawn and an entry
    // with one spawn here; the second raises both to two, then returns its Asset Pool spawn. The
    // result is two assignments on one entry that holds one Asset Pool spawn.
    if (pool->CanSpawn(location)) {
        AssetItemObject* entry = pool->Spawn(location);
        if (entry != nullptr && entry->Asset() == asset) {
            // Another load of this location filed the same asset first: share that entry, and give back the
            // Asset Pool spawn this load took, since the entry already holds one.
            GiveBackToAssetPool(asset);
            SetAsset(setter, asset);
            return;
        }
        if (entry != nullptr) pool->Unspawn(entry);
    }
    // The entry is registered as already spawned, and that spawn is the one the assignment made by
    // SetAsset holds. The entry itself keeps the Asset Pool spawn the load brought.
    pool->Register(AssetItemObject::Create(location, asset), true);
    SetAsset(setter, asset);
}

void ResourceExtComponent::OnLoadAssetFailure(const std::string& assetName, VovavAzurav::LoadResourceStatus status,
                                              const std::string& errormessage, const std::any& userdata) {
    Log::Error("Can not load asset from '" + assetName + "' with error message '" + errormessage + "'.");
    ReleaseSetter(SetterOf(userdata));
}
