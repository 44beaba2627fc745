/*
 * Checks chat filtering, colour texts, stored preferences, end-of-frame work, screen capture and
 * the soft restart. Word masking is tested directly through MaskWords and again through the shared
 * ToUIExtension, where the editor flag and the global word list decide whether it applies.
 * End-of-frame work needs a coroutine starter first and a frame afterwards, so nothing is expected
 * to happen at the call itself. The restart tests write small scene files and run the player until
 * the expected scene is active.
 */
#include "ui/extension/ToUIExtension.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RawImage.h"
#include "host/Main.h"
#include "host/Provider.h"
#include "host/RestartSeams.h"
#include "packages/tasks/Tasks.h"
#include "startup/config/GlobalDefine.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"
#include "tests/support/TempFolder.h"
#include "ui/extension/detail/ChatText.h"

namespace {

using engine::LogType;
using ui_extension_detail::MaskWords;

// The editor flag lives in Main; tests flip it through a subclass instead of waking a Main.
struct EditorFlag : Main {
    static void Set(bool value) { s_isEditor = value; }
};

class ToUIExtensionTest : public test_support::PlayerFixture {
protected:
    // The word list, the editor flag, the scheduler and the provider outlive a single test, so
    // they are put back here. The flag returns to true, the value the filter test relies on at its
    // start.
    void TearDown() override {
        GlobalDefine::sensitiveList().clear();
        EditorFlag::Set(true);
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
        Provider::ResetForTests();
    }
    // Called by the tests that need it rather than by SetUp, so that the behaviour without a
    // starter can be checked too.
    void UseStarter() {
        starter = engine::GameObject::Create("ScriptRoot")->AddComponent<test_support::ProbeBehaviour>();
        Provider::SetCoroutineStarter(starter);
    }
    // This is the shared instance, not a new one for each test.
    ToUIExtension& ext = *ToUIExtension::Shared();
    engine::Behaviour* starter = nullptr;
};

// ---- chat words ------------------------------------------------------------------------------------------------

TEST(ChatWordMask, StandaloneEditionMasksOnlyAFirstOccurrenceThatStandsAlone) {
    struct Case {
        const char* msg;
        const char* expected;
    };
    // Only the first occurrence is tested for standing alone, but its result decides for all of
    // them. In "ab abx" the first ab is free on both sides, so the one inside abx is masked too.
    // In "xab ab" the first follows an x, so even the free one at the end stays.
    const Case cases[] = {
        {"ab cd", "** cd"},
        {"cd ab", "cd **"},
        {"cd ab ef", "cd ** ef"},
        {"ab", "**"},
        {"xab cd", "xab cd"},
        {"ab abx", "** **x"},
        {"xab ab", "xab ab"},
        {"abx", "abx"},
        {"cd\tab", "cd\t**"},
        {"cd\xE3\x80\x80"
         "ab",
         "cd\xE3\x80\x80**"}, // a full-width space counts
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaskWords(c.msg, "*", {"ab"}, true), c.expected) << c.msg;
    }
}

// The mark is repeated once for each unit of the word, so "ab" with "<>" gives four characters. In
// the last case "ab" turns "abc" into "**c", which is exactly the second word and becomes three
// marks.
TEST(ChatWordMask, OtherEditionsMaskEveryOccurrence) {
    EXPECT_EQ(MaskWords("xab", "*", {"ab"}, false), "x**");
    EXPECT_EQ(MaskWords("ab ab", "#", {"ab"}, false), "## ##");
    EXPECT_EQ(MaskWords("abc", "", {"b"}, false), "ac"); // an empty mark deletes
    EXPECT_EQ(MaskWords("ab", "<>", {"ab"}, false), "<><>");
    // Words are counted in UTF-16 units: a Chinese word of two characters gets two marks.
    EXPECT_EQ(MaskWords("你好坏蛋", "*", {"坏蛋"}, false), "你好**");
    EXPECT_EQ(MaskWords("坏蛋 走开", "*", {"坏蛋"}, true), "** 走开");
    // List order: an earlier word's mask is what later words see.
    EXPECT_EQ(MaskWords("abc", "*", {"ab", "**c"}, false), "***");
}

