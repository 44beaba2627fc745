/*
 * Starts a background on several screen sizes and compares its scale with a hand-worked factor.
 * The factor is the larger ratio of design aspect and screen aspect over the smaller, so it is
 * above 1 when they differ; equal aspects, a zero height or a zero design aspect leave the scale
 * alone.
 */
#include "ui/layout/ImageBackGroundStretch.h"

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "tests/support/PlayerFixture.h"

namespace {

class ImageBackGroundStretchTest : public test_support::PlayerFixture {};

TEST_F(ImageBackGroundStretchTest, ScaleCoversTheScreensAspectRatio) {
    // Not 1, so an untouched object can be told from one that was scaled.
    constexpr float kUnchanged = 2; // the scale the object has before it starts
    struct Case {
        const char* what;
        int width, height;
        float standard;
        float factor;
    };
    // On 1080 by 2400 the aspect is 0.45, and 0.5625 / 0.45 gives 1.25.
    const Case cases[] = {
        {"taller than 9:16", 1080, 2400, ImageBackGroundStretch::kDesignedAspect, 1.25f},
        {"exactly 9:16", 1080, 1920, ImageBackGroundStretch::kDesignedAspect, kUnchanged},
        {"wider than 9:16", 1200, 1600, ImageBackGroundStretch::kDesignedAspect, 0.75f / 0.5625f},
        {"landscape design on a square screen", 1000, 1000, 16.0f / 9.0f, 16.0f / 9.0f},
        {"a screen without height", 1080, 0, ImageBackGroundStretch::kDesignedAspect, kUnchanged},
        {"no design ratio", 1080, 1920, 0, kUnchanged},
    };
    for (const Case& c : cases) {
        engine::Screen::SetResolution(c.width, c.height);
        engine::GameObject* background = engine::GameObject::Create("background");
        background->transform()->SetLocalScale({kUnchanged, kUnchanged, kUnchanged});
        background->AddComponent<ImageBackGroundStretch>()->standardAspectValue = c.standard;
        RunFrames(1);
        const engine::Vector3 scale = background->transform()->localScale();
        EXPECT_NEAR(scale.x, c.factor, 1e-5f) << c.what;
        EXPECT_NEAR(scale.y, c.factor, 1e-5f) << c.what;
        // Scaling sets z to 1, whereas an untouched object keeps 2 there too.
        EXPECT_EQ(scale.z, c.factor == kUnchanged ? kUnchanged : 1) << c.what;
        engine::Object::DestroyImmediate(background);
    }
}

} // namespace
