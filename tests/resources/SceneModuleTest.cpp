/*
 * Loads, suspends, activates and unloads scenes through a SceneModule that runs on a started
 * framework with built-in content. Many checks compare two views: what the module remembers about
 * its main scene and sub scenes, and what the engine's SceneManager really has loaded. The two
 * differ on purpose while an operation is under way, because the module records a load or an
 * unload when it is requested and the engine follows some frames later. Tests therefore check the
 * module right after a call and the engine after awaiting the handle.
 */
#include "resources/scene/SceneModule.h"

#include <gtest/gtest.h>

#include "engine/app/GC.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "framework/module/GameModule.h"
#include "resources/scene/SceneModuleImp.h"
#include "tests/resources/ResourceFixture.h"

namespace {

using namespace VovavAzurav;
using engine::LoadSceneMode;
using engine::LogType;
using resources_test::ResourceFixture;

class SceneModuleTest : public ResourceFixture {
protected:
    // The content has to be in place and the package initialised before a scene can be loaded by
    // its location. A failed assertion in here keeps the test body from running.
    void SetUp() override {
        ResourceFixture::SetUp();
        InstallBuiltIn(Pack(resources_test::StandardContent()));
        StartAndInitPackage();
        scenes = ModuleSystem::GetModule<SceneModule>();
        ASSERT_NE(scenes, nullptr);
        ASSERT_NE(scenes->Implementation(), nullptr);
    }
    bool AwaitHandle(const std::shared_ptr<assetpkg::SceneHandle>& handle) { return AwaitOperation(handle); }
    // Asks the engine, not the module, so it can confirm or contradict the module's own records. A
    // scene that is unknown, or known but still loading, counts as not loaded.
    static bool SceneLoaded(const char* name) {
        engine::Scene* scene = engine::SceneManager::GetSceneByName(name);
        return scene != nullptr && scene->isLoaded();
    }

    SceneModule* scenes = nullptr;
};

TEST_F(SceneModuleTest, MainSceneLoadsAreOneAtATime) {
    EXPECT_EQ(GameModule::Scene(), scenes);
    EXPECT_EQ(scenes->CurrentMainSceneName(), "");
    auto battle = scenes->LoadScene("Battle");
    ASSERT_NE(battle, nullptr);
    // The name changes with the request, before the scene is loaded. That is what lets the next
    // call be recognised as coming too early.
    EXPECT_EQ(scenes->CurrentMainSceneName(), "Battle");
    // The refused request returns null and leaves the load of "Battle" and its name as they are.
    EXPECT_EQ(scenes->LoadScene("Side"), nullptr);
    EXPECT_TRUE(Logged(LogType::Warning, "Could not load MainScene while loading. CurrentMainScene: Battle."));
    EXPECT_EQ(scenes->CurrentMainSceneName(), "Battle");

    ASSERT_TRUE(AwaitHandle(battle));
    ASSERT_EQ(battle->Status(), assetpkg::OperationStatus::Succeeded) << battle->Error();
    EXPECT_TRUE(SceneLoaded("Battle"));
    EXPECT_TRUE(scenes->IsMainScene("Battle"));
    EXPECT_TRUE(scenes->IsContainScene("Battle"));
    // The framework outlives the switch.
    EXPECT_NE(ModuleSystem::GetModule<ResourceModule>(), nullptr);

    // With the first load finished, a new main scene is accepted, and it replaces the old one
    // instead of joining it.
    auto side = scenes->LoadScene("Side");
    ASSERT_NE(side, nullptr);
    ASSERT_TRUE(AwaitHandle(side));
    EXPECT_TRUE(SceneLoaded("Side"));
    EXPECT_FALSE(SceneLoaded("Battle"));
}

TEST_F(SceneModuleTest, MainLoadAsksForAnUnloadAndACollectionOnlyWhenTold) {
    struct Case {
        bool gcCollect;
        int collections;
    };
    // The rounds load different scenes, so the second is a real switch and not a load of the
    // current main scene.
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        // Both counters are static and keep running, so each round compares against its own
        // starting values.
        const int unloads = engine::Resources::UnloadUnusedAssetsCount();
        const int collections = engine::GC::CollectionCount();
        auto handle =
            scenes->LoadScene(c.gcCollect ? "Battle" : "Side", LoadSceneMode::Single, false, 100, {}, c.gcCollect);
        ASSERT_NE(handle, nullptr);
        // The unload is requested together with the load, so a single frame is enough to see it
        // start, with or without a collection.
        RunFrames(1);
        EXPECT_EQ(engine::Resources::UnloadUnusedAssetsCount(), unloads + 1) << c.gcCollect;
        ASSERT_TRUE(AwaitHandle(handle));
        // The collection comes only after the unload is done. These frames give it time to happen,
        // or in the first round to show that it does not.
        RunFrames(3);
        EXPECT_EQ(engine::GC::CollectionCount(), collections + c.collections) << c.gcCollect;
    }
}

