/*
 * Forwards scene calls from the component to the implementation module. Start must run first: it
 * looks up SceneModuleImp and keeps a plain pointer to it, and the forwarding methods reach that
 * pointer through Imp, which raises while it is null. Arguments and results pass through as they
 * are, so a null handle or a false from the implementation reaches the caller.
 */
#include "resources/scene/SceneModule.h"

#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"
#include "framework/module/RootModule.h"
#include "resources/scene/SceneModuleImp.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::SceneModule, "VovavAzurav.SceneModule", VovavAzurav::Module)

SceneModule* GameModule::Scene() { return Cached<SceneModule>(Accessor::Scene); }

void SceneModule::Start() {
    // Returning here leaves the implementation pointer unset, so after a first start without a
    // root module the later calls raise in Imp.
    if (ModuleSystem::GetModule<RootModule>() == nullptr) {
        Log::Fatal("Root module is invalid.");
        return;
    }
    _sceneModule = ModuleImpSystem::GetModule<SceneModuleImp>();
    if (_sceneModule == nullptr) Log::Fatal("SceneModule is invalid.");
}

// The one place where the pointer is checked; a new forwarding method should go through it instead
// of using _sceneModule directly.
ISceneModule& SceneModule::Imp() const {
    if (_sceneModule == nullptr) throw VovavAzuravException("SceneModule is invalid.");
    return *_sceneModule;
}

const std::string& SceneModule::CurrentMainSceneName() const { return Imp().CurrentMainSceneName(); }

std::shared_ptr<assetpkg::SceneHandle> SceneModule::LoadScene(std::string_view location,
                                                              engine::LoadSceneMode sceneMode, bool suspendLoad,
                                                              std::uint32_t priority, LoadSceneCallback callBack,
                                                              bool gcCollect,
                                                              LoadSceneProgressCallback progressCallBack) {
    // The callbacks are taken by value and moved on, which spares a copy of what they captured.
    return Imp().LoadScene(location, sceneMode, suspendLoad, priority, std::move(callBack), gcCollect,
                           std::move(progressCallBack));
}

std::shared_ptr<assetpkg::SceneHandle> SceneModule::LoadSubScene(std::string_view location, bool suspendLoad,
                                                                 std::uint32_t priority, LoadSceneCallback callBack,
                                                                 bool gcCollect,
                                                                 LoadSceneProgressCallback progressCallBack) {
    // Fixing the mode here means that the call follows the sub-scene path of LoadScene and leaves
    // the current main scene's name and handle alone.
    return Imp().LoadScene(location, engine::LoadSceneMode::Additive, suspendLoad, priority, std::move(callBack),
                           gcCollect, std::move(progressCallBack));
}

bool SceneModule::ActivateScene(std::string_view location) { return Imp().ActivateScene(location); }
bool SceneModule::UnSuspend(std::string_view location) { return Imp().UnSuspend(location); }
bool SceneModule::IsMainScene(std::string_view location) { return Imp().IsMainScene(location); }
std::shared_ptr<assetpkg::UnloadSceneOperation> SceneModule::UnloadAsync(std::string_view location) {
    // Null means that nothing is being unloaded, so callers test the result before they wait on
    // it.
    return Imp().UnloadAsync(location);
}
bool SceneModule::IsContainScene(std::string_view location) { return Imp().IsContainScene(location); }

} // namespace VovavAzurav