// The spelling rule applies with an empty word list, in either edition and whatever the mark. In
// the last case "a b" first becomes "*** b"; b still stands alone in that longer text, so it is
// masked as well.
TEST(ChatWordMask, TheSpellingRuleAndEmptyWords) {
    EXPECT_EQ(MaskWords("sp*ite", "*", {}, true), "sprite");
    EXPECT_EQ(MaskWords("sp*ite", "#", {}, false), "sprite");
    EXPECT_EQ(MaskWords("hello", "*", {}, false), "hello");
    // An empty word in the list matches nothing rather than everything.
    EXPECT_EQ(MaskWords("hello", "*", {"", "ll"}, false), "he**o");
    // A longer mark lengthens the message; later standalone tests read the current message only.
    EXPECT_EQ(MaskWords("a b", "***", {"a", "b"}, true), "*** ***");
}

TEST_F(ToUIExtensionTest, FilterChatWordUsesTheListOutsideTheEditorOnly) {
    // The words are the mapped values; the numbers are just their keys.
    GlobalDefine::sensitiveList() = {{1, "ab"}, {2, "cd"}};
    EXPECT_EQ(ext.FilterChatWord("ab cd sp*ite", std::nullopt), "ab cd sp*ite"); // editor: untouched
    EditorFlag::Set(false);
    // This build's edition masks every occurrence.
    EXPECT_EQ(ext.FilterChatWord("xab cd sp*ite", std::nullopt), "x** ** sprite");
    // An empty mark is not the same as none: without a mark the filter uses "*", while an empty
    // one deletes the word.
    EXPECT_EQ(ext.FilterChatWord("xab", std::string("")), "x");
    // The check finds a word anywhere in the text, even inside another, but its letters must be
    // adjacent: "a b c d" contains neither ab nor cd.
    EXPECT_TRUE(ext.CheckChatWord("xxcdxx"));
    EXPECT_FALSE(ext.CheckChatWord("a b c d"));
    // An empty word is contained in every text, so it has to be skipped or every message would be
    // reported.
    GlobalDefine::sensitiveList() = {{1, ""}};
    EXPECT_FALSE(ext.CheckChatWord("anything"));
    GlobalDefine::sensitiveList().clear();
    EXPECT_FALSE(ext.CheckChatWord("anything"));
}

// ---- links ---------------------------------------------------------------------------------------------------------

