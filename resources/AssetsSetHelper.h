#pragma once
// Sets pooled materials, loaded by asset location, on UI images, sprite renderers and mesh renderers, and
// registers each on the target's AssetsReference so that destroying the object gives the material back.
//
// `isAsync` false loads at once (the resource manager's synchronous typed load: a location it cannot load
// raises "Target '{0}' is invalid."; a location without a material raises "Source gameObject is null." and
// leaves the target unchanged). `isAsync` true loads in a later frame: a target gone by then gets nothing
// and the material goes back at once; a load that gives no material is logged as an error naming the
// location, and the target keeps what it had. An empty package name means the default package.
// Main thread only.

#include <string_view>

#include "engine/assets/MeshRenderer.h"
#include "engine/assets/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "resources/IResourceManager.h"

namespace VovavAzurav {

class AssetsSetHelper {
public:
    static constexpr const char* TargetNullText = "SetSprite failed. Because image is null.";
    static constexpr const char* NoMaterialFormat = "SetMaterial failed. Can not load material '{0}'.";

    // A null target raises "SetSprite failed. Because image is null." (the same text for every form).
    static void SetMaterial(engine::Image* image, std::string_view location, bool isAsync = false,
                            std::string_view packageName = {});
    static void SetMaterial(engine::SpriteRenderer* spriteRenderer, std::string_view location, bool isAsync = false,
                            std::string_view packageName = {});
    // With `needInstance` the renderer shows its own copy of the material; the loaded one is registered.
    static void SetMaterial(engine::MeshRenderer* meshRenderer, std::string_view location, bool needInstance = false,
                            bool isAsync = false, std::string_view packageName = {});
    static void SetSharedMaterial(engine::MeshRenderer* meshRenderer, std::string_view location, bool isAsync = false,
                                  std::string_view packageName = {});

private:
    // The manager, fetched on first use and again once the kept one has shut down.
    static IResourceManager& Manager();

    static inline IResourceManager* _resourceManager = nullptr; // owned by ModuleImpSystem
};

} // namespace VovavAzurav
