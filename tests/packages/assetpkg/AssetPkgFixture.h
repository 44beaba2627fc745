#pragma once
// Shared pieces of the package manager's tests: packed sample content, a content server on 127.0.0.1 whose
// answers a test can change per file, and a fixture that starts the package system on a manual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/AssetBundle.h"
#include "engine/web/WebRequest.h"
#include "packages/assetpkg/AssetPkg.h"
#include "packages/tasks/Tasks.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace assetpkg_test {

namespace fs = std::filesystem;
using test_support::HttpAnswer;
using test_support::HttpRequestSeen;

constexpr double kMaxWaitSeconds = 20; // bound of a wait on the network, never a timing assert
constexpr const char* kPackage = "DefaultPackage";

// Sleeps on the wall clock until `condition` holds; false when kMaxWaitSeconds ran out.
inline bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One key pair for the whole test program (generation is cheap, but fixed keys keep failures readable).
inline const assetpkg::Ed25519KeyPair& Keys() {
    static const assetpkg::Ed25519KeyPair keys = assetpkg::GenerateEd25519KeyPair();
    return keys;
}

// The sample package: a text bundle, a template bundle that depends on it, the code bundle, a scene bundle
// and a raw file. `salt` changes the content (and so every file name) for a second version.
inline assetpkg::PackageBuilder SampleBuilder(const std::string& version, const std::string& salt = "") {
    using assetpkg::BuildAsset;
    using assetpkg::BuildBundle;
    using assetpkg::BundleKind;
    assetpkg::PackageBuilder builder(kPackage, version);
    builder.SetSigningKeyPem(Keys().PrivateKeyPem);
    builder.AddBundle(BuildBundle{"common",
                                  BundleKind::Assets,
                                  {BuildAsset::Text("Assets/Text/hello.txt", "hello" + salt, "hello", {"PRELOAD"}),
                                   BuildAsset::Text("Assets/Text/bye.txt", "bye" + salt, "", {"PRELOAD", "LATE"})},
                                  {}});
    const nlohmann::json panel = {{"object", {{"name", "Panel" + salt}, {"children", nlohmann::json::array()}}}};
    builder.AddBundle(BuildBundle{
        "ui", BundleKind::Assets, {BuildAsset::Template("Assets/UI/Panel.prefab", panel, "Panel")}, {"common"}});
    builder.AddBundle(BuildBundle{"lua",
                                  BundleKind::Code,
                                  {BuildAsset::Text("Assets/Art/_Lua/Init.lua", "print('init" + salt + "')"),
                                   BuildAsset::Text("Assets/Art/_Lua/net/Http.lua", "return {}")},
                                  {}});
    const nlohmann::json scene = {{"objects", nlohmann::json::array({{{"name", "BattleRoot"}}})}};
    builder.AddBundle(
        BuildBundle{"scenes", BundleKind::Assets, {BuildAsset::Scene("Assets/Scenes/Battle.scene.json", scene)}, {}});
    BuildBundle raw{"config",
                    BundleKind::Raw,
                    {BuildAsset{"Assets/Config/settings.json", "settings", "", R"({"a":1})" + salt, {}}},
                    {}};
    raw.RawExtension = ".json";
    builder.AddBundle(std::move(raw));
    return builder;
}

// Serves files by name at "/<name>"; a test may replace, break or hold any answer.
class ContentServer {
public:
    // Serves every file of `folder` (and the names added later with Set).
    explicit ContentServer(const std::vector<fs::path>& folders) {
        for (const auto& folder : folders) {
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.is_regular_file()) Set(entry.path().filename().string(), ReadFile(entry.path()));
            }
        }
    }
    // Registers handlers for every name known so far plus `extraNames`, then listens.
    void Start(const std::vector<std::string>& extraNames = {}) {
        std::set<std::string> names(extraNames.begin(), extraNames.end());
        {
            std::lock_guard lock(m_mutex);
            for (const auto& [name, answer] : m_answers)
                names.insert(name);
        }
        for (const auto& name : names) {
            server.Handle("GET", "/" + name, [this, name](const HttpRequestSeen&) { return Answer(name); });
        }
        server.Start();
    }
    void Set(const std::string& name, std::string body) {
        std::lock_guard lock(m_mutex);
        m_answers[name] = HttpAnswer{200, std::move(body)};
    }
    void SetAnswer(const std::string& name, HttpAnswer answer) {
        std::lock_guard lock(m_mutex);
        m_answers[name] = std::move(answer);
    }
    std::string Body(const std::string& name) {
        std::lock_guard lock(m_mutex);
        return m_answers[name].body;
    }
    int Hits(const std::string& name) {
        std::lock_guard lock(m_mutex);
        return m_hits[name];
    }
    int MaxConcurrent() const { return m_maxConcurrent.load(); }
    std::string Root() const { return server.Url(""); }

