#pragma once
// Handles to what a package loaded: an asset, a raw file or a scene. A handle is an operation too (await it,
// or read IsDone/Status/Progress and use `completed`). A handle holds references to its bundle and the
// bundle's dependencies; Release gives them back, and Package::UnloadUnusedAssets then unloads bundles that
// no handle holds. Package::ForceUnloadAllAssets and the package's destruction invalidate every handle.
// Handles are shared (std::shared_ptr) and main-thread only; they never come back null from a package:
// a load that cannot start returns a handle that has already failed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Type.h"
#include "engine/scene/Scene.h"
#include "packages/assetpkg/Operations.h"
#include "packages/assetpkg/Types.h"

namespace engine {
class Transform;
class GameObject;
} // namespace engine

namespace assetpkg {

namespace detail {
class PackageState;
}

class HandleBase : public OperationBase {
public:
    ~HandleBase() override;

    // The record of the location that was loaded (with an Error text when the location is unknown).
    const AssetInfo& GetAssetInfo() const { return m_info; }
    // False once released, once its package unloaded everything or was destroyed, and for a failed load.
    bool IsValid() const;
    // Gives the bundle references back (a running load stops and fails with "Handle released"); its
    // asset may be freed by the next unload. Safe to repeat.
    void Release();
    // Calls `callback` once when the handle completes, at once when it already has.
    void OnCompleted(std::function<void(HandleBase&)> callback);

    // ---- package-internal ----
    HandleBase(std::weak_ptr<detail::PackageState> package, AssetInfo info);
    void SetBundles(std::vector<std::string> bundleNames) { m_bundles = std::move(bundleNames); }
    const std::vector<std::string>& Bundles() const { return m_bundles; }
    void MarkInvalid() { m_valid = false; }
    void MarkLoaded() { m_valid = true; }
    bool IsReleased() const { return m_released; }
    unsigned generation = 0; // the package's unload generation the handle belongs to

private:
    std::weak_ptr<detail::PackageState> m_package;
    AssetInfo m_info;
    std::vector<std::string> m_bundles; // bundle file names this handle holds a reference to
    bool m_valid = false;
    bool m_released = false;
};

// An asset (text asset, template, or any type the engine's bundles carry).
class AssetHandle final : public HandleBase {
public:
    using HandleBase::HandleBase;

    // The loaded asset; null while loading, after a failure and once it was freed. The asset belongs to its
    // bundle: keep it across frames only through engine::Ref.
    engine::Object* AssetObject() const { return m_asset.Get(); }
    template <class T> T* GetAssetObject() const { return dynamic_cast<T*>(AssetObject()); }
    // A copy of a loaded template under `parent` (null: at the scene root); null when the asset is not a
    // template.
    engine::GameObject* InstantiateSync(engine::Transform* parent = nullptr) const;

    // ---- package-internal ----
    void SetAsset(engine::Object* asset) { m_asset = asset; }
    const engine::Type* requestedType = nullptr; // null: any type

private:
    engine::Ref<engine::Object> m_asset;
};

// A raw file: its verified local copy.
class RawFileHandle final : public HandleBase {
public:
    using HandleBase::HandleBase;

    // The local file (built-in or cached); empty until loaded.
    const std::filesystem::path& GetRawFilePath() const { return m_path; }
    // The file's bytes; none when it is not loaded or cannot be read.
    std::optional<std::string> GetRawFileData() const;

    // ---- package-internal ----
    void SetPath(std::filesystem::path path) { m_path = std::move(path); }

private:
    std::filesystem::path m_path;
};

// A scene from a bundle, loaded through the engine's scene loading.
class SceneHandle final : public HandleBase {
public:
    using HandleBase::HandleBase;

    // The loaded scene; null while loading, after a failure and once it was unloaded.
    engine::Scene* SceneObject() const { return m_scene.Get(); }
    // The scene's name (from its asset path: "Assets/Scenes/Battle.scene.json" -> "Battle").
    const std::string& SceneName() const { return m_sceneName; }
    engine::LoadSceneMode LoadMode() const { return m_mode; }
    // Makes the loaded scene the active one; false when it is not loaded.
    bool ActivateScene();
    // Lets a load started with suspendLoad finish; false when the handle is not suspended and loading.
    bool UnSuspend();
    // True when loaded in single mode (it replaced the other scenes) or when it is the active scene.
    bool IsMainScene() const;
    // Starts unloading the loaded scene and releases the handle; a failed operation when it is not loaded.
    std::shared_ptr<UnloadSceneOperation> UnloadAsync();

    // ---- package-internal ----
    void SetSceneName(std::string name) { m_sceneName = std::move(name); }
    void SetMode(engine::LoadSceneMode mode) { m_mode = mode; }
    void SetScene(engine::Scene* scene) { m_scene = scene; }
    std::shared_ptr<engine::AsyncOperation> engineOperation; // the engine's load while it runs
    bool suspended = false;

private:
    std::string m_sceneName;
    engine::LoadSceneMode m_mode = engine::LoadSceneMode::Single;
    engine::Ref<engine::Scene> m_scene;
};

} // namespace assetpkg
