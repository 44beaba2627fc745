/*
 * Gives the screen safe areas with different y offsets, starts SafeTop on a bar and checks the
 * shared notchHeight, the lowered bar and the log line. notchHeight is static and outlives the
 * component, so the safe area is set before the frame that recomputes it.
 */
#include "ui/layout/SafeTop.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"

namespace {

class SafeTopTest : public test_support::PlayerFixture {};

TEST_F(SafeTopTest, TopBarMovesDownByTheSafeAreasOffset) {
    struct Case {
        float safeY;
        float notch;
        const char* line;
    };
    // From y 20 an offset of 80 moves the bar to -60, while -12 counts as 0 and leaves it at 20.
    const Case cases[] = {
        {80, 80, "CheckNotch :80"},
        {0, 0, "CheckNotch :0"},
        {-12, 0, "CheckNotch :0"},
        {33.5f, 33.5f, "CheckNotch :33.5"},
    };
    for (const Case& c : cases) {
        // Two neighbouring rows expect the same line, so the second could pass on the log of the
        // first.
        ClearLogs();
        engine::Screen::SetSafeArea({0, c.safeY, 1080, 2000});
        engine::RectTransform* bar = layout_test::MakeRect("bar", {1080, 120});
        bar->SetAnchoredPosition({5, 20});
        bar->gameObject()->AddComponent<SafeTop>();
        RunFrames(1);
        EXPECT_FLOAT_EQ(SafeTop::notchHeight, c.notch) << c.safeY;
        EXPECT_FLOAT_EQ(bar->anchoredPosition().y, 20 - c.notch) << c.safeY;
        EXPECT_FLOAT_EQ(bar->anchoredPosition().x, 5) << c.safeY;
        EXPECT_TRUE(Logged(engine::LogType::Log, c.line)) << c.line;
        engine::Object::DestroyImmediate(bar->gameObject());
    }
}

TEST_F(SafeTopTest, AnObjectWithoutARectOnlyUpdatesTheSharedHeight) {
    engine::Screen::SetSafeArea({0, 64, 1080, 2000});
    engine::GameObject* plain = engine::GameObject::Create("plain");
    plain->transform()->SetLocalPosition({1, 2, 3});
    plain->AddComponent<SafeTop>();
    RunFrames(1);
    EXPECT_FLOAT_EQ(SafeTop::notchHeight, 64);
    EXPECT_EQ(plain->transform()->localPosition(), (engine::Vector3{1, 2, 3}));
}

} // namespace
