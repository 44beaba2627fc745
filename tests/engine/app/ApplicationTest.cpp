/*
 * Checks the process-wide settings held by Application and Screen and the events that Application
 * raises. The settings are static state, so the first test moves them away from their defaults,
 * calls ResetSettings once and reads them back. The event test subscribes with Add, causes one
 * event on Application itself and the other through the fixture's player, then compares what the
 * listeners recorded.
 */
#include "engine/app/Application.h"

#include <gtest/gtest.h>

#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::Application;
using engine::Screen;

class ApplicationTest : public test_support::PlayerFixture {};

TEST_F(ApplicationTest, ResetSettingsRestoresEverySettingButTheFolders) {
    // ResetSettings must leave this folder alone, so code that wants a different one after a reset
    // has to set it again.
    SetDataFolder("/tmp/kept-data-folder");
    Application::SetTargetFrameRate(30);
    Application::SetRunInBackground(true);
    Application::SetIsEditor(true);
    Application::SetIsDevelopmentBuild(true);
    Application::SetPlatform(engine::RuntimePlatform::Android);
    Application::SetVersion("9.9.9");
    Application::SetIdentifier("com.other.app");
    Application::SetProductName("other");
    Screen::SetResolution(640, 480);
    Screen::SetDpi(320);
    Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    Screen::autorotateToPortrait = false;
    // A pending quit counts as state to reset too: IsQuitRequested has to read false afterwards.
    Application::Quit();

    Application::ResetSettings();
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_FALSE(Application::runInBackground());
    EXPECT_FALSE(Application::isEditor());
    EXPECT_FALSE(Application::isDevelopmentBuild());
    EXPECT_EQ(Application::platform(), engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::version(), "1.0.0");
    EXPECT_EQ(Application::identifier(), "com.client.demo");
    EXPECT_EQ(Application::productName(), "client");
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    EXPECT_EQ(Screen::dpi(), 0.0f);
    EXPECT_EQ(Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);
    EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_TRUE(Screen::autorotateToPortrait);
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::dataPath(), "/tmp/kept-data-folder");
}

TEST_F(ApplicationTest, FoldersDefaultNextToTheProgramAndStreamingAssetsUnderTheData) {
    SetDataFolder("/tmp/some-data");
    engine::Application::SetStreamingAssetsPath("");
    EXPECT_EQ(Application::streamingAssetsPath(), "/tmp/some-data/StreamingAssets");
    engine::Application::SetStreamingAssetsPath("");
}

TEST_F(ApplicationTest, LowMemoryAndFocusEventsReachTheirListeners) {
    int lowMemory = 0;
    std::vector<bool> focus;
    const auto low = Application::lowMemory().Add([&] { ++lowMemory; });
    const auto focused = Application::focusChanged().Add([&](bool f) { focus.push_back(f); });
    Application::RaiseLowMemory();
    // The listener receives the new state as its argument, so losing and then regaining focus is
    // recorded as {false, true}.
    player().SetFocus(false);
    player().SetFocus(true);
    // Both listeners capture locals by reference, so they have to be removed before the test
    // returns, or a later event would write to dead variables.
    Application::lowMemory().Remove(low);
    Application::focusChanged().Remove(focused);
    EXPECT_EQ(lowMemory, 1);
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace engine_test
