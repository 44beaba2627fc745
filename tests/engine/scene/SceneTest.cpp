/*
 * Checks when the scene manager switches, adds, keeps and unloads scenes. The fixture writes two
 * scene files, makes them the build list and relies on a probe component whose journal records
 * lifecycle callbacks in order. Timing is the central rule: a load asked for outside a frame
 * happens within the call, one asked for during a frame waits for that frame's scene switch, and
 * asynchronous work finishes when a frame runs. A load that fails leaves the current scene in
 * place, and objects marked to survive move to a scene of their own.
 */
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include "engine/app/Player.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"
#include "tests/support/TempFolder.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::SceneManager;
using nlohmann::json;
using test_support::ProbeBehaviour;

// The probe gets no label, so its journal entries use the object's name. Turning off
// frameCallbacks keeps Update and its like out of the journal, while Awake, OnEnable, Start and
// the closing callbacks are still recorded.
json SceneWithProbe(const std::string& objectName) {
    return json{{"objects",
                 json::array({json{{"name", objectName},
                                   {"components", json::array({json{{"type", "test_support.ProbeBehaviour"},
                                                                    {"settings", {{"frameCallbacks", false}}}}})}}})}};
}

// A data folder with the build's scenes "Init" (index 0) and "Game" (index 1).
class SceneManagerTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        data.Write("Scenes/Init.scene.json", SceneWithProbe("InitObject").dump());
        // The root object is itself called "GameObject", which is where the entry
        // "GameObject.Awake" in a later journal comes from.
        data.Write("Scenes/Game.scene.json", SceneWithProbe("GameObject").dump());
        SetDataFolder(data.str());
        SceneManager::SetBuildScenes({"Scenes/Init.scene.json", "Scenes/Game.scene.json"});
    }
    // Gives text even when no scene is active, so a failed comparison prints a readable name and
    // no null pointer is followed.
    static std::string ActiveName() {
        engine::Scene* scene = SceneManager::GetActiveScene();
        return scene ? scene->Name() : "(none)";
    }
    test_support::TempFolder data;
};

TEST_F(SceneManagerTest, BuildListGivesIndexAndName) {
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    EXPECT_EQ(SceneManager::GetScenePathByBuildIndex(1), "Scenes/Game.scene.json");
    // An index outside the list, here 2 or -1, gives an empty path and not a failure.
    EXPECT_EQ(SceneManager::GetScenePathByBuildIndex(2), "");
    EXPECT_EQ(SceneManager::GetScenePathByBuildIndex(-1), "");
    struct Case {
        const char* name;
        int index;
    };
    // A scene is found by its short name or by its full path in the list; an unknown name gives
    // -1.
    for (const Case& c : {Case{"Init", 0}, Case{"Game", 1}, Case{"Scenes/Game.scene.json", 1}, Case{"Other", -1}}) {
        EXPECT_EQ(SceneManager::GetBuildIndexByName(c.name), c.index) << c.name;
    }
    // The folders are dropped along with the ending, be it ".scene.json" or plain ".json".
    EXPECT_EQ(SceneManager::SceneNameFromPath("Scenes/Init.scene.json"), "Init");
    EXPECT_EQ(SceneManager::SceneNameFromPath("a/b/Menu.json"), "Menu");

    SceneManager::LoadScene(1);
    engine::Scene* game = SceneManager::GetActiveScene();
    EXPECT_EQ(game->Name(), "Game");
    EXPECT_EQ(game->buildIndex(), 1);
    EXPECT_EQ(game->path(), "Scenes/Game.scene.json");
    EXPECT_TRUE(game->isLoaded());
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), game);
    EXPECT_EQ(SceneManager::GetSceneByName("Game"), game);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneManagerTest, LoadSceneOutsideAFrameIsImmediate) {
    GameObject* old = GameObject::Create("Old");
    old->AddComponent<ProbeBehaviour>()->frameCallbacks = false;
    engine::Ref<GameObject> oldRef(old);
    // Drops the entries from creating "Old", so the journal below starts with the load.
    ProbeBehaviour::Journal().clear();

    SceneManager::LoadScene(0);
    EXPECT_EQ(ActiveName(), "Init");
    EXPECT_EQ(oldRef, nullptr);
    EXPECT_NE(GameObject::Find("InitObject"), nullptr);
    // The old scene is taken down completely before the new objects wake. Start is missing here
    // because it waits for the next frame, which is run below.
    EXPECT_EQ(ProbeBehaviour::Journal(),
              (std::vector<std::string>{"Old.OnDisable", "Old.OnDestroy", "InitObject.Awake", "InitObject.OnEnable"}));
    RunFrames(1);
    EXPECT_EQ(ProbeBehaviour::Count("InitObject", "Start"), 1);

    SceneManager::LoadScene("Game");
    EXPECT_EQ(ActiveName(), "Game");
}

