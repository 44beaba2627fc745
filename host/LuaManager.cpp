/*
 * Gets the scripts from a folder or a code bundle, then builds a Lua state in stages and starts
 * the game's scripts. LoadStart picks the source; the bundle route runs FetchCodeBundle, whose
 * failures go to ReTry, and that can begin again at LoadLua. Both routes meet in
 * InitializeLuaState, which starts BuildState. LuaFileUtils carries the chosen mode and the bundle
 * between these steps. The host owns the state, while the looper and LuaCaller work with a plain
 * pointer to it.
 */
#include "host/LuaManager.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "engine/app/Application.h"
#include "engine/bundle/TextAsset.h"
#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"
#include "host/GameSceneManager.h"
#include "host/LuaCaller.h"
#include "host/LuaConst.h"
#include "host/Main.h"
#include "host/Provider.h"
#include "host/detail/FindObjectOfType.h"
#include "packages/assetpkg/PackageSystem.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/Delegate.h"
#include "packages/luabind/LuaFileUtils.h"
#include "packages/luabind/LuaLooper.h"
#include "packages/luabind/LuaState.h"
#include "startup/config/GlobalDefine.h"
#include "startup/update/MessageBox.h"

ENGINE_REGISTER_TYPE(LuaManager, "LuaManager", engine::Behaviour)

namespace {

constexpr float kImmediate = -1; // OnProgress time: the loading screen's default animation

// These values index kStageProgress, so their order has to match that table.
enum Stage { kNothing, kState, kClassBindings, kDelegates, kRoutines, kEntry };

const std::string& Text(size_t index) { return GlobalDefine::CSText()[index]; }

// With create false this is a pure lookup and may give null even for a valid object.
luabind::LuaLooper* LooperOn(engine::GameObject* go, bool create) {
    if (go == nullptr) return nullptr;
    auto* looper = go->GetComponent<luabind::LuaLooper>();
    if (looper == nullptr && create) looper = go->AddComponent<luabind::LuaLooper>();
    return looper;
}

assetpkg::Package* CodePackage() {
    if (!assetpkg::PackageSystem::IsInitialized()) return nullptr;
    return assetpkg::PackageSystem::TryGetPackage(GlobalDefine::packageName());
}

} // namespace

// ---- the code bundle as a script source ----------------------------------------------------------------------

AssetBundleScriptSource::AssetBundleScriptSource(engine::AssetBundle* bundle) : m_bundle(bundle) {}

// May follow an explicit Unload; the reference is empty by then, so the second call does nothing.
AssetBundleScriptSource::~AssetBundleScriptSource() { Unload(); }

std::optional<std::string> AssetBundleScriptSource::LoadText(const std::string& assetName) {
    engine::AssetBundle* bundle = m_bundle.Get();
    if (bundle == nullptr) return std::nullopt;
    auto* asset = bundle->LoadAsset<engine::TextAsset>(assetName);
    // A missing asset gives no value, while an empty script gives an empty string, so callers can
    // tell them apart.
    if (asset == nullptr) return std::nullopt;
    // The text is copied out before the asset is unloaded on the next line.
    std::string bytes = asset->text();
    bundle->UnloadAsset(asset);
    return bytes;
}

void AssetBundleScriptSource::Unload() {
    if (engine::AssetBundle* bundle = m_bundle.Get()) bundle->Unload(true);
    m_bundle.Reset();
}

// ---- the host ----------------------------------------------------------------------------------------------------

LuaManager::LuaManager() = default;
LuaManager::~LuaManager() = default;

void LuaManager::LoadStart() {
    // Either lookup may find nothing. The build then goes on without progress display, or with the
    // script root in place of Main.
    _main.Reset(host_detail::FindObjectOfType<Main>());
    _manager.Reset(host_detail::FindObjectOfType<GameSceneManager>());
    if (GameSceneManager* manager = _manager.Get()) {
        manager->OnProgress(Text(kLoadingText), kStageProgress[kNothing], kImmediate);
        manager->OnProgressActive(true);
    }
    LuaFileUtils& files = LuaFileUtils::Instance();
    if (Provider::Development()) {
        engine::Debug::Log("--------------->Develop Mode, Load Lua By LuaPath");
        // BuildState reads this flag to decide on the script folders, so it must be set before the
        // build starts.
        files.beZip = false;
        // The script folder is the only place scripts come from in development mode.
        files.searchPaths.clear();
        InitializeLuaState();
    } else {
        engine::Debug::Log("--------------->Not Develop Mode, Load Lua By AssetBundle");
        files.beZip = true;
        LoadLua();
    }
}

void LuaManager::LoadLua() {
    // Stops a fetch that is still running, so a retry cannot leave two routines installing
    // bundles.
    m_fetch.Stop();
    m_fetch = tasks::StartRoutine(this, FetchCodeBundle());
}

std::optional<std::string> LuaManager::ConvertAddressToBundle(const std::string& address) {
    const assetpkg::Package* package = CodePackage();
    if (package == nullptr) return std::nullopt;
    // The key may sit anywhere in a path, and the first match in manifest order wins: "code" fits
    // "a/code/x" and also "a/barcode". A key should therefore be specific enough to pick one
    // bundle.
    const std::string key = address.empty() ? kLuaAddressKey : address;
    for (const std::string& path : package->GetManifestAssetPaths()) {
        if (path.find(key) != std::string::npos) return package->GetBundleNameOfAssetPath(path);
    }
    return std::nullopt;
}

