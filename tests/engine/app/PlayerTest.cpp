/*
 * Checks the frame loop of the player: the order of its stages, how it contains exceptions, and
 * how it quits and resets. Probe components write their callbacks to a shared static journal, and
 * stage hooks can add entries of their own, so one list shows the order across objects and hooks.
 * Since that journal is shared, tests clear it after setting up their objects and just before the
 * step they examine. Reset returns the player to a state without scenes, objects or a quit
 * request.
 */
#include "engine/app/Player.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace engine_test {
namespace {

using engine::FrameStage;
using engine::GameObject;
using engine::Player;
using test_support::ProbeBehaviour;

ProbeBehaviour* AddProbe(const std::string& name) {
    // The game object owns the component, so the returned pointer is valid only until that object
    // is destroyed.
    auto* probe = GameObject::Create(name)->AddComponent<ProbeBehaviour>();
    return probe;
}

class PlayerTest : public test_support::PlayerFixture {};

TEST_F(PlayerTest, FrameRunsItsStagesInOrder) {
    player().clock().SetFixedDeltaTime(kFrameSeconds); // one fixed step a frame
    AddProbe("P");
    std::vector<std::pair<FrameStage, engine::EventHandle>> hooks;
    const std::pair<FrameStage, const char*> stages[] = {
        {FrameStage::EarlyUpdate, "hook.EarlyUpdate"},
        {FrameStage::FixedUpdate, "hook.FixedUpdate"},
        {FrameStage::Update, "hook.Update"},
        {FrameStage::LateUpdate, "hook.LateUpdate"},
        {FrameStage::GUI, "hook.GUI"},
        {FrameStage::EndOfFrame, "hook.EndOfFrame"},
        {FrameStage::PostFrame, "hook.PostFrame"},
    };
    for (const auto& [stage, name] : stages) {
        // The name is copied into the lambda by an explicit initializer, as structured bindings
        // cannot be captured directly before C++20. The stage is kept with the handle because
        // removal needs both.
        hooks.emplace_back(stage,
                           Player::AddStageHook(stage, [name = name] { ProbeBehaviour::Journal().push_back(name); }));
    }
    // Adding the probe has already run callbacks such as Awake, which would otherwise come before
    // the expected list.
    ProbeBehaviour::Journal().clear();
    RunFrames(1);
    for (const auto& [stage, handle] : hooks)
        Player::RemoveStageHook(stage, handle);
    // Within a stage, the components' callbacks run before the hooks. Start runs after the
    // EarlyUpdate hook and before the first fixed step.
    EXPECT_EQ(ProbeBehaviour::Journal(),
              (std::vector<std::string>{"hook.EarlyUpdate", "P.Start", "P.FixedUpdate", "hook.FixedUpdate", "P.Update",
                                        "hook.Update", "P.LateUpdate", "hook.LateUpdate", "P.OnGUI", "hook.GUI",
                                        "hook.EndOfFrame", "hook.PostFrame"}));
}

TEST_F(PlayerTest, ExceptionFromACallbackIsLoggedAndTheOthersStillRun) {
    struct Case {
        const char* callback;
        bool standard; // a std:: exception rather than one of the engine's own
    };
    // The cases cover callbacks run by the frame loop as well as Awake, which runs during setup.
    // That is why the log listener is attached before the thrower is created.
    for (const Case& c : {Case{"Update", true}, Case{"Start", false}, Case{"LateUpdate", true}, Case{"Awake", true}}) {
        SCOPED_TRACE(c.callback);
        std::vector<std::tuple<std::string, std::string, engine::LogType>> received;
        const auto handle = engine::Application::logMessageReceived().Add(
            [&](const std::string& message, const std::string& stack, engine::LogType type) {
                received.emplace_back(message, stack, type);
            });
        // The action is in place before the probe is added, since Awake runs inside AddComponent.
        auto thrower = std::make_unique<ProbeBehaviour>();
        thrower->actions[c.callback] = [standard = c.standard](ProbeBehaviour&) {
            if (standard) throw std::runtime_error("thrown on purpose");
            throw engine::MissingReferenceError("thrown on purpose");
        };
        GameObject::Create("Thrower")->AddComponent(std::move(thrower));
        AddProbe("Other");
        ProbeBehaviour::Journal().clear();
        RunFrames(1);
        engine::Application::logMessageReceived().Remove(handle);

        EXPECT_EQ(ProbeBehaviour::Count("Other", "Update"), 1);
        // Throwing does not switch the component off: its Update still runs in the same frame
        // after a failed Awake or Start.
        EXPECT_EQ(ProbeBehaviour::Count("Thrower", "Update"), 1);
        // One throw gives exactly one message, so a failed Start is not tried again within the
        // frame.
        ASSERT_EQ(received.size(), 1u);
        const auto& [message, stack, type] = received[0];
        EXPECT_EQ(type, engine::LogType::Exception);
        // A standard exception is reported under the plain name "Exception", while the engine's
        // own errors carry their type name.
        EXPECT_EQ(message,
                  c.standard ? "Exception: thrown on purpose" : "engine.MissingReferenceError: thrown on purpose");
        EXPECT_FALSE(stack.empty());
        EXPECT_TRUE(Logged(engine::LogType::Exception, "thrown on purpose"));
        // Reset removes this case's objects along with the scene, so a new empty scene is loaded
        // for the next case. The logs are cleared because each case throws the same text.
        Player::Reset();
        ASSERT_NE(LoadScene(SceneJson(nlohmann::json::array())), nullptr);
        ClearLogs();
    }
}

TEST_F(PlayerTest, ExceptionFromAStageHookIsLoggedAndTheFrameGoesOn) {
    const auto hook = Player::AddStageHook(FrameStage::Update, [] { throw std::logic_error("hook failed"); });
    AddProbe("P");
    RunFrames(1);
    Player::RemoveStageHook(FrameStage::Update, hook);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "Exception: hook failed"));
    // LateUpdate follows the stage whose hook threw, so its entry proves that the frame was not
    // cut short.
    EXPECT_EQ(ProbeBehaviour::Count("P", "LateUpdate"), 1);
}

