#pragma once
// Scenes that lie in the asset package: one main scene at a time and any number of additive sub-scenes,
// each known by its asset location. Main thread only; handles complete in the frame loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Type.h"
#include "engine/scene/Scene.h"
#include "packages/assetpkg/Handles.h"

namespace VovavAzurav {

// Called once when a scene load completes (also when it failed: see the handle's Status).
using LoadSceneCallback = std::function<void(assetpkg::SceneHandle& handle)>;
// Called once per frame while a scene loads, with its progress 0..1.
using LoadSceneProgressCallback = std::function<void(float progress)>;

class ISceneModule {
    ENGINE_INTERFACE(ISceneModule)
public:
    static constexpr std::uint32_t DefaultPriority = 100;

    virtual ~ISceneModule() = default;

    // Location of the current main scene; empty text before any main load.
    virtual const std::string& CurrentMainSceneName() const = 0;
    // Single mode: replaces every loaded scene; refused (warning, null) while the current main scene still
    // loads; asks the resource module for an unload of unreferenced assets on the next frame (with a
    // collection after it when `gcCollect`). Additive mode: a sub-scene; one already known is returned as it
    // is, with a warning. With `suspendLoad` the scene waits (progress 0.9) for UnSuspend.
    virtual std::shared_ptr<assetpkg::SceneHandle>
    LoadScene(std::string_view location, engine::LoadSceneMode sceneMode = engine::LoadSceneMode::Single,
              bool suspendLoad = false, std::uint32_t priority = DefaultPriority, LoadSceneCallback callBack = {},
              bool gcCollect = true, LoadSceneProgressCallback progressCallBack = {}) = 0;
    // Makes the location's loaded scene the active one; false when it is not loaded or not known.
    virtual bool ActivateScene(std::string_view location) = 0;
    // Lets a suspended load of the location finish; false when there is none.
    virtual bool UnSuspend(std::string_view location) = 0;
    // True when the location's scene is the main one (also for the empty main name before any load).
    virtual bool IsMainScene(std::string_view location) = 0;
    // Unloads a loaded sub-scene and forgets it; null (logged) for a sub-scene still loading, the main
    // scene and unknown locations.
    virtual std::shared_ptr<assetpkg::UnloadSceneOperation> UnloadAsync(std::string_view location) = 0;
    // True for the main scene's location and for every known sub-scene (loading or loaded).
    virtual bool IsContainScene(std::string_view location) = 0;
};

} // namespace VovavAzurav