TEST_F(SceneManagerTest, LoadSceneInsideAFrameSwitchesAtTheSceneSwitchStage) {
    auto* probe = GameObject::Create("Trigger")->AddComponent<ProbeBehaviour>();
    // The request comes from inside Update, so the frame is still under way and its later stages
    // must go on with the old scene.
    probe->actions["Update"] = [](ProbeBehaviour& self) {
        self.actions.erase("Update");
        SceneManager::LoadScene(1);
    };
    std::string atEndOfFrame, afterSwitch;
    // The two hooks stand on either side of the switch: EndOfFrame still sees "Test", PostFrame
    // already sees "Game". Both write to local variables by reference, so they have to be removed
    // before the test returns.
    const auto end = engine::Player::AddStageHook(engine::FrameStage::EndOfFrame, [&] { atEndOfFrame = ActiveName(); });
    const auto post = engine::Player::AddStageHook(engine::FrameStage::PostFrame, [&] { afterSwitch = ActiveName(); });
    RunFrames(1);
    engine::Player::RemoveStageHook(engine::FrameStage::EndOfFrame, end);
    engine::Player::RemoveStageHook(engine::FrameStage::PostFrame, post);
    EXPECT_EQ(atEndOfFrame, "Test");
    EXPECT_EQ(afterSwitch, "Game");
    EXPECT_EQ(GameObject::Find("Trigger"), nullptr);
}

TEST_F(SceneManagerTest, LoadSceneAsyncCompletesAtTheNextSceneSwitch) {
    auto op = SceneManager::LoadSceneAsync("Game");
    ASSERT_NE(op, nullptr);
    int completions = 0;
    engine::AsyncOperation* seen = nullptr;
    op->completed.Add([&](engine::AsyncOperation* done) {
        ++completions;
        seen = done;
        EXPECT_EQ(ActiveName(), "Game"); // the scene is in place when completion is raised
    });
    // Even outside a frame the asynchronous form leaves the scene alone until a frame runs, unlike
    // LoadScene.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(ActiveName(), "Test");
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(op->error().empty());
    EXPECT_EQ(seen, op.get());
    // More frames must not raise the completion again.
    RunFrames(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneManagerTest, HeldAsyncLoadWaitsForActivation) {
    auto op = SceneManager::LoadSceneAsync(1);
    // While activation is held back, progress stays at 0.9 however many of the three frames run;
    // the first frame after it is allowed finishes the load.
    op->allowSceneActivation = false;
    RunFrames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(ActiveName(), "Test");
    op->allowSceneActivation = true;
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(ActiveName(), "Game");
}

TEST_F(SceneManagerTest, FailedLoadsAreReportedAndKeepTheScene) {
    SceneManager::LoadScene(7);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Scene '7' couldn't be loaded"));
    // A name that is not in the build list gives no operation at all, so a caller has to check for
    // null.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Scene 'Nowhere' couldn't be loaded"));

    // The list still knows this scene, so an operation is returned and the bad file shows up when
    // the load runs. The operation then counts as done, with the reason in error(), so isDone()
    // alone does not mean success.
    data.Write("Scenes/Game.scene.json", "{ not json");
    auto op = SceneManager::LoadSceneAsync("Game");
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(op->error().find("Scene 'Game' could not be loaded"), std::string::npos) << op->error();
    EXPECT_NE(op->error().find("Game.scene.json"), std::string::npos) << op->error();
    EXPECT_EQ(ActiveName(), "Test");
}

TEST_F(SceneManagerTest, DontDestroyOnLoadKeepsAnObjectAcrossASingleLoad) {
    GameObject* kept = GameObject::Create("Kept");
    GameObject::Create("KeptChild", kept->transform());
    auto* keptProbe = kept->AddComponent<ProbeBehaviour>();
    keptProbe->frameCallbacks = false;
    GameObject::Create("Lost")->AddComponent<ProbeBehaviour>()->frameCallbacks = false;
    engine::Object::DontDestroyOnLoad(keptProbe); // through a component of the root
    // Lets Start run before the journal is cleared. The count of 0 at the end then proves that the
    // kept object is not started a second time.
    RunFrames(1);
    ProbeBehaviour::Journal().clear();

    SceneManager::LoadScene("Game");
    EXPECT_EQ(GameObject::Find("Lost"), nullptr);
    EXPECT_EQ(GameObject::Find("Kept"), kept);
    // The child was not marked itself; it moved along with its root.
    EXPECT_EQ(GameObject::Find("Kept/KeptChild")->scene(), SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(SceneManager::sceneCount(), 1); // the kept objects' scene is not counted
    EXPECT_EQ(ProbeBehaviour::JournalOf({"OnDestroy", "Awake", "Start"}),
              (std::vector<std::string>{"Lost.OnDestroy", "GameObject.Awake"}));
    // With frame callbacks on again, the one Update shows that objects in the separate scene still
    // take part in frames.
    keptProbe->frameCallbacks = true;
    RunFrames(1);
    EXPECT_EQ(ProbeBehaviour::Count("Kept", "Update"), 1);
    EXPECT_EQ(ProbeBehaviour::Count("Kept", "Start"), 0);
}

TEST_F(SceneManagerTest, SceneFileRootsCanBeKeptAcrossLoads) {
    json init = SceneWithProbe("Framework");
    init["objects"][0]["dontDestroyOnLoad"] = true;
    // This root has no keep flag, so it has to go with its scene while its neighbour stays.
    init["objects"].push_back(json{{"name", "Screen"}});
    data.Write("Scenes/Init.scene.json", init.dump());
    SceneManager::LoadScene("Init");
    EXPECT_EQ(GameObject::Find("Framework")->scene(), SceneManager::DontDestroyOnLoadScene());
    RunFrames(1);

    SceneManager::LoadScene("Game");
    EXPECT_NE(GameObject::Find("Framework"), nullptr);
    EXPECT_EQ(GameObject::Find("Screen"), nullptr);
    // One Awake and no OnDestroy show that the same object lived through the load and was not
    // built anew.
    EXPECT_EQ(ProbeBehaviour::Count("Framework", "Awake"), 1);
    EXPECT_EQ(ProbeBehaviour::Count("Framework", "OnDestroy"), 0);
}

TEST_F(SceneManagerTest, AKeepFlagOfTheWrongKindIsAnError) {
    json init = SceneWithProbe("Framework");
    init["objects"][0]["dontDestroyOnLoad"] = "yes";
    data.Write("Scenes/Init.scene.json", init.dump());
    SceneManager::LoadScene("Init");
    // The text "yes" must be reported, not taken as true.
    EXPECT_TRUE(Logged(engine::LogType::Error, "dontDestroyOnLoad"));
}

TEST_F(SceneManagerTest, DontDestroyOnLoadOfAChildIsRefused) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->transform());
    // The refused child stays under its parent and is destroyed with it at the next load.
    engine::Object::DontDestroyOnLoad(child);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "DontDestroyOnLoad only works for root GameObjects"));
    SceneManager::LoadScene(0);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
}

