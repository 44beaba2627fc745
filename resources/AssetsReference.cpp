#include "resources/AssetsReference.h"

#include "engine/scene/Scene.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/utility/EngineExtension.h"
#include "resources/detail/LiveModules.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::AssetsReference, "VovavAzurav.AssetsReference", engine::Behaviour)

void AssetsReference::CheckSource(const engine::GameObject* source) {
    if (source == nullptr || source->IsDestroyed()) throw VovavAzuravException(SourceNullText);
    // Only asset templates, which belong to no scene, are pooled.
    if (EngineExtension::InScene(source)) throw VovavAzuravException(SourceInSceneText);
}

AssetsReference* AssetsReference::ReferenceOf(engine::GameObject* instance) {
    if (instance == nullptr) throw VovavAzuravException(SourceNullText);
    return EngineExtension::GetOrAddComponent<AssetsReference>(instance);
}

AssetsReference* AssetsReference::Instantiate(engine::GameObject* source, engine::Transform* parent,
                                              IResourceManager* resourceManager) {
    CheckSource(source);
    engine::GameObject* clone = engine::Instantiate(*source, parent);
    return ReferenceOf(clone)->Ref(source, resourceManager);
}

AssetsReference* AssetsReference::Ref(engine::GameObject* source, IResourceManager* resourceManager) {
    CheckSource(source);
    if (engine::GameObject* earlier = _sourceGameObject.Get(); earlier != nullptr) {
        // The earlier bind's spawn is still held: it comes back with the registered assets.
        _refAssetInfoList.push_back({earlier->GetInstanceID(), engine::Ref<engine::Object>(earlier)});
    }
    _sourceGameObject = source;
    if (resourceManager != nullptr) _resourceManager = resourceManager;
    return this;
}

AssetsReference* AssetsReference::Ref(engine::GameObject* source, engine::GameObject* instance,
                                      IResourceManager* resourceManager) {
    CheckSource(source);
    return ReferenceOf(instance)->Ref(source, resourceManager);
}

void AssetsReference::RegisterAsset(engine::Object* asset, IResourceManager* resourceManager) {
    if (resourceManager != nullptr) _resourceManager = resourceManager;
    _refAssetInfoList.push_back({asset->GetInstanceID(), engine::Ref<engine::Object>(asset)});
}

void AssetsReference::GiveBack(IResourceManager& manager) {
    engine::GameObject* source = _sourceGameObject.Get();
    std::vector<AssetsRefInfo> assets = std::move(_refAssetInfoList);
    _sourceGameObject = nullptr;
    _refAssetInfoList.clear();
    if (source != nullptr) manager.UnloadAsset(source);
    for (const AssetsRefInfo& info : assets) {
        if (engine::Object* asset = info.refAsset.Get()) manager.UnloadAsset(asset);
    }
}

void AssetsReference::OnDestroy() {
    if (_sourceGameObject == nullptr && _refAssetInfoList.empty()) return;
    IResourceManager* manager = _resourceManager;
    if (manager != nullptr && !detail::IsLiveModule(manager)) {
        // That manager has shut down, and its Asset Pool with it: nothing is held any more.
        _sourceGameObject = nullptr;
        _refAssetInfoList.clear();
        return;
    }
    if (manager == nullptr) manager = ModuleImpSystem::GetModule<IResourceManager>();
    if (manager == nullptr) throw VovavAzuravException(ManagerNullText);
    GiveBack(*manager);
}

AssetsReference::~AssetsReference() {
    if (_sourceGameObject == nullptr && _refAssetInfoList.empty()) return;
    // No module is created from a destructor: only a registered manager takes the spawns back.
    IResourceManager* manager = _resourceManager;
    if (manager != nullptr && !detail::IsLiveModule(manager)) return;
    if (manager == nullptr) manager = detail::FindLiveModule<IResourceManager>();
    if (manager == nullptr) return;
    try {
        GiveBack(*manager);
    } catch (...) {
        // A destructor must not throw; the pool's own checks have logged what went wrong.
    }
}

} // namespace VovavAzurav
