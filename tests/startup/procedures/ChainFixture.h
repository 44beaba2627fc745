#pragma once
// A frame-driven fixture for the whole start-up: the demo's "Init" and "Game" scenes in a data folder of the
// test's own, a fresh persistent-data folder (the package sandbox), and the development content server in
// this process on 127.0.0.1 (a free port), serving content that each test publishes and spoils on purpose.
//
// The server and the client's content-server base URL belong to the test program (ChainEnvironment): the
// base URL is fixed at the first use of GlobalDefine, so it is set before any test runs.
//
// The manifests are signed. A build with a manifest public key checks them, so its private key file must
// exist: the environment variable CLIENT_TEST_MANIFEST_KEY names it, else the build's setting
// CLIENT_MANIFEST_PRIVATE_KEY_FILE (default: the build folder's "manifest-keys/manifest.pem", where
// scripts/run-demo keeps it); without it the chain tests are skipped. A build without a public key
// (development) checks no signature; the tests sign with a key of their own anyway.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"
#include "framework/event/GameEvent.h"
#include "framework/event/RuntimeId.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"
#include "framework/procedure/ProcedureModule.h"
#include "host/GameSceneManager.h"
#include "host/LuaCaller.h"
#include "host/Provider.h"
#include "host/RestartSeams.h"
#include "packages/assetpkg/AssetPkg.h"
#include "packages/luabind/LuaBind.h"
#include "packages/tasks/Tasks.h"
#include "packages/tween/Tween.h"
#include "resources/ResourceModule.h"
#include "startup/config/ConfigKeys.h"
#include "startup/config/GlobalDefine.h"
#include "startup/update/MessageBox.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/content_server/lib/ContentServer.h"

namespace chain_test {

namespace fs = std::filesystem;

inline constexpr double kMaxWaitSeconds = 60; // real-time bound of a wait on the network, never a timing assert
inline constexpr const char* kPackage = "DefaultPackage";
inline constexpr const char* kSetMessageEvent = "Update_SetMessage";
inline constexpr const char* kKeyVariable = "CLIENT_TEST_MANIFEST_KEY";

inline fs::path DemoDataFolder() {
    if (const char* fromTest = std::getenv("CLIENT_TEST_DATA")) return fromTest;
    return (fs::path(__FILE__).parent_path() / "../../../demo/Data").lexically_normal();
}

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The content server of the test program and the key that signs what it serves.
class ChainEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_content = std::make_unique<test_support::TempFolder>();
        content_server::ContentServerConfig config;
        config.Root = m_content->path();
        m_server = std::make_unique<content_server::ContentServer>(config);
        m_server->Start(0);
        m_port = m_server->Port();
        ASSERT_TRUE(GlobalDefine::OverrideOssPath(m_server->BaseUrl()))
            << "the content-server base URL was used before the tests started";
        ChooseKey();
    }
    void TearDown() override {
        m_server.reset();
        m_content.reset();
    }

    content_server::ContentServer& server() { return *m_server; }
    int port() const { return m_port; }
    // Starts the server again on its port when a test left it stopped.
    void EnsureRunning() {
        try {
            m_server->Start(m_port);
        } catch (const std::logic_error&) {
            // running already
        }
    }
    const fs::path& contentRoot() const { return m_content->path(); }
    // The hot-update root's folder in the content root.
    fs::path hotUpdateFolder() const { return contentRoot() / BuildKeys::SubChannel / PlatformStr::adr; }
    const std::string& privateKeyPem() const { return m_privateKeyPem; }
    // True when the client checks manifest signatures (the build has a public key).
    bool signaturesChecked() const { return m_checked; }
    // Why the chain cannot be tested in this build; empty when it can.
    const std::string& unusable() const { return m_unusable; }

