#pragma once
// The Lua host on the script root of the scene "Game": chooses where the scripts come from (files in
// development mode, the code bundle otherwise), builds the Lua state in stages while the loading bar
// advances, then calls "_G.Start" once.

#include <memory>
#include <optional>
#include <string>

#include "engine/bundle/AssetBundle.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "packages/luabind/IScriptSource.h"
#include "packages/tasks/Tasks.h"

namespace luabind {
class LuaState;
}
class GameSceneManager;
class Main;

// The code bundle as the script reader sees it: its text assets by name. Takes the bundle over (the caller
// must not unload it); Unload frees it with every object loaded from it.
class AssetBundleScriptSource final : public luabind::IScriptSource {
public:
    explicit AssetBundleScriptSource(engine::AssetBundle* bundle);
    // Unloads the bundle if Unload has not.
    ~AssetBundleScriptSource() override;
    // The text asset's bytes (the asset object is freed again at once); none when the bundle has no text
    // asset of that name or is gone.
    std::optional<std::string> LoadText(const std::string& assetName) override;
    void Unload() override;

private:
    engine::Ref<engine::AssetBundle> m_bundle;
};

class LuaManager : public engine::Behaviour {
    ENGINE_TYPE(LuaManager)
public:
    static constexpr size_t kLoadingText = 15; // start-up text "正在加载所需资源" of the staged build
    static constexpr size_t kDownloadFailedText = 11;
    static constexpr size_t kRetryText = 1;
    static constexpr size_t kQuitText = 2;
    static constexpr const char* kRetryTitle = "CodeManager";
    static constexpr const char* kLuaAddressKey = "/_Lua/"; // the part of a script's asset path
    static constexpr const char* kNoLuaFileError = "no sreach lua file ...";
    static constexpr int kCodeBundleRetries = 3;         // further attempts of a failed transfer
    static constexpr int kCodeBundleTimeoutSeconds = 60; // a transfer that receives nothing this long fails
    // The bar values of the stages, in order: nothing, state, class bindings, delegates, routines, entry.
    static constexpr float kStageProgress[] = {0.0f, 0.2f, 0.5f, 0.7f, 0.9f, 1.0f};

    LuaManager();
    ~LuaManager() override;

    // Finds Main and the loading screen, shows the loading text with the bar, then builds the state from
    // the script files (development mode: Provider.Development) or from the code bundle (LoadLua).
    void LoadStart();
    // Starts the code-bundle routine (a routine of this component, replacing one still running): the bundle
    // of ConvertAddressToBundle() is fetched through the package GlobalDefine::packageName() and checked
    // against the signed manifest's size and SHA-256 before anything reads it (kCodeBundleTimeoutSeconds
    // stall time-out), becomes LuaFileUtils::Instance().luaBundle, and the state is built. A failed look-up
    // opens ReTry(kNoLuaFileError), a failed fetch or check ReTry() (the reason is logged as an error).
    void LoadLua();
    // The bundle name for the first asset path, in the order of the package GlobalDefine::packageName()'s
    // active manifest, that contains `address` (kLuaAddressKey when empty). None without such a path, package
    // or manifest.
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
    tasks::Task<> FetchCodeBundle();

    engine::Ref<Main> _main;
    engine::Ref<GameSceneManager> _manager;
    std::unique_ptr<luabind::LuaState> _luaState;
    tasks::Routine m_fetch; // the code-bundle routine
};
