/*
 * Checks what the engine reports about its surroundings: window focus, system language and whether
 * the platform is mobile. Each test changes one source, namely the player's focus, the LC_ALL
 * variable or the application's platform, and reads the answer back through ApplicationInfo. Those
 * sources outlive a single test, so the fixture resets the info on both sides.
 */
#include "engine/diagnostics/ApplicationInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Player.h"
#include "tests/support/PlayerFixture.h"

namespace {

class ApplicationInfoTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        engine::ApplicationInfo::Reset(); // earlier tests may have left the focus off
    }
    void TearDown() override {
        engine::ApplicationInfo::Reset();
        PlayerFixture::TearDown();
    }
};

TEST_F(ApplicationInfoTest, FocusFollowsTheFrameLoopsFocusEvents) {
    EXPECT_TRUE(engine::ApplicationInfo::isFocused());
    player().SetFocus(false);
    EXPECT_FALSE(engine::ApplicationInfo::isFocused());
    player().SetFocus(true);
    EXPECT_TRUE(engine::ApplicationInfo::isFocused());
}

TEST_F(ApplicationInfoTest, TheSystemLanguageComesFromTheLocale) {
    struct Case {
        const char* locale;
        engine::SystemLanguage language;
    };
    // The region decides between the two Chinese scripts, and without one the general value is
    // used. Anything after a dot or an at sign doesn't affect the result.
    const Case cases[] = {
        {"zh_CN.UTF-8", engine::SystemLanguage::ChineseSimplified},
        {"zh_TW", engine::SystemLanguage::ChineseTraditional},
        {"zh", engine::SystemLanguage::Chinese},
        {"en_US.UTF-8", engine::SystemLanguage::English},
        {"pt_BR@euro", engine::SystemLanguage::Portuguese},
        {"C", engine::SystemLanguage::Unknown},
    };
    const char* saved = std::getenv("LC_ALL");
    // Copied before the loop, because setenv may invalidate the text that getenv returned.
    const std::string savedValue = saved ? saved : "";
    for (const Case& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        // Detect reads the environment afresh on each call, so it follows the value just set.
        EXPECT_EQ(engine::ApplicationInfo::Detect().systemLanguage, c.language) << c.locale;
    }
    // Tests the pointer, not the text, so a variable that was unset is removed again and not left
    // behind empty.
    if (saved) {
        setenv("LC_ALL", savedValue.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

TEST_F(ApplicationInfoTest, PhonesAreMobilePlatforms) {
    for (auto [platform, mobile] :
         {std::pair{engine::RuntimePlatform::Android, true}, std::pair{engine::RuntimePlatform::IPhonePlayer, true},
          std::pair{engine::RuntimePlatform::LinuxPlayer, false}}) {
        engine::Application::SetPlatform(platform);
        EXPECT_EQ(engine::ApplicationInfo::isMobilePlatform(), mobile) << engine::ToString(platform);
    }
}

} // namespace
