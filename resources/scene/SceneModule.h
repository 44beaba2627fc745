#pragma once
// The scene component that fronts the scene module (GameModule::Scene()): every call forwards to
// SceneModuleImp unchanged (see ISceneModule).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/module/Module.h"
#include "resources/scene/ISceneModule.h"

namespace VovavAzurav {

class SceneModule : public Module {
    ENGINE_TYPE(SceneModule)
public:
    // Takes the implementation; fatal logs "Root module is invalid." without a RootModule and "SceneModule is
    // invalid." without an implementation.
    void Start() override;

    // The implementation; null before start.
    ISceneModule* Implementation() const { return _sceneModule; }

    const std::string& CurrentMainSceneName() const;
    std::shared_ptr<assetpkg::SceneHandle>
    LoadScene(std::string_view location, engine::LoadSceneMode sceneMode = engine::LoadSceneMode::Single,
              bool suspendLoad = false, std::uint32_t priority = ISceneModule::DefaultPriority,
              LoadSceneCallback callBack = {}, bool gcCollect = true, LoadSceneProgressCallback progressCallBack = {});
    // LoadScene in additive mode.
    std::shared_ptr<assetpkg::SceneHandle> LoadSubScene(std::string_view location, bool suspendLoad = false,
                                                        std::uint32_t priority = ISceneModule::DefaultPriority,
                                                        LoadSceneCallback callBack = {}, bool gcCollect = true,
                                                        LoadSceneProgressCallback progressCallBack = {});
    bool ActivateScene(std::string_view location);
    bool UnSuspend(std::string_view location);
    bool IsMainScene(std::string_view location);
    std::shared_ptr<assetpkg::UnloadSceneOperation> UnloadAsync(std::string_view location);
    bool IsContainScene(std::string_view location);

private:
    ISceneModule& Imp() const;            // raises "SceneModule is invalid." before start
    ISceneModule* _sceneModule = nullptr; // owned by ModuleImpSystem
};

} // namespace VovavAzurav
