#pragma once
// A frame-driven fixture for the resource system: folders of its own (data, streaming assets, persistent
// data), packed content made with assetpkg's PackageBuilder, and a framework scene with the root, the object
// pool, the resource and the scene components. TearDown shuts the framework down and puts everything back.

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "framework/memory/MemoryPool.h"
#include "framework/module/FrameworkSeams.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"
#include "framework/objectpool/ObjectPoolBase.h"
#include "framework/objectpool/ObjectPoolClock.h"
#include "packages/assetpkg/AssetPkg.h"
#include "packages/assetpkg/Crypto.h"
#include "packages/tasks/Tasks.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceModule.h"
#include "resources/ResourceSeams.h"
#include "resources/StreamingAssetsHelper.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace resources_test {

inline constexpr const char* kPackage = "DefaultPackage";
inline constexpr const char* kVersion = "v1";
inline constexpr double kMaxWaitSeconds = 30; // real time for loads and transfers to finish

// Pool ages follow the engine's hand-set real time.
inline VovavAzurav::ObjectPoolClock::TimePoint EngineRealtime() {
    return VovavAzurav::ObjectPoolClock::TimePoint(std::chrono::hours(1000)) +
           std::chrono::duration_cast<VovavAzurav::ObjectPoolClock::TimePoint::duration>(
               std::chrono::duration<double>(engine::Time::realtimeSinceStartup()));
}

inline nlohmann::json BoxTemplate(const std::string& name = "Box") {
    return {{"object", {{"name", name}, {"children", {{{"name", "Lid"}}}}}}};
}

inline nlohmann::json SimpleScene(const std::string& rootName) { return {{"objects", {{{"name", rootName}}}}}; }

// The standard content: text, template, raw file and two scenes, in three bundles.
inline assetpkg::PackageBuilder StandardContent(const std::string& version = kVersion,
                                                const std::string& helloText = "hello") {
    assetpkg::PackageBuilder builder(kPackage, version);
    assetpkg::BuildBundle common;
    common.Stem = "common";
    common.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Text/Hello.txt", helloText, "Hello", {"PRELOAD"}));
    common.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Text/Other.txt", "other", "", {"PRELOAD", "EXTRA"}));
    common.Assets.push_back(assetpkg::BuildAsset::Template("Assets/Prefabs/Box.prefab", BoxTemplate(), "Box"));
    builder.AddBundle(std::move(common));
    assetpkg::BuildBundle scenes;
    scenes.Stem = "scenes";
    scenes.Assets.push_back(
        assetpkg::BuildAsset::Scene("Assets/Scenes/Battle.scene.json", SimpleScene("BattleRoot"), "Battle"));
    scenes.Assets.push_back(
        assetpkg::BuildAsset::Scene("Assets/Scenes/Side.scene.json", SimpleScene("SideRoot"), "Side"));
    scenes.Assets.push_back(
        assetpkg::BuildAsset::Scene("Assets/Scenes/Extra.scene.json", SimpleScene("ExtraRoot"), "Extra"));
    builder.AddBundle(std::move(scenes));
    assetpkg::BuildBundle raw;
    raw.Stem = "config";
    raw.Kind = assetpkg::BundleKind::Raw;
    raw.Assets.push_back({"Assets/Raw/config.bin", "Config", engine::AssetBundle::kBinaryAssetType, "RAW-BYTES", {}});
    builder.AddBundle(std::move(raw));
    return builder;
}

