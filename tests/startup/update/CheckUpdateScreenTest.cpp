/*
 * Drives the update screen as the demo scene wires it: the object is loaded from scene JSON,
 * frames pass so that it wakes and starts, then events or direct OnProgress calls reach it and the
 * label, slider and images are read back. The server type decides how much is shown; it shapes the
 * screen when it comes up and is consulted again for each message, so tests set it before the step
 * that reads it. The later tests deal with endings: a destroyed screen, a scene replaced under an
 * open dialog, and references that cannot be resolved.
 */
#include "startup/update/CheckUpdateScreen.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/event/GameEvent.h"
#include "tests/startup/update/UpdateFixture.h"

namespace update_test {
namespace {

using engine::Color;
using engine::GameObject;
using engine::LogType;
using VovavAzurav::GameEvent;

// The demo's own update screen object, so the scene's wiring is what is tested.
nlohmann::json DemoScreen() { return DemoInitObject("UpdateCanvas"); }

class CheckUpdateScreenTest : public UpdateFixture {
protected:
    // Loads the demo's update screen into a scene "Init"; it has woken, and started after `frames` frames.
    CheckUpdateScreen* LoadScreen(int frames = 1) {
        // Settings that the screen reads while coming up, such as the server type, must be in
        // place before this call. A failed load gives null, which the callers assert on before
        // using the screen.
        engine::Scene* scene = LoadScene(SceneJson(nlohmann::json::array({DemoScreen()})), "Init");
        if (scene == nullptr) return nullptr;
        // With 0 frames the screen is awake but not started, so it has not subscribed to its
        // events yet and Send would not reach it.
        RunFrames(frames);
        GameObject* canvas = GameObject::Find("UpdateCanvas");
        return canvas != nullptr ? canvas->GetComponent<CheckUpdateScreen>() : nullptr;
    }
    static void Send(const std::string& text, float progress) {
        // The argument types are part of the match: the handler is bound for a std::string and a
        // float, so progress must stay a float on its way here.
        GameEvent::Send(CheckUpdateScreen::kSetMessageEvent, text, progress);
    }
    // Channels are compared exactly, without a tolerance, because the expected values are plain 0
    // and 1.
    static void ExpectColor(const engine::Image* image, Color expected) {
        const Color c = image->color();
        EXPECT_EQ(c.r, expected.r);
        EXPECT_EQ(c.g, expected.g);
        EXPECT_EQ(c.b, expected.b);
        EXPECT_EQ(c.a, expected.a);
    }
};

TEST_F(CheckUpdateScreenTest, TheDemoSceneWiresEveryReferenceAndWakesToAnEmptyOpaqueBar) {
    CheckUpdateScreen* screen = LoadScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Logged(LogType::Error, "CheckUpdateScreen"));
    ASSERT_NE(screen->slider(), nullptr);
    ASSERT_NE(screen->label_progress(), nullptr);
    ASSERT_NE(screen->slider_bg(), nullptr);
    ASSERT_NE(screen->slider_fill(), nullptr);
    ASSERT_NE(screen->slider_handle(), nullptr);
    ASSERT_NE(screen->logo18(), nullptr);
    ASSERT_NE(screen->_bg(), nullptr);
    ASSERT_NE(screen->version(), nullptr);
    // Both are images, so wiring the two names to the same object would pass the null checks; only
    // this comparison notices it.
    EXPECT_NE(screen->slider_bg(), screen->slider_fill());

