/*
 * Drives the loading screen of the "Game" scene frame by frame and checks its bar, its label and
 * the soft restart it begins. The first group works on a screen that has already run one frame,
 * calls its methods, then reads bar and label either right away (a jump) or some frames later (an
 * animation). The restart group starts the whole host, hangs recording or throwing functions on
 * the restart's steps and counts frames: the first ends with the restart label, the second with
 * the teardown, and the start scene follows. The exact frame counts are therefore part of what is
 * checked.
 */
#include "host/GameSceneManager.h"

#include <string>
#include <vector>

#include "engine/app/Player.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/module/ModuleSystem.h"
#include "startup/config/GlobalDefine.h"
#include "tests/host/HostFixture.h"
#include "ui/PoolManager.h"

namespace host_test {
namespace {

class GameSceneManagerTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_NE(LoadGameScene(), nullptr);
        screen = gameSceneManager();
        ASSERT_NE(screen, nullptr);
        RunFrames(1); // started
    }
    engine::Slider* bar() const { return screen->sliderProgress(); }
    std::string label() const { return screen->labelProgress()->text(); }
    // Runs the given code at the end of the current (or next) frame, as the host's stages do.
    void AtEndOfFrame(std::function<void()> action) {
        // The action is a parameter, not a capture: a coroutine keeps its parameters in its own
        // frame, while this temporary lambda and its captures are gone once the statement ends,
        // before the wait is over.
        [](std::function<void()> run) -> tasks::Task<> {
            co_await tasks::WaitForEndOfFrame();
            run();
        }(std::move(action))
                                             .Forget();
    }
    // Points into the loaded scene without owning it, so a test that loads the scene again has to
    // fetch it again.
    GameSceneManager* screen = nullptr;
};

TEST_F(GameSceneManagerTest, TheSceneSettingsFindEveryPart) {
    EXPECT_NE(screen->sliderProgress(), nullptr);
    EXPECT_NE(screen->labelProgress(), nullptr);
    EXPECT_NE(screen->slider_bg(), nullptr);
    EXPECT_NE(screen->slider_fill(), nullptr);
    EXPECT_NE(screen->slider_handle(), nullptr);
    EXPECT_NE(screen->loadingUI(), nullptr);
    EXPECT_NE(screen->logo18(), nullptr);
    EXPECT_NE(screen->version(), nullptr);
    EXPECT_TRUE(Messages(engine::LogType::Error).empty());
}

