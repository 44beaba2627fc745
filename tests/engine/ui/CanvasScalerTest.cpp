/*
 * Checks the arithmetic that turns a screen size and dpi into a canvas scale factor, and the
 * limits on the match weight. ComputeScaleFactor takes the screen as arguments, so a table of
 * screens can be run through one scaler without changing the player's resolution. The second test
 * covers the setter and the settings loader, which have to clamp alike.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::CanvasScaler;
using engine::Vector2;
using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;

class CanvasScalerTest : public test_support::PlayerFixture {};

TEST_F(CanvasScalerTest, ComputesTheFactorForEachModeAndScreen) {
    struct Case {
        const char* what;
        Mode mode;
        Vector2 reference;
        Match match;
        // Weight 0 follows the width ratio and 1 the height ratio; values between blend the two.
        float matchWeight;
        Vector2 screen;
        // 0 means that the dpi is unknown, which makes the physical mode use its fallback.
        float dpi;
        float expected;
    };
    const Vector2 portrait{1080, 1920};
    const Vector2 landscape{1920, 1080};
    // On the 2340 x 1080 phone the width ratio is 2340 / 1920 = 1.21875 and the height ratio 1080
    // / 1080 = 1. Expand takes the smaller and Shrink the larger. Weight 0.5 averages their
    // logarithms, which gives the geometric mean, sqrt(1.21875 * 1). Physical size in points
    // divides the dpi by 72, so 144 gives 2. A zero reference yields 1 instead of a division by
    // zero.
    const Case cases[] = {
        {"same as the reference", Mode::ScaleWithScreenSize, portrait, Match::MatchWidthOrHeight, 0.3f, portrait, 0, 1},
        {"half size, width matched",
         Mode::ScaleWithScreenSize,
         portrait,
         Match::MatchWidthOrHeight,
         0,
         {540, 960},
         0,
         0.5f},
        {"wide phone, width matched",
         Mode::ScaleWithScreenSize,
         landscape,
         Match::MatchWidthOrHeight,
         0,
         {2340, 1080},
         0,
         1.21875f},
        {"wide phone, height matched",
         Mode::ScaleWithScreenSize,
         landscape,
         Match::MatchWidthOrHeight,
         1,
         {2340, 1080},
         0,
         1},
        {"wide phone, halfway in log space",
         Mode::ScaleWithScreenSize,
         landscape,
         Match::MatchWidthOrHeight,
         0.5f,
         {2340, 1080},
         0,
         std::sqrt(1.21875f)},
        {"tablet, height matched",
         Mode::ScaleWithScreenSize,
         landscape,
         Match::MatchWidthOrHeight,
         1,
         {2048, 1536},
         0,
         1536.0f / 1080.0f},
        {"wide phone, expand", Mode::ScaleWithScreenSize, landscape, Match::Expand, 0, {2340, 1080}, 0, 1},
        {"wide phone, shrink", Mode::ScaleWithScreenSize, landscape, Match::Shrink, 0, {2340, 1080}, 0, 1.21875f},
        {"no reference", Mode::ScaleWithScreenSize, {0, 0}, Match::MatchWidthOrHeight, 0, portrait, 0, 1},
        {"constant pixel size", Mode::ConstantPixelSize, portrait, Match::MatchWidthOrHeight, 0, {123, 456}, 0, 1},
        {"physical, 144 dpi in points", Mode::ConstantPhysicalSize, portrait, Match::MatchWidthOrHeight, 0, portrait,
         144, 2},
        {"physical, unknown dpi", Mode::ConstantPhysicalSize, portrait, Match::MatchWidthOrHeight, 0, portrait, 0,
         CanvasScaler::kDefaultFallbackScreenDpi / 72.0f},
    };
    CanvasScaler scaler;
    for (const Case& c : cases) {
        // The scaler is shared by the cases, so all four settings are written each time; a skipped
        // one would leak from the case before.
        scaler.SetUiScaleMode(c.mode);
        scaler.SetReferenceResolution(c.reference);
        scaler.SetScreenMatchMode(c.match);
        scaler.SetMatchWidthOrHeight(c.matchWeight);
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen, c.dpi), c.expected, 1e-5f) << c.what;
    }
}

TEST_F(CanvasScalerTest, MatchWeightIsClampedAndSettingsLoad) {
    CanvasScaler scaler;
    scaler.SetMatchWidthOrHeight(3);
    EXPECT_EQ(scaler.matchWidthOrHeight(), 1);
    scaler.SetMatchWidthOrHeight(-1);
    EXPECT_EQ(scaler.matchWidthOrHeight(), 0);

    const nlohmann::json data = {{"m_UiScaleMode", 1},
                                 {"m_ReferenceResolution", {1334, 750}},
                                 {"m_ScreenMatchMode", 0},
                                 {"m_MatchWidthOrHeight", 2.5}};
    // The weight is 0 at this point, so reading 1 afterwards shows that 2.5 was both loaded and
    // clamped.
    scaler.LoadSettings(engine::Settings(data, "t.json", "ui", "engine.CanvasScaler"));
    EXPECT_EQ(scaler.uiScaleMode(), Mode::ScaleWithScreenSize);
    EXPECT_EQ(scaler.referenceResolution(), (Vector2{1334, 750}));
    EXPECT_EQ(scaler.matchWidthOrHeight(), 1);
}

} // namespace
} // namespace engine_test
