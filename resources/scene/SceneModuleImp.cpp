/*
 * Keeps one main scene handle and a map from location to sub-scene handle, and loads scenes
 * through the default package. A single-mode load replaces the main handle and name, while an
 * additive load adds a map entry. The engine can unload sub-scenes on its own, so PruneSubScenes
 * drops dead entries before a location is looked up in the map. Apart from UnloadAsync, which
 * looks only at sub-scenes, the calls that take a location to query or change a scene compare it
 * with the main name first.
 */
#include "resources/scene/SceneModuleImp.h"

#include "framework/log/Log.h"
#include "framework/module/ModuleSystem.h"
#include "packages/assetpkg/PackageSystem.h"
#include "packages/tasks/Awaitables.h"
#include "resources/ResourceModule.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ISceneModule, "VovavAzurav.ISceneModule")
ENGINE_REGISTER_TYPE(VovavAzurav::SceneModuleImp, "VovavAzurav.SceneModuleImp", VovavAzurav::ModuleImp,
                     VovavAzurav::ISceneModule)

namespace {

// A handle can be without a scene object, so that is tested before the scene's own flag.
bool IsLoaded(const assetpkg::SceneHandle& handle) {
    engine::Scene* scene = handle.SceneObject();
    return scene != nullptr && scene->isLoaded();
}

assetpkg::Package* DefaultPackage() {
    return assetpkg::PackageSystem::IsInitialized() ? assetpkg::PackageSystem::DefaultPackage() : nullptr;
}

} // namespace

SceneModuleImp::~SceneModuleImp() = default;

void SceneModuleImp::Shutdown() {
    for (auto& [location, handle] : _subScenes) {
        if (handle && IsLoaded(*handle)) handle->UnloadAsync();
    }
    _subScenes.clear();
    _currentMainSceneName.clear();
}

// The coroutine takes the handle by value and so keeps it alive across frames, even if the map
// drops it meanwhile. It waits a frame before each report, so the first progress comes one frame
// after the start and the last one may come when the load is already done. A handle that is done
// at the start gets no report.
tasks::Task<> SceneModuleImp::InvokeProgress(std::shared_ptr<assetpkg::SceneHandle> handle,
                                             LoadSceneProgressCallback progressCallBack) {
    if (handle == nullptr || !progressCallBack) co_return;
    while (!handle->IsDone()) {
        co_await tasks::NextFrame();
        progressCallBack(handle->Progress());
    }
}

void SceneModuleImp::Attach(assetpkg::SceneHandle& handle, LoadSceneCallback callBack,
                            LoadSceneProgressCallback progressCallBack,
                            const std::shared_ptr<assetpkg::SceneHandle>& shared) {
    if (callBack) {
        // By reference: the handle owns its completion list, so the callback must not own the handle.
        handle.OnCompleted([callBack = std::move(callBack)](assetpkg::HandleBase& done) {
            callBack(static_cast<assetpkg::SceneHandle&>(done));
        });
    }
    if (progressCallBack) InvokeProgress(shared, std::move(progressCallBack)).Forget();
}

// An entry still loading is not done and therefore stays. Erasing returns the next iterator, so
// the loop advances only when it keeps an entry.
void SceneModuleImp::PruneSubScenes() {
    for (auto it = _subScenes.begin(); it != _subScenes.end();) {
        assetpkg::SceneHandle* handle = it->second.get();
        // Done but not loaded: failed, or unloaded by the engine with a single-mode load.
        if (handle == nullptr || (handle->IsDone() && !IsLoaded(*handle))) {
            if (handle != nullptr) handle->Release();
            it = _subScenes.erase(it);
        } else {
            ++it;
        }
    }
}

// The returned pointer belongs to the map entry and should not be kept past the next prune or
// unload.
assetpkg::SceneHandle* SceneModuleImp::FindSubScene(std::string_view location) {
    PruneSubScenes();
    auto it = _subScenes.find(location);
    return it != _subScenes.end() ? it->second.get() : nullptr;
}