class ResourceFixture : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        m_savedStreaming = engine::Application::streamingAssetsPath();
        SetDataFolder((root.path() / "Data").string());
        SetPersistentFolder((root.path() / "Persistent").string());
        engine::Application::SetStreamingAssetsPath((root.path() / "Streaming").string());
        std::filesystem::create_directories(root.path() / "Data" / "Resources");
        VovavAzurav::StreamingAssetsHelper::Reset();
        VovavAzurav::ObjectPoolClock::SetSource(&EngineRealtime);
        tasks::SetUnobservedExceptionHandler([this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                unobserved.push_back(e.what());
            } catch (...) {
                unobserved.push_back("unknown");
            }
        });
    }

    void TearDown() override {
        VovavAzurav::ModuleSystem::Shutdown(VovavAzurav::ShutdownType::None);
        RunFrames(1);
        VovavAzurav::ModuleImpSystem::Shutdown();
        assetpkg::PackageSystem::Destroy();
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
        tasks::SetUnobservedExceptionHandler(nullptr);
        VovavAzurav::ResourceSeams::instantiateTemplate = nullptr;
        VovavAzurav::FrameworkSeams::requestResourceUnload = nullptr;
        VovavAzurav::ObjectPoolClock::SetSource(nullptr);
        VovavAzurav::StreamingAssetsHelper::Reset();
        engine::Application::SetStreamingAssetsPath(m_savedStreaming);
    }

    std::filesystem::path Streaming() const { return root.path() / "Streaming"; }
    std::filesystem::path Persistent() const { return root.path() / "Persistent"; }

    // The fixture's own signer: content is signed and checked whether or not the build has a key.
    static const assetpkg::Ed25519KeyPair& SigningKeys() {
        static const assetpkg::Ed25519KeyPair keys = assetpkg::GenerateEd25519KeyPair();
        return keys;
    }

    // Packs the content, signed by SigningKeys(), into the temp folder's "Pack" folder.
    assetpkg::BuildResult Pack(const assetpkg::PackageBuilder& builder, const std::string& folder = "Pack") {
        assetpkg::PackageBuilder signedBuilder = builder;
        signedBuilder.SetSigningKeyPem(SigningKeys().PrivateKeyPem);
        return signedBuilder.Build(root.path() / folder);
    }
    // Ships the packed version, manifest and the chosen bundles (all: none given) in the application, and
    // lists those bundles in the built-in file list.
    void InstallBuiltIn(const assetpkg::BuildResult& result,
                        const std::optional<std::vector<std::string>>& fileNames = std::nullopt) {
        assetpkg::BuildinFileManifest list;
        list.BuildinFiles = assetpkg::PackageBuilder::InstallBuiltIn(result, Streaming(), fileNames);
        WriteBuiltInList(list);
    }
    void WriteBuiltInList(const assetpkg::BuildinFileManifest& list) {
        root.Write(std::filesystem::path("Data") / "Resources" / assetpkg::BuildinFileManifest::kResourceFileName,
                   list.Serialize());
    }

    // The framework scene: root, object pool, resource module (with `resourceSettings`) and scene module.
    static nlohmann::json FrameworkScene(const nlohmann::json& resourceSettings = nlohmann::json::object()) {
        nlohmann::json resource = {{"type", "VovavAzurav.ResourceModule"}};
        if (!resourceSettings.empty()) resource["settings"] = resourceSettings;
        // Kept across loads: the scene module's single-mode loads replace every other scene.
        return SceneJson({{{"name", "Framework"},
                           {"dontDestroyOnLoad", true},
                           {"components",
                            {{{"type", "VovavAzurav.RootModule"}},
                             {{"type", "VovavAzurav.ObjectPoolModule"}},
                             resource,
                             {{"type", "VovavAzurav.SceneModule"}}}}}});
    }

    // Loads the framework scene and runs the frame in which the components start.
    VovavAzurav::ResourceModule* StartFramework(const nlohmann::json& resourceSettings = nlohmann::json::object()) {
        LoadScene(FrameworkScene(resourceSettings));
        RunFrames(1);
        FindResourceModule();
        return module;
    }

    // Finds the started resource module and its manager, set up for the fixture's content.
    void FindResourceModule() {
        module = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::ResourceModule>();
        manager = module != nullptr ? dynamic_cast<VovavAzurav::ResourceManager*>(module->ResourceManager()) : nullptr;
        if (manager == nullptr) return;
        // No content server unless a test starts one: nothing is fetched from the build's address.
        manager->SetHostServerURL("");
        manager->SetManifestPublicKeyHex(SigningKeys().PublicKeyHex);
    }

    // Runs frames until the condition holds. Transfers and their retries run on real threads, so the bound is
    // real time (with a short pause between frames), not a frame count.
    bool RunUntil(const std::function<bool()>& condition, double seconds = kMaxWaitSeconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    template <class T> bool Await(tasks::Task<T>& task) {
        return RunUntil([&] { return task.IsCompleted(); });
    }
    bool AwaitOperation(const std::shared_ptr<engine::AsyncOperation>& op) {
        return RunUntil([&] { return op->isDone(); });
    }

    // Starts the framework and initialises the default package; the test fails when it does not succeed.
    void StartAndInitPackage(const nlohmann::json& resourceSettings = nlohmann::json::object()) {
        ASSERT_NE(StartFramework(resourceSettings), nullptr);
        ASSERT_NE(manager, nullptr);
        auto init = module->InitPackage();
        ASSERT_TRUE(Await(init));
        auto op = init.GetResult();
        ASSERT_NE(op, nullptr);
        ASSERT_EQ(op->Status(), assetpkg::OperationStatus::Succeeded) << op->Error();
    }

    // The spawn count of the Asset Pool's entry named `key`; -1 when there is none.
    int SpawnCount(const std::string& key) const {
        if (manager == nullptr || manager->AssetPool() == nullptr) return -1;
        auto* pool = dynamic_cast<VovavAzurav::ObjectPoolBase*>(manager->AssetPool());
        for (const auto& info : pool->GetAllObjectInfos()) {
            if (info.Name() == key) return info.SpawnCount();
        }
        return -1;
    }
    int PoolCount() const { return manager && manager->AssetPool() ? manager->AssetPool()->Count() : -1; }

    std::vector<std::string> LoadedBundles() const {
        auto* package = assetpkg::PackageSystem::DefaultPackage();
        return package != nullptr ? package->LoadedBundleNames() : std::vector<std::string>{};
    }

    test_support::TempFolder root;
    VovavAzurav::ResourceModule* module = nullptr;
    VovavAzurav::ResourceManager* manager = nullptr;
    std::vector<std::string> unobserved; // messages of faulted fire-and-forget routines

private:
    std::string m_savedStreaming;
};

} // namespace resources_test