TEST_F(SceneModuleTest, ASubSceneLoadedTwiceAnswersTheFirstHandle) {
    // Set from IsDone inside the callback, so true proves both that the callback ran and that the
    // handle was finished by then. The callbacks hold references to these locals, so the load has
    // to end within this test.
    bool completed = false;
    std::vector<float> progress;
    auto first = scenes->LoadSubScene(
        "Side", false, 100, [&](assetpkg::SceneHandle& handle) { completed = handle.IsDone(); }, true,
        [&](float p) { progress.push_back(p); });
    ASSERT_NE(first, nullptr);
    auto second = scenes->LoadSubScene("Side");
    // The repeated request returns the very same handle, not null and not a second one, so both
    // callers can await the one load.
    EXPECT_EQ(second, first);
    EXPECT_TRUE(Logged(LogType::Warning, "Could not load subScene while already loaded. Scene: Side"));
    EXPECT_TRUE(scenes->IsContainScene("Side")); // known while loading
    ASSERT_TRUE(AwaitHandle(first));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(progress.empty());
    EXPECT_TRUE(SceneLoaded("Side"));
    EXPECT_FALSE(scenes->IsMainScene("Side"));
    // A sub scene can become the active scene without becoming the main scene.
    EXPECT_TRUE(scenes->ActivateScene("Side"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), first->SceneObject());
}

TEST_F(SceneModuleTest, UnknownAndMainLocationsAnswerFalseOrNull) {
    // Before any main load the empty name is the main scene's.
    EXPECT_TRUE(scenes->IsMainScene(""));
    // Matching the main scene's name is not enough: with no main scene loaded yet, there is
    // nothing to activate or to resume.
    EXPECT_FALSE(scenes->ActivateScene(""));
    EXPECT_FALSE(scenes->UnSuspend(""));
    EXPECT_FALSE(scenes->IsMainScene("Nope"));
    EXPECT_TRUE(Logged(LogType::Warning, "IsMainScene invalid location:Nope"));
    EXPECT_FALSE(scenes->IsContainScene("Nope"));

    auto battle = scenes->LoadScene("Battle");
    ASSERT_TRUE(AwaitHandle(battle));
    // Unloading is for sub scenes. The main scene is turned down with the same warning as an
    // unknown location.
    EXPECT_EQ(scenes->UnloadAsync("Battle"), nullptr);
    EXPECT_TRUE(Logged(LogType::Warning, "UnloadAsync invalid location:Battle"));
    EXPECT_EQ(scenes->UnloadAsync("Nope"), nullptr);
    EXPECT_TRUE(Logged(LogType::Warning, "UnloadAsync invalid location:Nope"));
}

TEST_F(SceneModuleTest, SubScenesUnloadOnlyOnceLoaded) {
    auto side = scenes->LoadSubScene("Side");
    // No frame has run since the request, so the scene is still loading. The unload is refused
    // with an error, and the load goes on unharmed, as the await below shows.
    EXPECT_EQ(scenes->UnloadAsync("Side"), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "Could not unload Scene while not loaded. Scene: Side"));
    ASSERT_TRUE(AwaitHandle(side));
    auto unload = scenes->UnloadAsync("Side");
    ASSERT_NE(unload, nullptr);
    // The module forgets the scene as soon as the unload is requested; the engine needs until the
    // operation ends.
    EXPECT_FALSE(scenes->IsContainScene("Side"));
    ASSERT_TRUE(AwaitOperation(unload));
    EXPECT_EQ(unload->Status(), assetpkg::OperationStatus::Succeeded) << unload->Error();
    EXPECT_FALSE(SceneLoaded("Side"));
}