tasks::Task<> LuaManager::FetchCodeBundle() {
    std::shared_ptr<assetpkg::CodeBundleOperation> operation;
    std::optional<std::string> fault;
    try {
        // A name found here also shows that the code package exists, which the load below relies
        // on when it calls through CodePackage() directly.
        const std::optional<std::string> bundleName = ConvertAddressToBundle();
        if (!bundleName) throw std::runtime_error(kNoLuaFileError);
        engine::Debug::LogError("code bundle name .. " + *bundleName);
        // Only the package's own load is used: it checks the bytes against the signed manifest's size and
        // SHA-256 before the engine reads them, so no unchecked script ever runs.
        operation = CodePackage()->LoadCodeBundleAsync(*bundleName, kCodeBundleRetries, kCodeBundleTimeoutSeconds);
        co_await tasks::WaitForOperation(operation);
    } catch (const std::exception& e) {
        // Copied into a string because the exception's text does not outlive the handler.
        fault = e.what();
    }
    if (fault) {
        engine::Debug::LogError("LuaManager: " + *fault);
        ReTry(fault);
        co_return;
    }
    // Success without a bundle counts as a failure too. The detail goes to the log and the player
    // sees the general download text, whereas a caught exception shows its own message.
    if (operation->Status() != assetpkg::OperationStatus::Succeeded || operation->Bundle() == nullptr) {
        engine::Debug::LogError("LuaManager: " + operation->Error());
        ReTry();
        co_return;
    }
    LuaFileUtils& files = LuaFileUtils::Instance();
    // The earlier bundle is released before the new source takes its place, and the build starts
    // only once that source is installed.
    if (files.luaBundle != nullptr) files.luaBundle->Unload();
    files.luaBundle = std::make_unique<AssetBundleScriptSource>(operation->Bundle());
    InitializeLuaState();
}

void LuaManager::InitializeLuaState() { tasks::StartRoutine(this, BuildState()); }

void LuaManager::ReTry(const std::optional<std::string>& error) {
    // The dialog can outlive this host. Pressing retry then does nothing, while quitting still
    // works.
    engine::Ref<LuaManager> self(this);
    MessageBox::Show(
        kRetryTitle, error.value_or(Text(kDownloadFailedText)),
        [self](bool retry) {
            if (!retry) {
                engine::Application::Quit();
                return;
            }
            // Starts again from the manifest lookup, not just from the failed load.
            if (LuaManager* host = self.Get()) host->LoadLua();
        },
        Text(kRetryText), Text(kQuitText));
}

// The host's own state comes first. Before a build or after OnDestroy it asks the looper on the
// script root, without adding one, so the result may be null.
luabind::LuaState* LuaManager::L() {
    if (_luaState != nullptr) return _luaState.get();
    engine::Debug::Log("LuaState use LuaLopper's luastate ...");
    luabind::LuaLooper* looper = LooperOn(Provider::ScriptRoot(), false);
    return looper != nullptr ? looper->luaState() : nullptr;
}

void LuaManager::Dispose() {
    // The state object stays until the host goes or builds again: Dispose may be asked for from inside one
    // of the state's own calls.
    if (luabind::LuaState* state = L()) state->Dispose();
}

void LuaManager::OnDestroy() { _luaState.reset(); }

tasks::Task<> LuaManager::BuildState() {
    // Fetches the screen anew for each stage, since it may be destroyed between frames. Each
    // report is followed by a wait for the end of the frame, so the stage can be seen before the
    // next block of work.
    auto progress = [this](Stage stage) {
        if (GameSceneManager* manager = _manager.Get())
            manager->OnProgress(Text(kLoadingText), kStageProgress[stage], kImmediate);
    };

    progress(kNothing);
    co_await tasks::WaitForEndOfFrame();

    // A state of an earlier build goes first; the reader's mode is already chosen.
    if (_luaState != nullptr) _luaState->Dispose();
    std::vector<std::string> scriptFolders;
    // In bundle mode the list stays empty, so the state is given no script folder.
    if (!LuaFileUtils::Instance().beZip) scriptFolders.push_back(LuaConst::luaResDir());
    // The new state is built before the assignment destroys the old object, which is why the old
    // one is disposed of beforehand.
    _luaState = std::make_unique<luabind::LuaState>(scriptFolders);
    progress(kState);
    co_await tasks::WaitForEndOfFrame();

    // Classes and callback signatures are registered before the entry script runs, because it may
    // use them while loading.
    luabind::BindingRegistry::BindAll(*_luaState);
    progress(kClassBindings);
    co_await tasks::WaitForEndOfFrame();

    // Each library registers the callback signatures its bindings take; these are the engine's common ones.
    luabind::DelegateRegistry::RegisterDefaults();
    progress(kDelegates);
    co_await tasks::WaitForEndOfFrame();

    // The scripts' routines advance with the driver's frame events, so the driver sits on Main's object.
    engine::GameObject* routineOwner = _main != nullptr ? _main->gameObject() : Provider::ScriptRoot();
    // LuaCaller::Init later looks for a looper on the script root. If Main sits on another object,
    // both objects end up with a looper for this state.
    if (luabind::LuaLooper* looper = LooperOn(routineOwner, true)) {
        looper->SetLuaState(_luaState.get());
    } else {
        engine::Debug::LogWarning("LuaManager: no Main to run the scripts' routines");
    }
    progress(kRoutines);
    co_await tasks::WaitForEndOfFrame();

    // Runs the entry script and binds the globals. An error thrown there ends this routine, so the
    // start function below is not called.
    LuaCaller::Instance().Init(_luaState.get());
    progress(kEntry);
    co_await tasks::WaitForEndOfFrame();

    // Comes last, once the final stage has been shown for a frame and everything the scripts need
    // is in place.
    LuaCaller::Instance().CallGameStart();
}