private:
    HttpAnswer Answer(const std::string& name) {
        HttpAnswer answer;
        {
            std::lock_guard lock(m_mutex);
            ++m_hits[name];
            answer = m_answers.count(name) ? m_answers[name] : HttpAnswer{404, "Not Found"};
        }
        const int now = ++m_concurrent;
        int seen = m_maxConcurrent.load();
        while (now > seen && !m_maxConcurrent.compare_exchange_weak(seen, now)) {
        }
        // Overlap is what the parallel test looks for: keep each answer open a moment.
        if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        --m_concurrent;
        return answer;
    }

public:
    int delayMs = 0;

private:
    std::mutex m_mutex;
    std::map<std::string, HttpAnswer> m_answers;
    std::map<std::string, int> m_hits;
    std::atomic<int> m_concurrent{0};
    std::atomic<int> m_maxConcurrent{0};

public:
    // Last, so that it stops (joining its handlers) before the answers it reads are gone.
    test_support::LoopbackHttpServer server;
};

// A started package system on the manual clock, with folders for content, built-in files and the sandbox.
class AssetPkgFixture : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        assetpkg::PackageSystem::Initialize();
        package = assetpkg::PackageSystem::CreatePackage(kPackage);
        assetpkg::PackageSystem::SetDefaultPackage(package);
    }
    void TearDown() override {
        assetpkg::PackageSystem::Destroy();
        engine::WebRequest::ShutdownAll();
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
    }

    fs::path ContentFolder(const std::string& version) const { return temp.path() / "content" / version; }
    fs::path ReadOnly() const { return temp.path() / "readonly"; }
    fs::path ReadWrite() const { return temp.path() / "readwrite"; }

    assetpkg::BuildResult Build(const std::string& version, const std::string& salt = "") {
        return SampleBuilder(version, salt).Build(ContentFolder(version));
    }

    // Host parameters against the given roots; the test key unless `key` says otherwise.
    assetpkg::InitializeParameters HostParameters(const std::string& mainRoot, const std::string& fallbackRoot = "",
                                                  std::optional<std::string> key = std::nullopt) {
        assetpkg::InitializeParameters p;
        p.Mode = assetpkg::PlayMode::Host;
        p.ReadOnlyPath = ReadOnly().string();
        p.ReadWritePath = ReadWrite().string();
        p.RemoteServices = std::make_unique<assetpkg::RootRemoteServices>(mainRoot, fallbackRoot);
        p.ManifestPublicKeyHex = key ? *key : Keys().PublicKeyHex;
        return p;
    }

    // Runs frames, a millisecond apart on the wall clock, until the operation is done.
    bool RunUntilDone(const engine::AsyncOperation& op) {
        return WaitFor([&] {
            RunFrames(1);
            return op.isDone();
        });
    }
    bool RunUntil(const std::function<bool()>& condition) {
        return WaitFor([&] {
            RunFrames(1);
            return condition();
        });
    }
    // Advances the manual clock by `seconds` in big frames, without waiting on the wall clock.
    void AdvanceClock(float seconds) {
        const float step = 0.25f;
        for (float t = 0; t < seconds; t += step) {
            player().clock().SetNextFrameSeconds(step);
            RunFrames(1);
        }
    }

    // Initialises the package and brings it to `version`; asserts success.
    void InitAndUpdate(assetpkg::InitializeParameters p, const std::string& version) {
        auto init = package->InitializeAsync(std::move(p));
        ASSERT_TRUE(RunUntilDone(*init));
        ASSERT_EQ(init->Status(), assetpkg::OperationStatus::Succeeded) << init->Error();
        auto manifest = package->UpdatePackageManifestAsync(version);
        ASSERT_TRUE(RunUntilDone(*manifest));
        ASSERT_EQ(manifest->Status(), assetpkg::OperationStatus::Succeeded) << manifest->Error();
    }

    test_support::TempFolder temp;
    assetpkg::Package* package = nullptr;
};

} // namespace assetpkg_test
