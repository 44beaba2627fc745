#pragma once
// The implementation module behind SceneModule, made by ModuleImpSystem::GetModule<SceneModuleImp>().
//
// Sub-scenes that the engine unloaded with a single-mode load, and sub-scene loads that failed, are
// forgotten (their handles released) when the main load completes and whenever the map is asked about
// them, so that such a scene can be loaded again.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/module/ModuleImp.h"
#include "packages/tasks/Task.h"
#include "resources/scene/ISceneModule.h"

namespace VovavAzurav {

class SceneModuleImp : public ModuleImp, public ISceneModule {
    ENGINE_TYPE(SceneModuleImp)
public:
    ~SceneModuleImp() override;

    // Starts the unload of every loaded sub-scene without waiting, forgets them and the main scene's name.
    void Shutdown() override;

    const std::string& CurrentMainSceneName() const override { return _currentMainSceneName; }
    std::shared_ptr<assetpkg::SceneHandle> LoadScene(std::string_view location,
                                                     engine::LoadSceneMode sceneMode = engine::LoadSceneMode::Single,
                                                     bool suspendLoad = false, std::uint32_t priority = DefaultPriority,
                                                     LoadSceneCallback callBack = {}, bool gcCollect = true,
                                                     LoadSceneProgressCallback progressCallBack = {}) override;
    bool ActivateScene(std::string_view location) override;
    bool UnSuspend(std::string_view location) override;
    bool IsMainScene(std::string_view location) override;
    std::shared_ptr<assetpkg::UnloadSceneOperation> UnloadAsync(std::string_view location) override;
    bool IsContainScene(std::string_view location) override;

    // The known sub-scenes' count (diagnostics, tests).
    int SubSceneCount() const { return static_cast<int>(_subScenes.size()); }

private:
    // Calls the progress callback once per frame until the handle is done (fire and forget).
    static tasks::Task<> InvokeProgress(std::shared_ptr<assetpkg::SceneHandle> handle,
                                        LoadSceneProgressCallback progressCallBack);
    static void Attach(assetpkg::SceneHandle& handle, LoadSceneCallback callBack,
                       LoadSceneProgressCallback progressCallBack,
                       const std::shared_ptr<assetpkg::SceneHandle>& shared);
    // Forgets (and releases) sub-scenes whose load is done and whose scene is not loaded.
    void PruneSubScenes();
    // The handle of a known sub-scene, after pruning; null when there is none.
    assetpkg::SceneHandle* FindSubScene(std::string_view location);

    std::string _currentMainSceneName;
    std::shared_ptr<assetpkg::SceneHandle> _currentMainScene;
    std::map<std::string, std::shared_ptr<assetpkg::SceneHandle>, std::less<>> _subScenes;
    std::shared_ptr<int> _alive = std::make_shared<int>(0); // completion callbacks check it: they may outlive us
};

} // namespace VovavAzurav