    // With a range of 0 to 1 the slider takes a progress fraction as it is, without scaling.
    EXPECT_EQ(screen->slider()->minValue(), 0);
    EXPECT_EQ(screen->slider()->maxValue(), 1);
    EXPECT_EQ(screen->slider()->value(), 0);
    EXPECT_EQ(screen->label_progress()->text(), ""); // the first message is emptied at once
    EXPECT_TRUE(screen->version()->gameObject()->activeSelf());
    EXPECT_TRUE(screen->slider_handle()->activeSelf());
    EXPECT_FALSE(screen->logo18()->activeSelf()); // only the "varnea" edition shows it
    // The build's 255 channels come out as opaque white once the toolkit clamps them.
    ExpectColor(screen->slider_bg(), Color{1, 1, 1, 1});
    ExpectColor(screen->slider_fill(), Color{1, 1, 1, 1});
}

TEST_F(CheckUpdateScreenTest, MessagesShowThePercentWithOneDecimal) {
    CheckUpdateScreen* screen = LoadScreen();
    ASSERT_NE(screen, nullptr);
    struct Case {
        float progress;
        const char* label;
        float bar;
    };
    // The label is the text, four spaces and progress * 100 with one decimal. 0.0625 is exact in
    // binary, so 6.25 is a true midpoint, and rounding half to even would print 6.2 instead of
    // 6.3. Negative progress is shown as zero on both the label and the bar.
    const Case cases[] = {
        {0.5f, "资源检查中...    50.0%", 0.5f},      {-1.0f, "资源检查中...    0.0%", 0.0f}, // "no progress yet"
        {0.0f, "资源检查中...    0.0%", 0.0f},       {1.0f, "资源检查中...    100.0%", 1.0f},
        {0.0625f, "资源检查中...    6.3%", 0.0625f}, // 6.25: a midpoint rounds away from zero
        {0.123f, "资源检查中...    12.3%", 0.123f},
    };
    for (const Case& c : cases) {
        Send("资源检查中...", c.progress);
        EXPECT_EQ(screen->label_progress()->text(), c.label) << c.progress;
        EXPECT_FLOAT_EQ(screen->slider()->value(), c.bar) << c.progress;
    }
}

TEST_F(CheckUpdateScreenTest, OnlyAFloatProgressReachesTheScreen) {
    CheckUpdateScreen* screen = LoadScreen();
    ASSERT_NE(screen, nullptr);
    // 0.5 is a double and 1 an int. Neither is converted to float, so the handler is not called
    // and the label and bar keep their starting state. A sender that forgets the f suffix gets no
    // update.
    GameEvent::Send(CheckUpdateScreen::kSetMessageEvent, std::string("t"), 0.5);
    GameEvent::Send(CheckUpdateScreen::kSetMessageEvent, std::string("t"), 1);
    EXPECT_EQ(screen->label_progress()->text(), "");
    EXPECT_EQ(screen->slider()->value(), 0);
}

TEST_F(CheckUpdateScreenTest, ServerTypeOneShowsTheTextAloneOnATransparentBarWithoutHandle) {
    // Set before loading, because the handle, the version label and the bar colours are checked
    // without any message having been sent.
    Provider::SetServerType(CheckUpdateScreen::kHiddenDetailsServerType);
    CheckUpdateScreen* screen = LoadScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->logo18()->activeSelf());
    EXPECT_FALSE(screen->version()->gameObject()->activeSelf());
    EXPECT_FALSE(screen->slider_handle()->activeSelf());
    ExpectColor(screen->slider_bg(), Color{1, 1, 1, 0});
    ExpectColor(screen->slider_fill(), Color{1, 1, 1, 0});

    Send("资源检查中...", 0.5f);
    // Only the percent text is dropped; the slider still follows the progress, though its images
    // are transparent.
    EXPECT_EQ(screen->label_progress()->text(), "资源检查中...");
    EXPECT_FLOAT_EQ(screen->slider()->value(), 0.5f);
}

TEST_F(CheckUpdateScreenTest, TheServerTypeIsReadAnewForEveryMessage) {
    CheckUpdateScreen* screen = LoadScreen();
    ASSERT_NE(screen, nullptr);
    // The screen is already up with the default type, so a value remembered from the start would
    // still append the percent to "a". Switching back then has to bring the percent back for "b".
    Provider::SetServerType(CheckUpdateScreen::kHiddenDetailsServerType);
    Send("a", 0.5f);
    EXPECT_EQ(screen->label_progress()->text(), "a");
    Provider::SetServerType(Provider::kDefaultServerType);
    Send("b", 0.5f);
    EXPECT_EQ(screen->label_progress()->text(), "b    50.0%");
}