TEST_F(SceneModuleTest, SubScenesThatASingleLoadTookAlongAreForgotten) {
    auto side = scenes->LoadSubScene("Side");
    ASSERT_TRUE(AwaitHandle(side));
    // The single-mode load removes "Side" from the engine without an UnloadAsync call. The module
    // must drop its handle as well, or the next LoadSubScene would answer with the handle of a
    // scene that is gone.
    auto battle = scenes->LoadScene("Battle");
    ASSERT_TRUE(AwaitHandle(battle));
    ASSERT_FALSE(SceneLoaded("Side"));
    EXPECT_FALSE(scenes->IsContainScene("Side"));
    // The cast is unchecked and holds only as long as the module's implementation is a
    // SceneModuleImp.
    EXPECT_EQ(static_cast<SceneModuleImp*>(scenes->Implementation())->SubSceneCount(), 0);

    // So it can be loaded again, as a new scene.
    ClearLogs();
    auto again = scenes->LoadSubScene("Side");
    ASSERT_NE(again, nullptr);
    // The test still holds the old handle, so its address cannot be reused and different pointers
    // do mean a new handle.
    EXPECT_NE(again, side);
    EXPECT_FALSE(Logged(LogType::Warning, "already loaded"));
    ASSERT_TRUE(AwaitHandle(again));
    EXPECT_TRUE(SceneLoaded("Side"));
    EXPECT_TRUE(SceneLoaded("Battle"));
}

TEST_F(SceneModuleTest, SuspendedSubSceneWaitsForUnSuspend) {
    auto extra = scenes->LoadSubScene("Extra", true);
    ASSERT_NE(extra, nullptr);
    // Ten frames are given so that a load that ignored the suension would have time to finish and
    // be noticed.
    RunFrames(10);
    EXPECT_FALSE(extra->IsDone());
    EXPECT_FALSE(SceneLoaded("Extra"));
    EXPECT_TRUE(scenes->UnSuspend("Extra"));
    ASSERT_TRUE(AwaitHandle(extra));
    EXPECT_TRUE(SceneLoaded("Extra"));
    EXPECT_FALSE(scenes->UnSuspend("Extra")); // nothing left to resume
}

TEST_F(SceneModuleTest, ShutdownUnloadsTheSubScenes) {
    auto side = scenes->LoadSubScene("Side");
    ASSERT_TRUE(AwaitHandle(side));
    // This load takes "Side" along, so "Extra" is the only sub scene left for the shutdown to
    // unload.
    auto battle = scenes->LoadScene("Battle", LoadSceneMode::Single);
    ASSERT_TRUE(AwaitHandle(battle));
    auto extra = scenes->LoadSubScene("Extra");
    ASSERT_TRUE(AwaitHandle(extra));
    auto* imp = static_cast<SceneModuleImp*>(scenes->Implementation());
    // Called directly on the implementation, so its records can be read afterwards. They are
    // cleared at once, while the engine gets a few frames to finish the unload.
    imp->Shutdown();
    EXPECT_EQ(imp->CurrentMainSceneName(), "");
    EXPECT_EQ(imp->SubSceneCount(), 0);
    RunFrames(3);
    EXPECT_FALSE(SceneLoaded("Extra"));
}

// Derives straight from ResourceFixture because the set-up of SceneModuleTest would start a
// framework, and this test needs there to be none.
class SceneModuleStartTest : public ResourceFixture {};

TEST_F(SceneModuleStartTest, WithoutARootTheModuleRefusesToStart) {
    LoadScene(SceneJson({{{"name", "Lonely"}, {"components", {{{"type", "VovavAzurav.SceneModule"}}}}}}));
    RunFrames(1);
    EXPECT_TRUE(Logged(LogType::Exception, "Root module is invalid."));
    auto* lonely = ModuleSystem::GetModule<SceneModule>();
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(lonely->Implementation(), nullptr);
    // Without an implementation a query throws; answering false would look like a valid reply
    // about the scene.
    EXPECT_THROW(lonely->IsContainScene("x"), VovavAzuravException);
}

} // namespace
