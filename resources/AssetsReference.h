#pragma once
// The component that ties pooled assets to the scene object using them: every instance of a pooled
// template carries one (made by Instantiate), and so does every object given pooled assets (Ref<T>). When
// the object is destroyed — directly, with its parent or with its scene — the template and then every
// registered asset, in registration order, get one spawn each back from the Asset Pool (UnloadAsset).
//
// Each bind stands for one spawn that its caller took: a template bound while another is bound already
// moves the earlier one to the registered assets, so both still come back. A copy of the component (made
// when its object is cloned) holds nothing: only the object that took the spawns gives them back.
// Main thread only.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "framework/base/VovavAzuravException.h"
#include "resources/IResourceManager.h"

namespace VovavAzurav {

// One asset registered on an AssetsReference.
struct AssetsRefInfo {
    int instanceId = 0;                   // the asset's engine instance id, taken when registered
    engine::Ref<engine::Object> refAsset; // the asset; null once it was destroyed
};

class AssetsReference final : public engine::Behaviour {
    ENGINE_TYPE(AssetsReference)
public:
    static constexpr const char* SourceNullText = "Source gameObject is null.";
    static constexpr const char* SourceInSceneText = "Source gameObject is in scene.";
    static constexpr const char* ManagerNullText = "ResourceManager is null.";

    AssetsReference() = default;
    AssetsReference(const AssetsReference& other) : engine::Behaviour(other) {}
    // Gives back what OnDestroy did not (an object that never woke gets no OnDestroy); never raises.
    ~AssetsReference() override;

    // Checks the template, clones it under `parent` (null: the active scene's root), gives the clone its
    // AssetsReference bound to the template and `resourceManager`, and returns that component.
    static AssetsReference* Instantiate(engine::GameObject* source, engine::Transform* parent,
                                        IResourceManager* resourceManager);
    // Checks the template and binds it (and the manager, when given). Returns this.
    AssetsReference* Ref(engine::GameObject* source, IResourceManager* resourceManager);
    // Checks the template, then binds it on the instance's AssetsReference (added when missing).
    static AssetsReference* Ref(engine::GameObject* source, engine::GameObject* instance,
                                IResourceManager* resourceManager);
    // Registers a pooled asset (and the manager, when given); a null asset raises "Source gameObject is null.".
    template <class T> AssetsReference* Ref(T* source, IResourceManager* resourceManager) {
        if (source == nullptr) throw VovavAzuravException(SourceNullText);
        RegisterAsset(source, resourceManager);
        return this;
    }
    // The same on the instance's AssetsReference (added when missing); a null instance raises
    // "Source gameObject is null." too.
    template <class T>
    static AssetsReference* Ref(T* source, engine::GameObject* instance, IResourceManager* resourceManager) {
        if (source == nullptr || instance == nullptr) throw VovavAzuravException(SourceNullText);
        return ReferenceOf(instance)->Ref<T>(source, resourceManager);
    }

    // Gives everything back (see the file comment). Without a manager it takes the one of ModuleImpSystem;
    // when there is none it raises "ResourceManager is null.".
    void OnDestroy() override;

    // The bound template; null when none is bound or it was destroyed.
    engine::GameObject* SourceGameObject() const { return _sourceGameObject.Get(); }
    // The registered assets, in registration order.
    const std::vector<AssetsRefInfo>& RefAssetInfoList() const { return _refAssetInfoList; }

private:
    // Null raises "Source gameObject is null."; a template of a named scene "Source gameObject is in scene.".
    static void CheckSource(const engine::GameObject* source);
    static AssetsReference* ReferenceOf(engine::GameObject* instance);
    void RegisterAsset(engine::Object* asset, IResourceManager* resourceManager);
    // Gives every spawn back to `manager` and forgets them.
    void GiveBack(IResourceManager& manager);

    engine::Ref<engine::GameObject> _sourceGameObject;
    std::vector<AssetsRefInfo> _refAssetInfoList;
    IResourceManager* _resourceManager = nullptr; // owned by ModuleImpSystem; used only while registered
};

} // namespace VovavAzurav