TEST_F(ToUIExtensionTest, FilterChatHrefRemovesLinkTagsOnlyWhenOneMatches) {
    struct Case {
        const char* msg;
        const char* expected;
    };
    // One valid opening tag is enough for all closing tags to go. In the mixed case the tag with a
    // space in its target stays, yet its closing tag is removed because the first link matched.
    // Without a valid opening tag the text comes back unchanged, even with a lone closing tag in
    // it.
    const Case cases[] = {
        {"<link=42>gift</link> now", "gift now"},
        {"<link=a b>x</link>", "<link=a b>x</link>"}, // white space inside the tag: no match at all
        {"<link=>x</link>", "<link=>x</link>"},       // an empty target is no tag
        {"a<link=1>b</link>c<link=2>d</link>", "abcd"},
        {"<link=1>x</link> and <link=a b>y</link>", "x and <link=a b>y"},
        {"<link=1\n>x</link>", "<link=1\n>x</link>"},
        {"plain </link>", "plain </link>"},
        {"<link=礼物>拿</link>", "拿"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ext.FilterChatHref(c.msg), c.expected) << c.msg;
}

// ---- colours ------------------------------------------------------------------------------------------------------

TEST_F(ToUIExtensionTest, ColourTextsParseAndFormat) {
    struct Case {
        const char* text;
        engine::Color color;
    };
    // Short forms double each digit, so the 8 in "#0F08" is 88, or 136. "#FF00" has four digits
    // and is read as red, green, blue and alpha, which makes it a fully transparent yellow. Names
    // ignore case. A missing hash sign, a bad digit, a wrong length or an unknown name gives all
    // zeros, alpha included.
    const Case cases[] = {
        {"#FF0000", {1, 0, 0, 1}}, {"#00ff0080", {0, 1, 0, 128 / 255.0f}},
        {"#F00", {1, 0, 0, 1}},    {"#0F08", {0, 1, 0, 136 / 255.0f}},
        {"red", {1, 0, 0, 1}},     {"White", {1, 1, 1, 1}},
        {"FF0000", {0, 0, 0, 0}},  {"#GG0000", {0, 0, 0, 0}},
        {"#FF00", {1, 1, 0, 0}},   {"#FFFFF", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},        {"nocolour", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::Color parsed = ext.ColorToRGBA(c.text);
        EXPECT_FLOAT_EQ(parsed.r, c.color.r);
        EXPECT_FLOAT_EQ(parsed.g, c.color.g);
        EXPECT_FLOAT_EQ(parsed.b, c.color.b);
        EXPECT_FLOAT_EQ(parsed.a, c.color.a);
    }
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and becomes 128, or 80, and 0.25
    // gives 63.75 and becomes 64, or 40.
    EXPECT_EQ(ext.RGBAToColor({1, 0.5f, 0, 0.25f}), "FF800040");
    EXPECT_EQ(ext.RGBToColor({1, 0.5f, 0, 0.25f}), "FF8000");
    EXPECT_EQ(ext.RGBAToColor({2, -1, 0.0f / 0.0f, 1}), "FF0000FF"); // clamped; NaN as 0
    // Eight digits survive the round trip through floats, but letters come back in upper case.
    EXPECT_EQ(ext.RGBAToColor(ext.ColorToRGBA("#12AbEf34")), "12ABEF34");
}

// ---- preferences --------------------------------------------------------------------------------------------------

TEST_F(ToUIExtensionTest, GetStringFallsBackForMissingAndEmptyTexts) {
    ext.SetString("name", "Mira");
    ext.SetString("empty", "");
    EXPECT_EQ(ext.GetString("name", "none"), "Mira");
    // A stored empty text reads like a missing one, so callers of GetString cannot tell the two
    // apart.
    EXPECT_EQ(ext.GetString("empty", "none"), "none");
    EXPECT_EQ(ext.GetString("missing", "none"), "none");
    // The key reaches PlayerPrefs unchanged, so both ways of reading see the same entry.
    EXPECT_EQ(engine::PlayerPrefs::GetString("name"), "Mira");
}

// ---- end-of-frame routines ---------------------------------------------------------------------------------------

TEST_F(ToUIExtensionTest, EndOfFrameCallbacksRunOnTheCoroutineStarter) {
    EXPECT_THROW(ext.ToWaitEndFrame([] {}), std::invalid_argument); // no starter yet
    UseStarter();
    std::vector<std::string> calls;
    // Both kinds of callback run within the same frame, in the order they were registered.
    ext.ToWaitEndFrame([&] { calls.push_back("wait"); });
    ext.YieldFrame([&] { calls.push_back("yield"); });
    ext.ToWaitEndFrame(nullptr); // an unset action is skipped
    EXPECT_TRUE(calls.empty());
    RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"wait", "yield"}));
    // YieldFrame refuses an unset action at the call, unlike ToWaitEndFrame, which accepts it and
    // does nothing.
    EXPECT_THROW(ext.YieldFrame(nullptr), std::invalid_argument);

    // The routines end with their starter.
    ext.ToWaitEndFrame([&] { calls.push_back("late"); });
    // The callback is still waiting when its starter is destroyed, so it is dropped and the list
    // stays at two entries.
    engine::Object::DestroyImmediate(starter->gameObject());
    RunFrames(1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ToUIExtensionTest, CapScreenToRawImageShowsACaptureAtTheEndOfTheFrame) {
    UseStarter();
    // A known screen size lets the capture be checked by its width and height.
    engine::Screen::SetResolution(320, 200);
    auto* image = engine::GameObject::Create("Photo")->AddComponent<engine::RawImage>();
    // The child starts inactive because the capture is expected to switch it on.
    engine::GameObject* frame = engine::GameObject::Create("Frame", image->transform());
    frame->SetActive(false);
    ext.CapScreenToRawImage(image);
    EXPECT_TRUE(image->texture().empty());
    RunFrames(1);
    ASSERT_NE(ToUIExtension::CapturedTexture(), nullptr);
    EXPECT_EQ(ToUIExtension::CapturedTexture()->width(), 320);
    EXPECT_EQ(ToUIExtension::CapturedTexture()->height(), 200);
    // The image refers to the capture by name, while the texture itself is held by ToUIExtension.
    EXPECT_EQ(image->texture(), ToUIExtension::CaptureTextureName);
    EXPECT_TRUE(frame->activeSelf());

    // An image gone before the end of the frame is left alone.
    ext.CapScreenToRawImage(image);
    engine::Object::DestroyImmediate(image->gameObject());
    // The capture was requested while the image existed, so the routine must notice at the end of
    // the frame that it has gone.
    RunFrames(1);
    EXPECT_FALSE(HasFailure());
}