private:
    void ChooseKey() {
        const std::string buildKey(assetpkg::build_config::kManifestPublicKeyHex);
        if (buildKey.empty()) {
            m_privateKeyPem = assetpkg::GenerateEd25519KeyPair().PrivateKeyPem;
            return;
        }
        m_checked = true;
        const char* file = std::getenv(kKeyVariable);
#ifdef CLIENT_TEST_MANIFEST_KEY_FILE
        if (file == nullptr) file = CLIENT_TEST_MANIFEST_KEY_FILE;
#endif
        if (file == nullptr || !fs::exists(file)) {
            m_unusable = std::string("this build checks manifests against CLIENT_MANIFEST_PUBLIC_KEY, but its private "
                                     "key file is missing (") +
                         (file != nullptr ? file : "none") + "); set " + kKeyVariable + " to it";
            return;
        }
        m_privateKeyPem = ReadBytes(file);
        try {
            if (assetpkg::Ed25519PublicKeyHex(m_privateKeyPem) == buildKey) return;
            m_unusable = std::string(kKeyVariable) + " (" + file + ") is not the private half of this build's key";
        } catch (const std::exception& e) {
            m_unusable = std::string(kKeyVariable) + " (" + file + "): " + e.what();
        }
    }

    std::unique_ptr<test_support::TempFolder> m_content;
    std::unique_ptr<content_server::ContentServer> m_server;
    int m_port = 0;
    std::string m_privateKeyPem;
    bool m_checked = false;
    std::string m_unusable;
};

inline ChainEnvironment* const gEnvironment =
    static_cast<ChainEnvironment*>(::testing::AddGlobalTestEnvironment(new ChainEnvironment));

// The entry script of the test content: records its start.
inline constexpr const char* kInitScript = R"(
function Start()
    started = true
    startCount = (startCount or 0) + 1
    rules = require("Game.Rules")
end
function Update() frames = (frames or 0) + 1 end
)";

// What a test publishes: the code bundle and two asset bundles, one of them big enough that its download
// reports progress more than once.
struct Content {
    std::string uiText = std::string(64 * 1024, 'u'); // each of the three texts of the "ui" bundle
    std::string initScript = kInitScript;
};

struct UpdateMessage {
    std::string text;
    float progress;
};

class ChainFixture : public test_support::PlayerFixture {
public:
    // ---- content -----------------------------------------------------------------------------------------------

    static content_server::ContentServer& server() { return gEnvironment->server(); }

    // Packs, signs and publishes a version in the hot-update root (the version file names it).
    static assetpkg::BuildResult PublishContent(const std::string& version, const Content& content = {}) {
        assetpkg::PackageBuilder builder(kPackage, version);
        builder.SetSigningKeyPem(gEnvironment->privateKeyPem());
        assetpkg::BuildBundle code;
        code.Stem = "code";
        code.Kind = assetpkg::BundleKind::Code;
        code.Assets = {assetpkg::BuildAsset::Text("Assets/Art/_Lua/Init.lua", content.initScript),
                       assetpkg::BuildAsset::Text("Assets/Art/_Lua/Game/Rules.lua", "return 'rules from the bundle'")};
        builder.AddBundle(code);
        assetpkg::BuildBundle ui;
        ui.Stem = "ui";
        for (int i = 0; i < 3; ++i) {
            ui.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Art/UI/Text" + std::to_string(i) + ".txt",
                                                           content.uiText, "Text" + std::to_string(i)));
        }
        builder.AddBundle(ui);
        assetpkg::BuildBundle art;
        art.Stem = "art";
        art.Assets = {
            assetpkg::BuildAsset::Template("Assets/Art/Prefabs/Box.prefab", {{"object", {{"name", "Box"}}}}, "Box")};
        builder.AddBundle(art);
        return builder.Build(gEnvironment->hotUpdateFolder());
    }

    // The request path of a file of the hot-update root, as the server's faults name it.
    static std::string RemotePathOf(const std::string& fileName) {
        return "/" + std::string(BuildKeys::SubChannel) + "/" + PlatformStr::adr + "/" + fileName;
    }
    static std::string BundleName(const assetpkg::BuildResult& built, const std::string& stem) {
        for (const auto& bundle : built.Manifest.Bundles) {
            if (bundle.FileName.rfind(stem + "_", 0) == 0) return bundle.FileName;
        }
        ADD_FAILURE() << "no bundle " << stem;
        return "";
    }
    static std::int64_t TotalBytes(const assetpkg::BuildResult& built) {
        std::int64_t total = 0;
        for (const auto& bundle : built.Manifest.Bundles)
            total += static_cast<std::int64_t>(bundle.Size);
        return total;
    }

protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        if (!gEnvironment->unusable().empty()) GTEST_SKIP() << gEnvironment->unusable();
        // A data folder of the test's own: the demo's scenes and dialog template, no built-in content.
        fs::copy(DemoDataFolder(), app.path() / "Data", fs::copy_options::recursive);
        SetDataFolder((app.path() / "Data").string());
        SetPersistentFolder((app.path() / "Persistent").string());
        engine::Application::SetTemporaryCachePath((app.path() / "Cache").string());
        m_savedStreaming = engine::Application::streamingAssetsPath();
        engine::Application::SetStreamingAssetsPath((app.path() / "Data" / "StreamingAssets").string());
        engine::Application::SetIsEditor(false);
        engine::SceneManager::SetBuildScenes({"Scenes/Init.scene.json", "Scenes/Game.scene.json"});
        Provider::ResetForTests();
        RestartSeams::Reset();
        MessageBox::Dispose();
        tasks::SetUnobservedExceptionHandler([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                unobserved.push_back(e.what());
            } catch (...) {
                unobserved.push_back("unknown");
            }
        });
        m_listener = VovavAzurav::EventHandler::Unique([this](const std::string& text, float progress) {
            messages.push_back({text, progress});
        });
        VovavAzurav::GameEvent::AddEventListener(kSetMessageEvent, m_listener);

        fs::remove_all(gEnvironment->hotUpdateFolder());
        gEnvironment->EnsureRunning();
        server().ClearFaults();
        server().SetServerList(content_server::MakeServerList({}));
    }

    void TearDown() override {
        if (!gEnvironment->unusable().empty()) {
            PlayerFixture::TearDown();
            return;
        }
        server().ClearFaults();
        VovavAzurav::GameEvent::TryRemoveEventListener(VovavAzurav::RuntimeId::ToRuntimeId(kSetMessageEvent),
                                                       m_listener);
        ShutDownClient();
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
        tasks::SetUnobservedExceptionHandler(nullptr);
        engine::Application::SetStreamingAssetsPath(m_savedStreaming);
        Provider::ResetForTests();
        RestartSeams::Reset();
        EXPECT_TRUE(unobserved.empty()) << "a routine ended with an unobserved exception: " << unobserved.front();
    }

    // Everything the client made, as at the end of the process (the content server stays).
    void ShutDownClient() {
        VovavAzurav::ModuleSystem::Shutdown(VovavAzurav::ShutdownType::None);
        RunFrames(1);
        VovavAzurav::ModuleImpSystem::Shutdown();
        assetpkg::PackageSystem::Destroy();
        MessageBox::Dispose();
        tween::KillAll();
        if (luabind::LuaFileUtils::HasInstance()) luabind::LuaFileUtils::Instance().Dispose();
    }

    // ---- the sandbox -------------------------------------------------------------------------------------------

    fs::path Sandbox() const { return app.path() / "Persistent" / "AssetPackages" / kPackage; }
    fs::path CacheFolder() const { return Sandbox() / "CacheFiles"; }
    fs::path StagingFolder() const { return Sandbox() / "Staging"; }
    static std::vector<std::string> FilesIn(const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every cached file is one the manifest lists, with its size and SHA-256.
    void ExpectCacheMatches(const assetpkg::BuildResult& built) const {
        for (const std::string& name : FilesIn(CacheFolder())) {
            const assetpkg::BundleRecord* record = built.Manifest.FindBundle(name);
            ASSERT_NE(record, nullptr) << "cached file " << name << " is not in the manifest";
            const std::string bytes = ReadBytes(CacheFolder() / name);
            EXPECT_EQ(bytes.size(), record->Size) << name;
            EXPECT_EQ(assetpkg::Sha256Hex(bytes), record->Sha256) << name;
        }
    }

    // ---- driving the client ------------------------------------------------------------------------------------

    // Loads the start scene "Init" (its components wake; the chain begins with the frames).
    void StartChain() {
        engine::SceneManager::LoadScene("Init");
        ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
        ASSERT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Init");
    }

    // Runs frames until the condition holds. Transfers run on real threads, so the bound is real time (with a
    // short pause between frames), not a frame count.
    bool RunUntil(const std::function<bool()>& condition, double seconds = kMaxWaitSeconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (RunFrames(1) == 0) return condition();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool RunUntilDialog() {
        return RunUntil([] { return !MessageBox::Showed().empty(); });
    }
    bool RunUntilStarted() {
        return RunUntil([] { return Started(); });
    }

    // "_G.Start" of the current Lua state has run.
    static bool Started() { return Lua<bool>("started == true").value_or(false); }
    // The value of a Lua expression in the current state; none without a running state.
    template <class R> static std::optional<R> Lua(const std::string& expression) {
        luabind::LuaState* state = LuaCaller::Instance().luaState();
        if (state == nullptr || state->IsDisposed()) return std::nullopt;
        state->DoString("__probe = function() return " + expression + " end", "=probe");
        return state->GetFunction("__probe").Call<R>();
    }
    static std::string CurrentProcedure() {
        VovavAzurav::ProcedureModule* module = VovavAzurav::GameModule::Procedure();
        try {
            if (module == nullptr || module->CurrentProcedure() == nullptr) return "";
            return module->CurrentProcedure()->GetType().FullName();
        } catch (const std::exception&) {
            return ""; // the procedures are not made yet
        }
    }

    // ---- dialogs ------------------------------------------------------------------------------------------------

    // The one dialog shown; null (and a failure) when none or several are shown.
    static MessageBox* Dialog() {
        const auto shown = MessageBox::Showed();
        EXPECT_EQ(shown.size(), 1u) << "dialogs shown";
        return shown.size() == 1 ? shown[0] : nullptr;
    }
    static std::string TextAt(MessageBox* box, const char* path) {
        engine::Transform* t = box->gameObject()->transform()->Find(path);
        return t != nullptr ? t->gameObject()->GetComponent<engine::Text>()->text() : "<no " + std::string(path) + ">";
    }
    // Title, content and both captions of the one dialog; "<none>" without exactly one.
    static std::vector<std::string> DialogTexts() {
        MessageBox* box = Dialog();
        if (box == nullptr) return {"<none>"};
        return {TextAt(box, "BG/Title/label_title"), TextAt(box, "BG/label_des"), TextAt(box, "BG/btn_yes/text"),
                TextAt(box, "BG/btn_no/text")};
    }
    static void Click(const char* button) {
        MessageBox* box = Dialog();
        ASSERT_NE(box, nullptr);
        box->gameObject()->transform()->Find(button)->gameObject()->GetComponent<engine::Button>()->Click();
    }
    static void Retry() { Click("BG/btn_yes"); }
    static void Quit() { Click("BG/btn_no"); }

    static const std::string& Text(size_t index) { return GlobalDefine::CSText().at(index); }

    test_support::TempFolder app;
    std::vector<UpdateMessage> messages; // "Update_SetMessage" in order
    std::vector<std::string> unobserved; // messages of routines that faulted unobserved

private:
    VovavAzurav::EventHandler m_listener;
    std::string m_savedStreaming;
};

} // namespace chain_test