// Covers both looks of the bar. Hiding works through alpha 0 on the two images, while the handle
// is switched off as an object.
TEST_F(GameSceneManagerTest, StartSetsTheBarByServerType) {
    // The default server type (2): opaque bar with its handle; no rating logo outside "varnea".
    EXPECT_EQ(bar()->minValue(), 0);
    EXPECT_EQ(bar()->maxValue(), 1);
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(screen->slider_bg()->color(), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(screen->slider_fill()->color(), engine::Color(1, 1, 1, 1));
    EXPECT_TRUE(screen->slider_handle()->activeSelf());
    EXPECT_FALSE(screen->logo18()->activeSelf());

    // Set before the scene is loaded again, so that the new screen already starts with this type.
    Provider::SetServerType(GameSceneManager::kHiddenDetailsServerType);
    ASSERT_NE(LoadGameScene(), nullptr);
    RunFrames(1);
    // The second load made a new component; the pointer from SetUp belongs to the earlier one.
    screen = gameSceneManager();
    EXPECT_EQ(screen->slider_bg()->color(), engine::Color(1, 1, 1, 0));
    EXPECT_EQ(screen->slider_fill()->color(), engine::Color(1, 1, 1, 0));
    EXPECT_FALSE(screen->slider_handle()->activeSelf());
    EXPECT_FALSE(screen->logo18()->activeSelf());
}

TEST_F(GameSceneManagerTest, OnProgressFollowsItsRules) {
    struct Case {
        const char* name;
        int serverType;
        float barBefore;
        float max;
        float value;
        // Below 0 leaves the choice to the rules: a lower value or zero jumps, an equal or higher
        // one animates. Exactly 0 makes even a higher value jump.
        float time;
        float barAfter;    // right after the call
        std::string label; // right after the call
        bool animates;
    };
    // The percentage depends on the path. With maximum 4 and value 2, time 0 gives 2 / 4 = 50.0%,
    // while a plain jump down from 3 gives 2 * 100 = 200.0%. For rounding, 0.0025 is 0.25% and
    // becomes 0.3%, and 0.9995 is 99.95% and becomes 100.0%.
    const Case cases[] = {
        {"zero jumps", 2, 0.4f, 1, 0, -1, 0, "A    0.0%", false},
        {"negative counts as zero", 2, 0.4f, 1, -3, -1, 0, "A    0.0%", false},
        {"lower jumps back", 2, 0.6f, 1, 0.25f, -1, 0.25f, "A    25.0%", false},
        {"lower jumps back with time 0", 2, 0.6f, 1, 0.25f, 0, 0.25f, "A    25.0%", false},
        {"higher animates", 2, 0.2f, 1, 0.8f, -1, 0.2f, "before", true},
        {"equal animates", 2, 0.5f, 1, 0.5f, 2, 0.5f, "before", true},
        {"time 0 jumps up", 2, 0.2f, 1, 0.8f, 0, 0.8f, "A    80.0%", false},
        {"time 0 over a larger maximum", 2, 1, 4, 2, 0, 2, "A    50.0%", false},
        {"a jump ignores the maximum", 2, 3, 4, 2, -1, 2, "A    200.0%", false},
        {"rounding half away from zero", 2, 0, 1, 0.0025f, 0, 0.0025f, "A    0.3%", false},
        {"seven digits first, then one decimal", 2, 0, 1, 0.9995f, 0, 0.9995f, "A    100.0%", false},
        {"server type 1 shows the text only", 1, 0.4f, 1, 0.9f, 0, 0.4f, "A", false},
        {"server type 1 with zero", 1, 0.4f, 1, 0, -1, 0.4f, "A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Provider::SetServerType(c.serverType);
        // The maximum goes first, so that a starting value such as 3 already lies inside the range
        // 0 to 4 when it is set.
        screen->SetProgress(c.max);
        bar()->SetValue(c.barBefore);
        // A marker: a label that still reads "before" proves that an animating call wrote no text
        // of its own right away.
        screen->labelProgress()->SetText("before");
        screen->OnProgress("A", c.value, c.time);
        EXPECT_FLOAT_EQ(bar()->value(), c.barAfter);
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(screen->IsAnimating(), c.animates);
        // All cases share one screen, so a tween left running would move the bar during the next
        // case.
        tween::KillAll();
    }
}

TEST_F(GameSceneManagerTest, AnAnimationMovesTheBarAndTheLabelThenEndsOnTheValue) {
    screen->OnProgress("Loading", 0.6f, GameSceneManager::kDefaultTime);
    EXPECT_EQ(screen->saveText(), "Loading");
    RunFrames(3);
    // Three frames in, the bar must be strictly between its start and its goal, which a jump would
    // fail.
    const float moving = bar()->value();
    EXPECT_GT(moving, 0);
    EXPECT_LT(moving, 0.6f);
    // The label follows the bar one update behind the tween's step.
    EXPECT_EQ(label().rfind("Loading    ", 0), 0u) << label();
    // The cast drops a part of a frame; the two extra frames make up for that and for the label's
    // lag of one update.
    const int frames = static_cast<int>(GameSceneManager::kTweenSeconds / kFrameSeconds) + 2;
    RunFrames(frames);
    EXPECT_FLOAT_EQ(bar()->value(), 0.6f);
    EXPECT_EQ(label(), "Loading    60.0%");
    // The saved text is dropped once the animation ends, so later updates have nothing to redraw
    // and the final label stays.
    EXPECT_EQ(screen->saveText(), "");
    RunFrames(3);
    EXPECT_EQ(label(), "Loading    60.0%");
}

TEST_F(GameSceneManagerTest, AJumpLabelStaysDrawn) {
    // Written between frames.
    screen->OnProgress("Jumped", 0, -1);
    RunFrames(3);
    EXPECT_EQ(label(), "Jumped    0.0%");

    // Written at the end of a frame, as the host's stages write it.
    AtEndOfFrame([this] { screen->OnProgress("At end", 0, -1); });
    // One frame is enough, because the action runs at the end of this same frame; the two frames
    // after it show that no update wipes the text.
    RunFrames(1);
    EXPECT_EQ(label(), "At end    0.0%");
    RunFrames(2);
    EXPECT_EQ(label(), "At end    0.0%");

    // A jump during an animation stops it: the bar does not creep back up, the label stays.
    screen->OnProgress("", 0.9f, -1);
    RunFrames(2);
    // 0.01 is below where the bar has got to after two frames, so this counts as a jump down
    // although the time is -1.
    screen->OnProgress("Back", 0.01f, -1);
    EXPECT_FALSE(screen->IsAnimating());
    // Long enough for the stopped tween to have reached 0.9 if it were still alive.
    RunFrames(40);
    EXPECT_EQ(label(), "Back    1.0%");
    EXPECT_FLOAT_EQ(bar()->value(), 0.01f);
}

TEST_F(GameSceneManagerTest, AnAnimationWithAnEmptyTextShowsAnEmptyLabelWhileItMoves) {
    screen->OnProgress("", 0.5f, -1);
    RunFrames(2);
    EXPECT_EQ(label(), "");
    RunFrames(40);
    // The closing label is built as always, from the empty text, four spaces and the percentage,
    // so only the moving phase is blank.
    EXPECT_EQ(label(), "    50.0%");
}

TEST_F(GameSceneManagerTest, ServerTypeOneLeavesTheLabelToOnProgress) {
    // The screen has already started with the default type, so this also shows that OnProgress
    // asks for the type at each call.
    Provider::SetServerType(GameSceneManager::kHiddenDetailsServerType);
    screen->OnProgress("Only text", 0.5f, -1);
    RunFrames(40);
    EXPECT_EQ(label(), "Only text");
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(GameSceneManagerTest, ShowsAndHidesItsParts) {
    screen->OnProgressActive(false);
    EXPECT_FALSE(bar()->gameObject()->activeSelf());
    screen->OnProgressActive(true);
    EXPECT_TRUE(bar()->gameObject()->activeSelf());
    screen->OnSetActive(false);
    EXPECT_FALSE(screen->loadingUI()->activeSelf());
    screen->OnSetActive(true);
    EXPECT_TRUE(screen->loadingUI()->activeSelf());
    // Changes the upper end of the range, not the bar's value.
    screen->SetProgress(5);
    EXPECT_EQ(bar()->maxValue(), 5);
}

TEST_F(GameSceneManagerTest, DoStartShowsTheVersionsAndStartsTheHost) {
    engine::Application::SetVersion("1.2.3");
    // Has to exist before DoStart, which sets off the building of the Lua state that runs it.
    WriteScript("Init.lua", "function Start() started = true end");
    screen->DoStart();
    EXPECT_TRUE(Logged(engine::LogType::Log, "--------------------GameSceneManager Init"));
    // No package is installed in this test, and the second line ends without a version.
    EXPECT_EQ(screen->version()->text(), "游戏版本: 1.2.3\n资源版本: ");
    EXPECT_TRUE(bar()->gameObject()->activeSelf());
    EXPECT_EQ(label(), GlobalDefine::CSText()[15] + "    0.0%");
    EXPECT_TRUE(RunUntilStarted());
}

// ---- the soft restart ------------------------------------------------------------------------------

class RestartTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // A data folder of its own: a bare "Init" to go back to, beside the demo's "Game" and dialog.
        dataFolder.Write("Scenes/Init.scene.json", R"({ "objects": [ { "name": "InitMarker" } ] })");
        // Relies on the write above having made the "Scenes" folder: copying onto an existing
        // folder puts the file inside it, while without the folder the copy itself would be named
        // "Scenes".
        std::filesystem::copy(DemoDataFolder() / "Scenes" / "Game.scene.json", dataFolder.path() / "Scenes");
        SetDataFolder(dataFolder.str());
        // The restart loads its scene from this list, unlike LoadGameScene, which hands over
        // parsed JSON.
        engine::SceneManager::SetBuildScenes({"Scenes/Init.scene.json", "Scenes/Game.scene.json"});
    }
    // Filled by the functions hung on the restart's steps, one entry per step in the order they
    // run.
    std::vector<std::string> steps;
    test_support::TempFolder dataFolder;
};

TEST_F(RestartTest, TearsTheGameDownInOrderAndLoadsTheStartScene) {
    WriteScript("Init.lua", std::string(kRecordingGlobals));
    StartGame();
    ASSERT_TRUE(RunUntilStarted());
    engine::GameObject* uiRoot = engine::GameObject::Create("UIRoot");
    // Kept across scene loads, so if it is gone later, the restart itself destroyed it and not the
    // change of scene.
    engine::Object::DontDestroyOnLoad(uiRoot);
    // A Ref compares equal to null once its object is destroyed, which a raw pointer could not
    // tell.
    engine::Ref<engine::GameObject> uiRootRef(uiRoot);
    engine::Ref<engine::GameObject> gameEnter(engine::GameObject::Find("GameEnter"));
    GameSceneManager* screen = gameSceneManager();
    // An animation is running with its text, as during the staged build.
    screen->OnProgress(GlobalDefine::CSText()[15], 0.8f, -1);
    RunFrames(1);

    // Notes what was already gone when a step ran, for example "pool lua-gone running". A null
    // state and a disposed one both count as gone; the shutdown is recognised by its log line.
    auto recordState = [this](const std::string& step) {
        luabind::LuaState* state = LuaCaller::Instance().luaState();
        const bool luaGone = state == nullptr || state->IsDisposed();
        const bool shutDown = Logged(engine::LogType::Log, "Shutdown VovavAzurav (None)...");
        steps.push_back(step + (luaGone ? " lua-gone" : " lua-alive") + (shutDown ? " shut-down" : " running"));
    };
    // These functions refer to locals of the test, so the restart has to be over before the test
    // returns; the fixture's Reset clears them afterwards.
    RestartSeams::DisposeGameSession = [&] { recordState("session"); };
    RestartSeams::DisposePoolManager = [&] { recordState("pool"); };
    RestartSeams::ForceUnloadAllAssets = [&] { recordState("assets"); };

    screen->ReStart();
    EXPECT_TRUE(steps.empty()) << "the restart did not wait for the end of the frame";
    // The call itself leaves the running animation alone; that is dealt with at the end of the
    // frame.
    EXPECT_TRUE(screen->IsAnimating());

    RunFrames(1);
    // End of that frame: the loading screen with text 3, the bar hidden; nothing torn down yet.
    const std::string restartLabel = GlobalDefine::CSText()[GameSceneManager::kRestartText] + "    0.0%";
    EXPECT_EQ(screen->labelProgress()->text(), restartLabel);
    EXPECT_FALSE(screen->sliderProgress()->gameObject()->activeSelf());
    EXPECT_TRUE(screen->loadingUI()->activeSelf());
    EXPECT_TRUE(steps.empty());
    // Index 2 is "_G.Update": the scripts keep running for one more frame, behind the restart
    // label.
    EXPECT_TRUE(LuaCaller::Instance().IsBound(2));

    RunFrames(1);
    // The Lua state is closed before the first step, and the shutdown line is logged only after
    // the last.
    EXPECT_EQ(steps, (std::vector<std::string>{"session lua-gone running", "pool lua-gone running",
                                               "assets lua-gone running"}));
    EXPECT_TRUE(Logged(engine::LogType::Log, "Shutdown VovavAzurav (None)..."));
    EXPECT_EQ(uiRootRef, nullptr);
    EXPECT_EQ(gameEnter, nullptr);
    EXPECT_EQ(Provider::ScriptRoot(), nullptr);
    EXPECT_FALSE(luabind::LuaFileUtils::HasInstance());

    RunFrames(2);
    ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Init");
    EXPECT_NE(engine::GameObject::Find("InitMarker"), nullptr);
    EXPECT_TRUE(Messages(engine::LogType::Exception).empty());
}

TEST_F(RestartTest, TheRestartLabelIsNotOverwrittenByAStaleAnimationText) {
    StartGame();
    GameSceneManager* screen = gameSceneManager();
    screen->OnProgress(GlobalDefine::CSText()[15], 0.9f, -1);
    RunFrames(2);
    screen->ReStart();
    RunFrames(1);
    const std::string restartLabel = GlobalDefine::CSText()[GameSceneManager::kRestartText] + "    0.0%";
    EXPECT_EQ(screen->labelProgress()->text(), restartLabel);
    // With no saved text left, the old animation has nothing to write over the restart label.
    EXPECT_EQ(screen->saveText(), "");
    // The next frame's update, before the teardown, keeps it.
    const engine::EventHandle hook = engine::Player::AddStageHook(engine::FrameStage::LateUpdate, [&] {
        // The screen is looked up anew in the hook, since the teardown may already have removed
        // it.
        if (GameSceneManager* live = gameSceneManager()) EXPECT_EQ(live->labelProgress()->text(), restartLabel);
    });
    RunFrames(1);
    // The hook refers to a local string, so it must not outlive the test.
    engine::Player::RemoveStageHook(engine::FrameStage::LateUpdate, hook);
}

TEST_F(RestartTest, TheRealStepsDisposeTheGameObjectPool) {
    // No step is replaced here, so the restart runs its own disposal code.
    StartGame();
    RunFrames(1);
    engine::GameObject* prefab = engine::GameObject::Create("Bullet");
    ASSERT_TRUE(PoolManager::Instance().InitPool("Bullet", prefab, 2, PoolInflationType::INCREMENT, false));
    engine::Ref<engine::GameObject> poolRoot(PoolManager::Instance().Root());
    gameSceneManager()->ReStart();
    // One frame for the label, one for the teardown and two for the scene change, as in the
    // ordered test.
    RunFrames(4);
    EXPECT_FALSE(PoolManager::HasInstance());
    EXPECT_EQ(poolRoot, nullptr);
    EXPECT_TRUE(Messages(engine::LogType::Exception).empty());
}

TEST_F(RestartTest, AFailingStepEndsTheRestartAndIsLogged) {
    StartGame();
    RunFrames(1);
    // Throws in the second step, so a step on either side can show what still ran.
    RestartSeams::DisposePoolManager = [] { throw std::runtime_error("pool dispose failed"); };
    bool assetsUnloaded = false;
    RestartSeams::ForceUnloadAllAssets = [&] { assetsUnloaded = true; };
    gameSceneManager()->ReStart();
    RunFrames(4);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "pool dispose failed"));
    EXPECT_FALSE(assetsUnloaded);
    // The failure comes before the host's objects are destroyed and the scene is changed, so both
    // are still in place.
    EXPECT_NE(engine::GameObject::Find("GameEnter"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "Game");
}

} // namespace
} // namespace host_test
