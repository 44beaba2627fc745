/*
 * Each public setter checks its target, wraps it in an engine::Ref and gives SetOn a small lambda
 * holding the one call that differs by target type. SetOn does the rest for all of them: it loads
 * the material, runs the lambda inside the call or later from the manager's callback, then
 * registers the material under the target's game object. The manager pointer is static state
 * shared by the setters, and Manager() checks it again each time one of them runs.
 */
#include "resources/AssetsSetHelper.h"

#include <functional>
#include <string>

#include "framework/log/Log.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/utility/UtilityText.h"
#include "resources/AssetsReference.h"
#include "resources/detail/LiveModules.h"

namespace VovavAzurav {

namespace {

// What one operation does with a material once it has it: set it on the target.
using Apply = std::function<void(engine::Material& material)>;

template <class Target>
void SetOn(Target* target, std::string_view location, bool isAsync, std::string_view packageName,
           IResourceManager& manager, Apply apply) {
    if (!isAsync) {
        engine::Material* material = manager.LoadAsset<engine::Material>(location, packageName);
        if (material == nullptr) throw VovavAzuravException(AssetsReference::SourceNullText);
        apply(*material);
        AssetsReference::Ref<engine::Material>(material, target->gameObject(), nullptr);
        return;
    }
    // The callback can run after this call has returned, so it holds a Ref instead of the raw
    // target and its own copy of the location, whose view may point at text that is gone by then.
    engine::Ref<Target> targetRef(target);
    IResourceManager* owner = &manager;
    manager.LoadAsset<engine::Material>(
        location,
        [targetRef, owner, location = std::string(location), apply = std::move(apply)](engine::Material* material) {
            Target* live = targetRef.Get();
            if (material == nullptr) {
                // An ordinary missing asset: the target keeps what it had.
                Log::Error(AssetsSetHelper::NoMaterialFormat, location);
                return;
            }
            // The load has already taken a spawn, but no object is left to register it on. It must
            // be given back by hand here, or the pool entry would never become idle.
            if (live == nullptr || live->gameObject() == nullptr || live->gameObject()->IsDestroyed()) {
                // `owner` is a raw pointer and the manager may have shut down while the load was
                // pending, so it is checked before the call through it.
                if (detail::IsLiveModule(owner)) owner->UnloadAsset(material);
                return;
            }
            apply(*material);
            AssetsReference::Ref<engine::Material>(material, live->gameObject(), nullptr);
        },
        packageName);
}

// Runs before Manager() and the load, so a bad target raises before any spawn is taken. A
// destroyed target that is not null raises the same text as a null one.
template <class Target> void RequireTarget(const Target* target) {
    if (target == nullptr || target->IsDestroyed()) throw VovavAzuravException(AssetsSetHelper::TargetNullText);
}

} // namespace

IResourceManager& AssetsSetHelper::Manager() {
    if (!detail::IsLiveModule(_resourceManager)) _resourceManager = ModuleImpSystem::GetModule<IResourceManager>();
    if (_resourceManager == nullptr) throw VovavAzuravException(AssetsReference::ManagerNullText);
    return *_resourceManager;
}

void AssetsSetHelper::SetMaterial(engine::Image* image, std::string_view location, bool isAsync,
                                  std::string_view packageName) {
    RequireTarget(image);
    engine::Ref<engine::Image> ref(image);
    SetOn(image, location, isAsync, packageName, Manager(), [ref](engine::Material& material) {
        if (engine::Image* live = ref.Get()) live->SetMaterial(&material);
    });
}

void AssetsSetHelper::SetMaterial(engine::SpriteRenderer* spriteRenderer, std::string_view location, bool isAsync,
                                  std::string_view packageName) {
    RequireTarget(spriteRenderer);
    engine::Ref<engine::SpriteRenderer> ref(spriteRenderer);
    SetOn(spriteRenderer, location, isAsync, packageName, Manager(), [ref](engine::Material& material) {
        if (engine::SpriteRenderer* live = ref.Get()) live->SetMaterial(&material);
    });
}

// The third argument here is `needInstance`, while in the other setters it is `isAsync`: a lone
// `true` after the location asks for a copy, not for a later load.
void AssetsSetHelper::SetMaterial(engine::MeshRenderer* meshRenderer, std::string_view location, bool needInstance,
                                  bool isAsync, std::string_view packageName) {
    RequireTarget(meshRenderer);
    engine::Ref<engine::MeshRenderer> ref(meshRenderer);
    SetOn(meshRenderer, location, isAsync, packageName, Manager(), [ref, needInstance](engine::Material& material) {
        engine::MeshRenderer* live = ref.Get();
        if (live == nullptr) return;
        if (needInstance) {
            live->InstantiateMaterial(material);
        } else {
            live->SetMaterial(&material);
        }
    });
}

void AssetsSetHelper::SetSharedMaterial(engine::MeshRenderer* meshRenderer, std::string_view location, bool isAsync,
                                        std::string_view packageName) {
    RequireTarget(meshRenderer);
    engine::Ref<engine::MeshRenderer> ref(meshRenderer);
    SetOn(meshRenderer, location, isAsync, packageName, Manager(), [ref](engine::Material& material) {
        if (engine::MeshRenderer* live = ref.Get()) live->SetSharedMaterial(&material);
    });
}

} // namespace VovavAzurav
