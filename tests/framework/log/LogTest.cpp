/*
 * Checks the exact text and channel that Log produces, and how Fatal and Assert raise instead of
 * writing. A call goes from Log through the installed helper to the engine's console, where the
 * fixture collects it in lines; tests read that list or subscribe to the log event. One more test
 * covers the nesting counters of TProfiler, which are static and so have to be brought back down
 * by matching calls.
 */
#include "framework/log/Log.h"

#include <gtest/gtest.h>

#include "framework/log/DefaultLogHelper.h"
#include "framework/log/TProfiler.h"
#include "tests/framework/module/FrameworkTestScene.h"

namespace {

using framework_test::FrameworkTestScene;
using VovavAzurav::Log;
using engine::LogType;

class LogTest : public FrameworkTestScene {};

TEST_F(LogTest, EachLevelWritesItsExactLineOnItsChannel) {
    struct Case {
        // This pointer type picks the overload that takes plain text from the ones that format
        // arguments.
        void (*log)(std::string_view);
        LogType channel;
        std::string line;
    };
    const Case cases[] = {
        {&Log::Info, LogType::Log, "<color=gray><b>[INFO] ► </b></color> - <color=gray>x</color>"},
        {&Log::Debug, LogType::Log,
         "<color=gray><b>[Debug] ► </b></color> - <color=#00FF18><color=#888888>x</color></color>"},
        {&Log::Warning, LogType::Warning, "<color=#FF9400><b>[WARNING] ► </b></color> - <color=yellow>x</color>"},
        {&Log::Error, LogType::Error, "<color=red><b>[ERROR] ► </b></color> - <color=red>x</color>"},
    };
    for (const auto& c : cases) {
        lines.clear();
        c.log("x");
        // ASSERT and not EXPECT, because lines[0] is read next and an empty list must stop the
        // test first.
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].type, c.channel) << c.line;
        EXPECT_EQ(lines[0].message, c.line);
    }
}

TEST_F(LogTest, FatalWritesNothingAndRaisesTheExceptionLine) {
    try {
        Log::Fatal("x");
        FAIL() << "Fatal returned";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "<color=red><b>[EXCEPTION] ► </b></color> - <color=red>x</color>");
    }
    // The formatted line travels in the exception only, so whoever catches it decides whether it
    // is shown.
    EXPECT_TRUE(lines.empty());
}

TEST_F(LogTest, FatalInACallbackEndsThatCallbackAsAnExceptionMessage) {
    struct Fataller : engine::Behaviour {
        bool after = false;
        void Update() override {
            Log::Fatal("stop");
            // Not reached: the exception leaves Update at the line above, so after stays false.
            after = true;
        }
    };
    auto* go = engine::GameObject::Create("f");
    auto* f = go->AddComponent<Fataller>();
    // Returns normally because the player catches what a callback throws and logs it on the
    // Exception channel.
    engine::Player::Instance().RunFrames(2);
    EXPECT_FALSE(f->after);
    EXPECT_TRUE(LoggedContaining(LogType::Exception, "<color=red><b>[EXCEPTION] ► </b></color> - <color=red>stop"));
}

TEST_F(LogTest, FormatFormsFormatTheirArguments) {
    Log::Info("{0} and {1}", 7, "seven");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, framework_test::InfoLine("7 and seven"));
}

TEST_F(LogTest, AssertRaisesWithTextAndStackOnlyWhenFalse) {
    Log::Assert(true, "never");
    Log::Assert(true);
    try {
        Log::Assert(false, "y");
        FAIL();
    } catch (const std::runtime_error& e) {
        // The message follows "Assert Failed" with no space, giving "Assert Failedy". Only this
        // beginning is compared, as the stack after the line break varies.
        const std::string prefix = "<color=red><b>[EXCEPTION] ► </b></color> - <color=red>Assert Failedy\n";
        EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix);
    }
    EXPECT_THROW(Log::Assert(false), std::runtime_error);
}

TEST_F(LogTest, WithoutAHelperNothingIsWrittenOrRaised) {
    VovavAzurav::VovavAzuravLog::SetLogHelper(nullptr);
    Log::Info("x");
    Log::Error("{0}", 1);
    // With no helper to raise the exception, Fatal and a failed Assert simply return, so code
    // after them does run.
    EXPECT_NO_THROW(Log::Fatal("x"));
    EXPECT_NO_THROW(Log::Assert(false));
    EXPECT_TRUE(lines.empty());
}

TEST_F(LogTest, EveryMessageReachesTheLogEvent) {
    std::vector<std::pair<std::string, LogType>> seen;
    auto handle = engine::Application::logMessageReceived().Add(
        [&](const std::string& message, const std::string&, LogType type) { seen.emplace_back(message, type); });
    Log::Info("a");
    Log::Warning("b");
    Log::Error("c");
    // The handler refers to the local seen and must be removed before that goes out of scope.
    engine::Application::logMessageReceived().Remove(handle);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].second, LogType::Warning);
    EXPECT_EQ(seen[2].first, framework_test::ErrorLine("c"));
}

TEST_F(LogTest, LinesFromManyThreadsComeOutWhole) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop changes it while the thread runs.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Log::Info("thread {0} line {1}", t, i);
        });
    }
    // All writers must be finished before lines is read; 4 threads with 200 lines each give the
    // 800 expected below.
    for (auto& th : threads) th.join();
    ASSERT_EQ(lines.size(), 800u);
    for (const auto& l : lines) {
        // rfind with position 0 tests only the start of the string; a line mixed with another
        // thread's would lose this prefix.
        EXPECT_EQ(l.message.rfind("<color=gray><b>[INFO] ► </b></color> - <color=gray>thread ", 0), 0u) << l.message;
    }
}

TEST(TProfilerTest, LimitCountsOnlySamplesWithinTheDepth) {
    VovavAzurav::TProfiler::SetProfileLevel(1);
    VovavAzurav::TProfiler::BeginSample("a");
    VovavAzurav::TProfiler::BeginSample("b");
    // With a limit of 1, "a" counts as a sample while "b" only raises the nesting level, hence 2
    // and 1. Ending "b" must lower the level alone, or the sample count would not finish at 0.
    EXPECT_EQ(VovavAzurav::TProfiler::CurrentLevel(), 2);
    EXPECT_EQ(VovavAzurav::TProfiler::SampleLevel(), 1);
    VovavAzurav::TProfiler::EndSample();
    VovavAzurav::TProfiler::EndSample();
    EXPECT_EQ(VovavAzurav::TProfiler::CurrentLevel(), 0);
    EXPECT_EQ(VovavAzurav::TProfiler::SampleLevel(), 0);
    // The limit is static, so leaving it at 1 would affect later tests.
    VovavAzurav::TProfiler::SetProfileLevel(-1);
}

} // namespace