TEST_F(CheckUpdateScreenTest, TheVersionEventShowsBothVersions) {
    engine::Application::SetVersion("1.2.3");
    CheckUpdateScreen* screen = LoadScreen();
    ASSERT_NE(screen, nullptr);
    GameEvent::Send(CheckUpdateScreen::kVersionEvent);
    // The second line is compared with whatever the seam returns, so this pins the layout and the
    // application version, not a particular package version.
    EXPECT_EQ(screen->version()->text(), "游戏版本: 1.2.3\n资源版本: " + CheckUpdateScreen::PackageVersionSeam());
}

TEST_F(CheckUpdateScreenTest, ByteProgressNeverPutsNaNOnTheScreen) {
    CheckUpdateScreen* screen = LoadScreen();
    ASSERT_NE(screen, nullptr);
    // The fraction comes from the file counts, and the bytes only supply the text. The last row
    // shows it: 50 of 100 bytes would be 50%, yet a total count of 0 gives 0.0%.
    struct Case {
        int totalCount, curCount;
        long totalBytes, curBytes;
        const char* label;
        float bar;
        // The logged count line ends in the integer quotient of the counts: 1/4 gives 0, 2/2 gives
        // 1, and a zero total gives 0 instead of a division by zero.
        const char* countLine;
    };
    const Case cases[] = {
        {4, 1, 2048, 512, "512 B/2 KB    25.0%", 0.25f, "1/4 ||| 0"},
        {2, 2, 1048576, 1048576, "1 MB/1 MB    100.0%", 1.0f, "2/2 ||| 1"},
        {0, 0, 0, 0, "0 B/0 B    0.0%", 0.0f, "0/0 ||| 0"},
        {0, 3, 100, 50, "50 B/100 B    0.0%", 0.0f, "3/0 ||| 0"},
    };
    for (const Case& c : cases) {
        // The check below compares the complete list of errors, so entries left from the previous
        // row would break it.
        ClearLogs();
        screen->OnProgress(c.totalCount, c.curCount, c.totalBytes, c.curBytes);
        EXPECT_EQ(screen->label_progress()->text(), c.label);
        EXPECT_FALSE(std::isnan(screen->slider()->value()));
        EXPECT_FLOAT_EQ(screen->slider()->value(), c.bar);
        // Each call logs exactly two lines at error level, the counts first and then the raw
        // bytes, unformatted.
        EXPECT_EQ(Messages(LogType::Error), (std::vector<std::string>{c.countLine, std::to_string(c.curBytes) + "/" +
                                                                                       std::to_string(c.totalBytes)}));
    }
}

TEST_F(CheckUpdateScreenTest, ADestroyedScreenHearsNoMoreMessages) {
    CheckUpdateScreen* screen = LoadScreen();
    ASSERT_NE(screen, nullptr);
    engine::Ref<engine::Text> label(screen->label_progress());
    engine::Object::Destroy(screen->gameObject());
    RunFrames(1);
    // The Ref turns null once its object is gone, which proves that the destruction was carried
    // out during the frame; the raw screen pointer could not show it.
    ASSERT_EQ(label, nullptr);
    // The old address serves only as the handlers' identity here; it is never dereferenced.
    using VovavAzurav::EventHandler;
    using VovavAzurav::RuntimeId;
    // False means that no such handler was registered any more. True would mean that the screen
    // had left its subscription behind when it was destroyed.
    EXPECT_FALSE(GameEvent::TryRemoveEventListener(RuntimeId::ToRuntimeId(CheckUpdateScreen::kSetMessageEvent),
                                                   EventHandler::Bind(screen, &CheckUpdateScreen::Update_SetMessage)));
    EXPECT_FALSE(GameEvent::TryRemoveEventListener(RuntimeId::ToRuntimeId(CheckUpdateScreen::kVersionEvent),
                                                   EventHandler::Bind(screen, &CheckUpdateScreen::Update_Version)));
    Send("after", 0.5f); // a handler left behind would reach freed memory
    GameEvent::Send(CheckUpdateScreen::kVersionEvent);

    // A screen destroyed before it ever started subscribed to nothing and removes nothing.
    CheckUpdateScreen* unstarted = LoadScreen(0);
    ASSERT_NE(unstarted, nullptr);
    engine::Object::DestroyImmediate(unstarted->gameObject());
    RunFrames(1);
    EXPECT_FALSE(Logged(LogType::Exception, ""));

    // A fresh screen subscribes again without a repeated-handler complaint.
    CheckUpdateScreen* again = LoadScreen();
    ASSERT_NE(again, nullptr);
    Send("again", 0.5f);
    EXPECT_EQ(again->label_progress()->text(), "again    50.0%");
}

