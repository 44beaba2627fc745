#pragma once
// The Lua host on the script root of the scene "Game": chooses where the scripts come from (files in
// development mode, the code bundle otherwise), builds the Lua state in stages while the loading bar
// advances, then calls "_G.Start" once.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/tasks/Tasks.h"

namespace luabind {
class LuaState;
}
class GameSceneManager;
class Main;

class LuaManager : public engine::Behaviour {
    ENGINE_TYPE(LuaManager)
public:
    static constexpr size_t kLoadingText = 15; // start-up text "正在加载所需资源" of the staged build
    static constexpr size_t kDownloadFailedText = 11;
    static constexpr size_t kRetryText = 1;
    static constexpr size_t kQuitText = 2;
    static constexpr const char* kRetryTitle = "CodeManager";
    static constexpr const char* kLuaAddressKey = "/_Lua/"; // the part of a script's asset path
    // The bar values of the stages, in order: nothing, state, class bindings, delegates, routines, entry.
    static constexpr float kStageProgress[] = {0.0f, 0.2f, 0.5f, 0.7f, 0.9f, 1.0f};

    LuaManager();
    ~LuaManager() override;

    // Finds Main and the loading screen, shows the loading text with the bar, then builds the state from
    // the script files (development mode: Provider.Development) or from the code bundle (LoadLua).
    void LoadStart();
    // The code bundle's arrival. Until the package manager exists: builds the state when
    // LuaFileUtils::Instance().luaBundle is already set, else opens the ReTry dialog.
    void LoadLua();
    // The bundle name for the first manifest asset path containing `address` (kLuaAddressKey when empty).
    // Until the package manager exists there is no manifest: none.
    static std::optional<std::string> ConvertAddressToBundle(const std::string& address = "");
    // Starts the staged build (a routine of this component; an error ends it and is logged as an
    // unobserved exception, and "_G.Start" is then not called).
    void InitializeLuaState();
    // The retry dialog of a failed download: "重试" runs LoadLua again, "退出" quits. No text: text 11.
    void ReTry(const std::optional<std::string>& error = std::nullopt);

    // The host's state; without one, the state of the per-frame driver on Provider.ScriptRoot (logged).
    // Null when neither exists.
    luabind::LuaState* L();
    // Disposes L (which also disposes the current LuaFileUtils and so unloads the code bundle).
    void Dispose();

    void OnDestroy() override;

private:
    tasks::Task<> BuildState();

    engine::Ref<Main> _main;
    engine::Ref<GameSceneManager> _manager;
    std::unique_ptr<luabind::LuaState> _luaState;
};