TEST_F(PlayerTest, QuitEndsRunFramesAfterTheFrameAndSendsOnApplicationQuit) {
    auto* probe = AddProbe("P");
    probe->frameCallbacks = false;
    int updates = 0;
    probe->actions["Update"] = [&updates](ProbeBehaviour&) {
        // Quit only makes a request: the third frame still finishes, and RunFrames then stops and
        // returns 3 out of the 10 asked for.
        if (++updates == 3) engine::Application::Quit();
    };
    GameObject* asleep = GameObject::Create("Asleep");
    asleep->AddComponent<ProbeBehaviour>();
    // Deactivating happens before the journal is cleared, so an OnDisable caused here is not part
    // of the expected list. At quit the inactive object gets OnDestroy but no OnApplicationQuit.
    asleep->SetActive(false);
    ProbeBehaviour::Journal().clear();

    EXPECT_EQ(RunFrames(10), 3);
    EXPECT_TRUE(player().HasQuit());
    EXPECT_EQ(ProbeBehaviour::JournalOf({"OnApplicationQuit", "OnDisable", "OnDestroy"}),
              (std::vector<std::string>{"P.OnApplicationQuit", "P.OnDisable", "P.OnDestroy", "Asleep.OnDestroy"}));
    // Once the player has quit, no further frames run until Reset, and RunUntil reports failure.
    EXPECT_EQ(RunFrames(1), 0);
    EXPECT_FALSE(player().RunUntil([] { return false; }, 5));

    Player::Reset();
    EXPECT_FALSE(player().HasQuit());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

TEST_F(PlayerTest, RunUntilStopsWhenThePredicateHolds) {
    EXPECT_TRUE(player().RunUntil([] { return engine::Time::frameCount() >= 4; }, 10));
    EXPECT_EQ(engine::Time::frameCount(), 4);
    // The limit counts frames from this call, not from the start: three more frames after the
    // fourth end at 7, and false says the predicate did not hold.
    EXPECT_FALSE(player().RunUntil([] { return false; }, 3));
    EXPECT_EQ(engine::Time::frameCount(), 7);
}

TEST_F(PlayerTest, FrameCannotRunInsideAFrame) {
    auto* probe = AddProbe("P");
    bool threw = false;
    probe->actions["Update"] = [&threw](ProbeBehaviour&) {
        // The error is caught inside the callback because the player would otherwise log it and
        // carry on. The flag also proves that Update ran at all.
        try {
            Player::Instance().Frame();
        } catch (const std::logic_error&) {
            threw = true;
        }
        EXPECT_THROW(Player::Reset(), std::logic_error);
    };
    RunFrames(1);
    EXPECT_TRUE(threw);
    EXPECT_FALSE(player().InFrame());
}

TEST_F(PlayerTest, ResetDestroysEveryObjectWithItsCallbacks) {
    AddProbe("InScene")->frameCallbacks = false;
    GameObject* kept = GameObject::Create("Kept");
    kept->AddComponent<ProbeBehaviour>()->frameCallbacks = false;
    // DontDestroyOnLoad does not protect an object from Reset; this one is destroyed too, after
    // the object in the scene.
    engine::Object::DontDestroyOnLoad(kept);
    RunFrames(1);
    ProbeBehaviour::Journal().clear();
    Player::Reset();
    EXPECT_EQ(ProbeBehaviour::JournalOf({"OnDestroy"}),
              (std::vector<std::string>{"InScene.OnDestroy", "Kept.OnDestroy"}));
    EXPECT_EQ(engine::SceneManager::sceneCount(), 0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(engine::Time::frameCount(), 0);
}

} // namespace
} // namespace engine_test