TEST_F(CheckUpdateScreenTest, ADialogStillOpenWhenGameReplacesInitIsHiddenUnanswered) {
    ASSERT_NE(LoadScreen(), nullptr);
    int calls = 0;
    MessageBox* box = MessageBox::Show(
        "UpdateManifest", "x", [&](bool) { ++calls; }, "重试", "退出");
    ASSERT_TRUE(box->Visible());

    // The new scene holds only ScriptRoot, so the update canvas goes away with "Init" while the
    // dialog is still waiting for an answer.
    ASSERT_NE(LoadScene(SceneJson(nlohmann::json::array({{{"name", "ScriptRoot"}}})), "Game"), nullptr);
    RunFrames(2);
    EXPECT_EQ(GameObject::Find("UpdateCanvas"), nullptr);
    ASSERT_NE(box->gameObject(), nullptr); // kept across the load
    EXPECT_FALSE(box->Visible());
    EXPECT_FALSE(box->gameObject()->activeSelf());
    // Being on the hidden list is what makes the box available to the next Show.
    EXPECT_EQ(MessageBox::Hidden(), std::vector<MessageBox*>{box});
    // Hiding is not an answer: the callback must run neither with true nor with false, or a step
    // of the replaced scene would go on.
    EXPECT_EQ(calls, 0);

    // In "Game" the next failure reuses it, with only the new callback.
    int gameCalls = 0;
    // The same pointer comes back, so Show has to replace the old callback along with the texts.
    // The click below then counts once in gameCalls and leaves calls at 0.
    EXPECT_EQ(MessageBox::Show(
                  "", "连接服务器失败,请重试", [&](bool) { ++gameCalls; }, "重试", "退出"),
              box);
    ClickOk(box);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(gameCalls, 1);
}

TEST_F(CheckUpdateScreenTest, AReferencePathThatFindsNothingIsLoggedAndLeftUnset) {
    // Two different failures are set up: "NoSuchChild" matches no object, while "Label" exists but
    // carries an Image where a Text is wanted. Each has its own log message.
    nlohmann::json screen = {
        {"name", "Screen"},
        {"components",
         {{{"type", "CheckUpdateScreen"},
           {"settings", {{"slider", "NoSuchChild"}, {"label_progress", "Label"}, {"version", "Label"}}}}}},
        {"children", {{{"name", "Label"}, {"components", {{{"type", "engine.Image"}}}}}}}};
    ASSERT_NE(LoadScene(SceneJson(nlohmann::json::array({screen})), "Init"), nullptr);
    RunFrames(1);
    // A bad reference does not stop the load: the component is still there, with null in the
    // fields concerned, so its handlers have to check each one before use.
    auto* component = GameObject::Find("Screen")->GetComponent<CheckUpdateScreen>();
    EXPECT_EQ(component->slider(), nullptr);
    EXPECT_EQ(component->label_progress(), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "'slider' names no object at 'NoSuchChild'"));
    EXPECT_TRUE(Logged(LogType::Error, "'label_progress' at 'Label' has no engine.Text"));
    Send("t", 0.5f); // nothing to show it on, and no crash
    GameEvent::Send(CheckUpdateScreen::kVersionEvent);
}

} // namespace
} // namespace update_test