// ---- soft restart -------------------------------------------------------------------------------------------------

TEST_F(ToUIExtensionTest, RestartGameLoadsTheGameSceneThenRunsItsRestart) {
    test_support::TempFolder data;
    data.Write("Scenes/Init.scene.json", SceneJson({{{"name", "InitRoot"}}}).dump());
    // The restart needs a GameSceneManager in the loaded scene to carry on, and this object
    // provides it.
    data.Write("Scenes/Game.scene.json",
               SceneJson({{{"name", "Loading"}, {"components", {{{"type", "GameSceneManager"}}}}}}).dump());
    // The build list below uses paths relative to this folder, so data must stay in scope while
    // scenes are loading.
    SetDataFolder(data.str());
    engine::SceneManager::SetBuildScenes({"Scenes/Init.scene.json", "Scenes/Game.scene.json"});
    std::vector<std::string> steps;
    // The three disposal steps are replaced by recorders, so their order can be compared once the
    // restart is over.
    RestartSeams::DisposeGameSession = [&] { steps.push_back("session"); };
    RestartSeams::DisposePoolManager = [&] { steps.push_back("pool"); };
    RestartSeams::ForceUnloadAllAssets = [&] { steps.push_back("assets"); };
    ext.RestartGame();
    EXPECT_TRUE(steps.empty()); // returns at once
    const bool restarted = player().RunUntil(
        [] {
            auto* active = engine::SceneManager::GetActiveScene();
            return active != nullptr && active->Name() == "Init";
        },
        20);
    // Reset comes before the assertion because a failed ASSERT_TRUE leaves the test at once. The
    // recorders would then stay installed with references to the local steps.
    RestartSeams::Reset();
    ASSERT_TRUE(restarted);
    EXPECT_EQ(steps, (std::vector<std::string>{"session", "pool", "assets"}));
}

TEST_F(ToUIExtensionTest, RestartGameLoadsTheGameSceneFirst) {
    ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
    // Starting from another scene makes the later switch to Game proof that RestartGame loaded it.
    EXPECT_NE(engine::SceneManager::GetActiveScene()->Name(), "Game");
    test_support::TempFolder data;
    data.Write("Scenes/Game.scene.json", SceneJson({{{"name", "GameRoot"}}}).dump());
    SetDataFolder(data.str());
    // Init is listed but has no file here, since this restart ends before that scene is needed.
    engine::SceneManager::SetBuildScenes({"Scenes/Init.scene.json", "Scenes/Game.scene.json"});
    ext.RestartGame();
    ASSERT_TRUE(player().RunUntil(
        [] {
            auto* active = engine::SceneManager::GetActiveScene();
            return active != nullptr && active->Name() == "Game";
        },
        10));
    // Being active is not the end of the restart: these frames let it go on to look for the
    // manager and log the error.
    RunFrames(2);
    // The scene has no GameSceneManager: the restart stops with the error.
    EXPECT_TRUE(Logged(LogType::Error, "RestartGame: no GameSceneManager in the loaded scenes"));
}

} // namespace