TEST_F(SceneManagerTest, AdditiveLoadAndUnload) {
    std::vector<std::string> events;
    // The handlers write to a local list, but the event belongs to the scene manager and lasts
    // longer than this test. The handles are kept so that both can be removed at the end.
    const auto loaded = SceneManager::sceneLoaded().Add([&](engine::Scene* s, engine::LoadSceneMode mode) {
        events.push_back("loaded " + s->Name() + (mode == engine::LoadSceneMode::Additive ? " additive" : " single"));
    });
    const auto unloaded =
        SceneManager::sceneUnloaded().Add([&](engine::Scene* s) { events.push_back("unloaded " + s->Name()); });

    auto op = SceneManager::LoadSceneAsync("Game", engine::LoadSceneMode::Additive);
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(ActiveName(), "Test"); // an additive scene does not become active
    engine::Scene* game = SceneManager::GetSceneByName("Game");
    EXPECT_TRUE(SceneManager::SetActiveScene(game));
    // New objects go into the active scene, so this one lands in "Game" once that has been made
    // active.
    EXPECT_EQ(GameObject::Create("Made")->scene(), game);

    auto unload = SceneManager::UnloadSceneAsync(game);
    ASSERT_NE(unload, nullptr);
    RunFrames(1);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // The active scene itself was unloaded, so the remaining scene has to take over that role.
    EXPECT_EQ(ActiveName(), "Test");
    EXPECT_EQ(events, (std::vector<std::string>{"loaded Game additive", "unloaded Game"}));
    SceneManager::sceneLoaded().Remove(loaded);
    SceneManager::sceneUnloaded().Remove(unloaded);
}

TEST_F(SceneManagerTest, UnloadOfASceneThatIsAlreadyGoneDoesNothing) {
    SceneManager::LoadSceneFromJson(SceneWithProbe("a"), "Extra", "", engine::LoadSceneMode::Additive);
    // The request is only noted here, since unloading waits for a frame; that leaves room to
    // replace the scene in between.
    auto unload = SceneManager::UnloadSceneAsync(SceneManager::GetSceneByName("Extra"));
    ASSERT_NE(unload, nullptr);
    SceneManager::LoadScene(0); // replaces every scene, "Extra" among them, before the unload runs
    // A new scene may take the freed one's place in memory; the unload must not take it for the old one.
    SceneManager::LoadSceneFromJson(SceneWithProbe("b"), "Extra", "", engine::LoadSceneMode::Additive);
    RunFrames(1);
    EXPECT_TRUE(unload->isDone());
    // "Init" and the new "Extra" make two; a count of one would mean that the waiting request had
    // removed the wrong scene.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_NE(SceneManager::GetSceneByName("Extra"), nullptr);
}

TEST_F(SceneManagerTest, LoadAskedForInsideASceneLoadedHandlerFollowsIt) {
    bool chained = false;
    // The handler asks for a load while LoadScene(0) is still at work. No frame is run in this
    // test, so the second load must be complete before the outer call returns. The flag limits the
    // chain to one further load.
    const auto handle = SceneManager::sceneLoaded().Add([&](engine::Scene* s, engine::LoadSceneMode) {
        if (s->Name() == "Init" && !chained) {
            chained = true;
            SceneManager::LoadScene("Game");
        }
    });
    SceneManager::LoadScene(0);
    SceneManager::sceneLoaded().Remove(handle);
    EXPECT_EQ(ActiveName(), "Game");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("InitObject"), nullptr);
}

} // namespace
} // namespace engine_test
