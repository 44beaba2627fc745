/*
 * Tests how ScreenFit adapts a canvas to the screen's aspect ratio. It picks the scaler's
 * reference resolution, shows bars along two opposite edges when the ratio lies outside 16:9 to
 * 20:9, and shrinks the content by the space they take. The fit runs once at waking, for portrait,
 * and again when SetScreenOrientation is called, so the tests set the resolution before loading
 * the scene. The bars and the content are wired by path in the scene's settings.
 */
#include "platform/screen/ScreenFit.h"

#include <string>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "tests/platform/PlatformFixture.h"

namespace platform_test {
namespace {

// The size of 10 by 10 differs from what a fit writes, so an untouched rectangle can be
// recognised.
nlohmann::json RectObject(const std::string& name) {
    return {{"name", name}, {"rectTransform", {{"sizeDelta", {10, 10}}}}};
}

class ScreenFitTest : public PlatformFixture {
protected:
    // A root canvas with its scaler and the fitter, the content rectangle and four bars under "Bars".
    static nlohmann::json FitScene() {
        nlohmann::json canvas = {
            {"name", "Canvas"},
            {"rectTransform", {{"sizeDelta", {720, 1280}}}},
            {"components",
             {{{"type", "engine.Canvas"}},
              {{"type", "engine.CanvasScaler"}, {"settings", {{"m_UiScaleMode", 1}}}},
              {{"type", "ScreenFit"},
               {"settings",
                {{"target", "Content"},
                 {"zhedang_up", "Bars/Up"},
                 {"zhedang_down", "Bars/Down"},
                 {"zhedang_left", "Bars/Left"},
                 {"zhedang_right", "Bars/Right"}}}}}},
            {"children",
             {RectObject("Content"),
              {{"name", "Bars"},
               {"rectTransform", nlohmann::json::object()},
               {"children", {RectObject("Up"), RectObject("Down"), RectObject("Left"), RectObject("Right")}}}}}};
        return SceneJson({canvas});
    }
    ScreenFit* LoadFitted(int width, int height) {
        // Has to come before the load, because the fitter reads the screen size while it wakes.
        engine::Screen::SetResolution(width, height);
        if (LoadScene(FitScene()) == nullptr) return nullptr;
        return engine::GameObject::Find("Canvas")->GetComponent<ScreenFit>();
    }
    // Bars by path under the canvas: GameObject::Find would miss the hidden ones.
    static engine::GameObject* Bar(const char* name) {
        // The path is relative to the canvas, which stays active, so hidden bars are found as
        // well.
        engine::Transform* bar = engine::GameObject::Find("Canvas")->transform()->Find(std::string("Bars/") + name);
        return bar != nullptr ? bar->gameObject() : nullptr;
    }
    static engine::Vector2 Size(engine::GameObject* go) {
        // The cast is unchecked, so the object passed in must have a RectTransform; the scene
        // gives one to the content and to each bar.
        return static_cast<engine::RectTransform*>(go->transform())->sizeDelta();
    }
    static engine::Vector2 Reference() {
        return engine::GameObject::Find("Canvas")->GetComponent<engine::CanvasScaler>()->referenceResolution();
    }
    // The bars shown, as "U", "D", "L", "R" in that order.
    static std::string Shown() {
        std::string shown;
        for (const char* name : {"Up", "Down", "Left", "Right"}) {
            engine::GameObject* bar = Bar(name);
            // Reads the bar's own active flag, which is what the fitter switches. An absent bar
            // counts as hidden.
            if (bar != nullptr && bar->activeSelf()) shown += name[0];
        }
        return shown;
    }
};

// One screen with the requested orientation and the layout expected from it. The pixel size may be
// given either way round, since the ratio is taken from the longer and the shorter side.
struct FitCase {
    int width, height;
    bool portrait;
    engine::Vector2 reference;
    const char* bars;       // shown bars
    // Half of the canvas space left over beyond the content. At 1024x768 in portrait a canvas 1280
    // high is 1280 * 768 / 1024 = 960 wide, 240 more than 720, hence 120 on each side. At
    // 2520x1080 the long side is 720 * 2520 / 1080 = 1680, 80 more than 1600, hence 40.
    float thickness;        // each shown bar's thickness
    // Minus twice the thickness on the axis of the bars and 0 on the other, such as -240 for two
    // bars of 120. A negative size delta makes a stretched rectangle smaller than its parent.
    engine::Vector2 target; // the content rectangle's size delta afterwards
};

TEST_F(ScreenFitTest, ChoosesReferenceBarsAndContentByAspectRatio) {
    // Content starts at (10, 10): a case that leaves it alone shows that value.
    const FitCase cases[] = {
        {1024, 768, true, {720, 1280}, "LR", 120, {-240, 0}},
        {768, 1024, true, {720, 1280}, "LR", 120, {-240, 0}}, // the orientation of the pixels does not matter
        {1024, 768, false, {1280, 720}, "UD", 120, {0, -240}},
        {1920, 1080, true, {720, 1280}, "", 0, {0, 0}}, // exactly 16:9: inside the band
        {1920, 1080, false, {1280, 720}, "", 0, {0, 0}},
        {2400, 1080, true, {720, 1600}, "", 0, {0, 0}}, // exactly 20:9 in single precision: inside
        {2400, 1080, false, {1600, 720}, "", 0, {0, 0}},
        {2520, 1080, true, {720, 1680}, "UD", 40, {10, 10}}, // tall portrait keeps its content rectangle
        {2520, 1080, false, {1600, 720}, "LR", 40, {-80, 0}},
    };
    for (const FitCase& c : cases) {
        const std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + (c.portrait ? " portrait" : " landscape");
        ScreenFit* fit = LoadFitted(c.width, c.height);
        ASSERT_NE(fit, nullptr) << what;
        // Loading has already fitted the canvas for portrait, so content and bars are set back to
        // (10, 10) here. What is measured afterwards then comes from the call below and not from
        // the waking fit.
        fit->target()->SetSizeDelta({10, 10});
        for (const char* name : {"Up", "Down", "Left", "Right"})
            static_cast<engine::RectTransform*>(Bar(name)->transform())->SetSizeDelta({10, 10});
        fit->SetScreenOrientation(c.portrait);

        EXPECT_FLOAT_EQ(Reference().x, c.reference.x) << what;
        EXPECT_FLOAT_EQ(Reference().y, c.reference.y) << what;
        // Compares the whole set, so a bar left visible from the waking fit fails the case as much
        // as a missing one.
        EXPECT_EQ(Shown(), c.bars) << what;
        for (char side : std::string(c.bars)) {
            const char* name = side == 'U' ? "Up" : side == 'D' ? "Down" : side == 'L' ? "Left" : "Right";
            // Left and right bars have their thickness in x, top and bottom bars in y. The other
            // component must be 0, so that the bar spans the full edge.
            const bool horizontal = side == 'L' || side == 'R';
            const engine::Vector2 expected =
                horizontal ? engine::Vector2{c.thickness, 0} : engine::Vector2{0, c.thickness};
            // Hidden bars are not measured; the loop covers the shown ones alone. The tolerance
            // absorbs single-precision rounding in the ratio.
            EXPECT_NEAR(Size(Bar(name)).x, expected.x, 1e-3) << what << " " << name;
            EXPECT_NEAR(Size(Bar(name)).y, expected.y, 1e-3) << what << " " << name;
        }
        EXPECT_NEAR(fit->target()->sizeDelta().x, c.target.x, 1e-3) << what;
        EXPECT_NEAR(fit->target()->sizeDelta().y, c.target.y, 1e-3) << what;
    }
}

TEST_F(ScreenFitTest, FitsForPortraitWhenItWakesAndDoesNotFollowLaterChanges) {
    ASSERT_NE(LoadFitted(1024, 768), nullptr);
    // 1280 as the vertical reference shows that the portrait layout was chosen without any call
    // from the test.
    EXPECT_FLOAT_EQ(Reference().y, 1280);
    EXPECT_EQ(Shown(), "LR");
    EXPECT_FLOAT_EQ(Size(engine::GameObject::Find("Canvas/Content")).x, -240);

    engine::Screen::SetResolution(2520, 1080);
    RunFrames(3);
    // Had the new size been followed, portrait at 2520x1080 would show "UD".
    EXPECT_EQ(Shown(), "LR") << "a later change of the screen is not followed";
}

TEST_F(ScreenFitTest, SetFittingShrinksAlongTheSideOfTheBars) {
    // A 16:9 screen needs no bars, so the content starts at (0, 0) and the numbers below come from
    // SetFitting alone.
    ScreenFit* fit = LoadFitted(1920, 1080);
    ASSERT_NE(fit, nullptr);
    // The thickness is taken off at both ends, 2 * 15 = 30; true selects the width and false the
    // height.
    fit->SetFitting(true, 15);
    EXPECT_FLOAT_EQ(fit->target()->sizeDelta().x, -30);
    EXPECT_FLOAT_EQ(fit->target()->sizeDelta().y, 0);
    fit->SetFitting(false, 15);
    // The second call also resets the width to 0, so the fittings replace each other and do not
    // add up.
    EXPECT_FLOAT_EQ(fit->target()->sizeDelta().x, 0);
    EXPECT_FLOAT_EQ(fit->target()->sizeDelta().y, -30);
}

TEST_F(ScreenFitTest, MissingPartsAreReportedAndNothingBreaks) {
    // A fitter without a scaler, bars or content still runs; a path that names nothing is an error line.
    engine::Screen::SetResolution(1024, 768);
    nlohmann::json lone = {{"name", "Lone"},
                           {"rectTransform", nlohmann::json::object()},
                           {"components", {{{"type", "ScreenFit"}, {"settings", {{"zhedang_up", "Nope"}}}}}}};
    // The fitter runs while this scene loads, with one path that leads nowhere and the others not
    // set at all.
    ASSERT_NE(LoadScene(SceneJson({lone})), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "ScreenFit: 'zhedang_up' names no object at 'Nope'"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "ScreenFit: no CanvasScaler on 'Lone'"));

    // A screen that reports no size leaves everything as it was.
    ScreenFit* fit = engine::GameObject::Find("Lone")->GetComponent<ScreenFit>();
    auto* content = engine::GameObject::CreateWithRect("Content");
    // The lone fitter had no content so far; it gets one now so that an unwanted change would be
    // visible.
    fit->SetTarget(static_cast<engine::RectTransform*>(content->transform()));
    // A width of 0 leaves no usable ratio. The fitter has to stop before it writes anything, which
    // the default size delta below confirms.
    engine::Screen::SetResolution(0, 768);
    fit->SetScreenOrientation(true);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "ScreenFit: the screen reports no size"));
    EXPECT_FLOAT_EQ(fit->target()->sizeDelta().x, engine::RectTransform::kDefaultSizeDelta.x);
}

} // namespace
} // namespace platform_test