std::shared_ptr<assetpkg::SceneHandle> SceneModuleImp::LoadScene(std::string_view location,
                                                                 engine::LoadSceneMode sceneMode, bool suspendLoad,
                                                                 std::uint32_t priority, LoadSceneCallback callBack,
                                                                 bool gcCollect,
                                                                 LoadSceneProgressCallback progressCallBack) {
    assetpkg::Package* package = DefaultPackage();
    if (package == nullptr) {
        Log::Error("Could not load scene without the default package. Scene: " + std::string(location));
        return nullptr;
    }

    if (sceneMode == engine::LoadSceneMode::Additive) {
        // Pruning first lets a location whose earlier load failed, or whose scene the engine
        // unloaded, be loaded again instead of being taken for a known one.
        PruneSubScenes();
        if (auto it = _subScenes.find(location); it != _subScenes.end()) {
            Log::Warning("Could not load subScene while already loaded. Scene: " + std::string(location));
            // The caller shares the handle of the first load; callbacks passed with this repeated
            // call are not attached.
            return it->second;
        }
        auto handle = package->LoadSceneAsync(location, engine::LoadSceneMode::Additive, suspendLoad, priority);
        Attach(*handle, std::move(callBack), std::move(progressCallBack), handle);
        _subScenes.emplace(std::string(location), handle);
        return handle;
    }

    // A suspended main scene is not done either, so it blocks further main loads until UnSuspend
    // lets it finish.
    if (_currentMainScene != nullptr && !_currentMainScene->IsDone()) {
        Log::Warning("Could not load MainScene while loading. CurrentMainScene: " + _currentMainSceneName + ".");
        return nullptr;
    }
    // Set when the load starts, not when it ends, so that UnSuspend and IsContainScene already
    // recognise the location while it loads.
    _currentMainSceneName = std::string(location);
    auto handle = package->LoadSceneAsync(location, engine::LoadSceneMode::Single, suspendLoad, priority);
    _currentMainScene = handle;
    // The engine unloads every other scene with a single-mode load: forget the sub-scenes it took along.
    handle->OnCompleted([this, alive = std::weak_ptr<int>(_alive)](assetpkg::HandleBase&) {
        if (!alive.expired()) PruneSubScenes();
    });
    Attach(*handle, std::move(callBack), std::move(progressCallBack), handle);

    // Without a resource module the load goes ahead and the unload request is skipped.
    if (auto* resource = ModuleSystem::GetModule<ResourceModule>()) resource->ForceUnloadUnusedAssets(gcCollect);
    return handle;
}

bool SceneModuleImp::ActivateScene(std::string_view location) {
    if (location == _currentMainSceneName) return _currentMainScene ? _currentMainScene->ActivateScene() : false;
    if (assetpkg::SceneHandle* handle = FindSubScene(location)) return handle->ActivateScene();
    Log::Warning("IsMainScene invalid location:" + std::string(location));
    return false;
}

bool SceneModuleImp::UnSuspend(std::string_view location) {
    if (location == _currentMainSceneName) return _currentMainScene ? _currentMainScene->UnSuspend() : false;
    if (assetpkg::SceneHandle* handle = FindSubScene(location)) return handle->UnSuspend();
    Log::Warning("IsMainScene invalid location:" + std::string(location));
    return false;
}

bool SceneModuleImp::IsMainScene(std::string_view location) {
    // Before any main load the name is empty and there is no handle: an empty location then
    // matches and gives true here, but false in ActivateScene and UnSuspend.
    if (location == _currentMainSceneName) return _currentMainScene ? _currentMainScene->IsMainScene() : true;
    if (assetpkg::SceneHandle* handle = FindSubScene(location)) return handle->IsMainScene();
    Log::Warning("IsMainScene invalid location:" + std::string(location));
    return false;
}

std::shared_ptr<assetpkg::UnloadSceneOperation> SceneModuleImp::UnloadAsync(std::string_view location) {
    PruneSubScenes();
    auto it = _subScenes.find(location);
    if (it == _subScenes.end()) {
        Log::Warning("UnloadAsync invalid location:" + std::string(location));
        return nullptr;
    }
    // Pruning has removed the entries that are done but not loaded, so what fails this test is
    // still loading; it stays in the map.
    if (!IsLoaded(*it->second)) {
        Log::Error("Could not unload Scene while not loaded. Scene: " + std::string(location));
        return nullptr;
    }
    // Moved out before the erase so that the handle survives its entry; from then on the location
    // is unknown and can be loaded anew.
    std::shared_ptr<assetpkg::SceneHandle> handle = std::move(it->second);
    _subScenes.erase(it);
    return handle->UnloadAsync();
}

bool SceneModuleImp::IsContainScene(std::string_view location) {
    // The main scene counts from the start of its load, whether or not it has finished.
    if (location == _currentMainSceneName) return true;
    return FindSubScene(location) != nullptr;
}

} // namespace VovavAzurav
