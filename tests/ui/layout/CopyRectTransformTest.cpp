/*
 * Builds images with deliberately different layouts, lets a CopyRectTransform run for one frame,
 * and checks which of them were collected and changed. The copier groups marked, active images
 * under the canvas by sprite in AllRect, then gives the first layout of each group to the rest.
 * The copier is created last, once the hierarchy and the remembered sizes are in place.
 */
#include "ui/layout/CopyRectTransform.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "tests/engine/ui/LayoutTestSupport.h"
#include "tests/support/PlayerFixture.h"
#include "ui/layout/CopyRectTransformItem.h"

namespace {

using engine::RectTransform;
using engine::Vector2;

class CopyRectTransformTest : public test_support::PlayerFixture {
protected:
    // An image under `parent` showing `sprite`, marked or not, with its own geometry made from `seed`.
    RectTransform* MakeImage(const std::string& name, engine::Transform* parent, const std::string& sprite, bool marked,
                             float seed) {
        RectTransform* rect = layout_test::MakeRect(name, {seed * 10, seed * 20}, parent);
        // The seed keeps layouts apart, so a copy can be told from an untouched image: seed 1
        // gives a size of 10 x 20 and seed 4 gives 40 x 80.
        rect->SetGeometry({0.1f * seed, 0.2f}, {0.3f * seed, 0.9f}, {0.25f, 0.75f}, {seed, -seed},
                          {seed * 10, seed * 20});
        rect->gameObject()->AddComponent<engine::Image>()->SetSprite(sprite);
        if (marked) rect->gameObject()->AddComponent<CopyRectTransformItem>();
        return rect;
    }
    // Pivot, anchors and anchored position must match exactly, while the offsets may differ by
    // kTolerance. The text in what names the image when a check fails.
    static void ExpectSameLayout(const RectTransform* actual, const RectTransform* model, const std::string& what) {
        EXPECT_EQ(actual->pivot(), model->pivot()) << what;
        EXPECT_EQ(actual->anchorMin(), model->anchorMin()) << what;
        EXPECT_EQ(actual->anchorMax(), model->anchorMax()) << what;
        EXPECT_EQ(actual->anchoredPosition(), model->anchoredPosition()) << what;
        EXPECT_NEAR(actual->offsetMin().x, model->offsetMin().x, layout_test::kTolerance) << what;
        EXPECT_NEAR(actual->offsetMin().y, model->offsetMin().y, layout_test::kTolerance) << what;
        EXPECT_NEAR(actual->offsetMax().x, model->offsetMax().x, layout_test::kTolerance) << what;
        EXPECT_NEAR(actual->offsetMax().y, model->offsetMax().y, layout_test::kTolerance) << what;
        EXPECT_FLOAT_EQ(actual->sizeDelta().x, model->sizeDelta().x) << what;
    }
};

TEST_F(CopyRectTransformTest, MarkedImagesOfOneSpriteTakeTheFirstOnesLayout) {
    RectTransform* canvas = layout_test::MakeRect("Canvas", {1080, 1920});
    RectTransform* model = MakeImage("model", canvas, "icon", true, 1);
    RectTransform* second = MakeImage("second", canvas, "icon", true, 2);
    RectTransform* unmarked = MakeImage("unmarked", canvas, "icon", false, 3);
    RectTransform* panel = layout_test::MakeRect("panel", {500, 500}, canvas);
    // Sits one level deeper, under the panel, to show that the search goes beyond the canvas's
    // direct children.
    RectTransform* nested = MakeImage("nested", panel, "icon", true, 4);
    RectTransform* inactive = MakeImage("inactive", canvas, "icon", true, 5);
    // Switched off before the copier exists, so it is already inactive when images are collected.
    inactive->gameObject()->SetActive(false);
    RectTransform* unnamed = MakeImage("unnamed", canvas, "", true, 6);
    RectTransform* alone = MakeImage("alone", canvas, "badge", true, 7);
    RectTransform* outside = MakeImage("outside", nullptr, "icon", true, 8);
    // These sizes are read before the copier runs; the images concerned must still have them
    // afterwards.
    const Vector2 unmarkedSize = unmarked->sizeDelta();
    const Vector2 inactiveSize = inactive->sizeDelta();
    const Vector2 unnamedSize = unnamed->sizeDelta();
    const Vector2 aloneSize = alone->sizeDelta();
    const Vector2 outsideSize = outside->sizeDelta();

    auto* copier = engine::GameObject::Create("copier")->AddComponent<CopyRectTransform>();
    RunFrames(1);

    // Two keys, "icon" and "badge": the image with an empty sprite name gets no entry.
    ASSERT_EQ(copier->AllRect.size(), 2u);
    const auto& icons = copier->AllRect.at("icon");
    // Of the six "icon" images, the unmarked, the inactive and the outside one are left out.
    ASSERT_EQ(icons.size(), 3u);
    // The order matters, because entry 0 is the model whose layout the others receive.
    EXPECT_EQ(icons[0], model);
    EXPECT_EQ(icons[1], second);
    EXPECT_EQ(icons[2], nested);
    ExpectSameLayout(second, model, "second");
    ExpectSameLayout(nested, model, "nested");
    EXPECT_EQ(model->sizeDelta(), (Vector2{10, 20})) << "the model keeps its own layout";
    EXPECT_EQ(unmarked->sizeDelta(), unmarkedSize);
    EXPECT_EQ(inactive->sizeDelta(), inactiveSize);
    EXPECT_EQ(unnamed->sizeDelta(), unnamedSize);
    // A group of one has nobody to copy to, so its image is collected but unchanged.
    EXPECT_EQ(alone->sizeDelta(), aloneSize);
    EXPECT_EQ(outside->sizeDelta(), outsideSize) << "only images under the canvas";
}

TEST_F(CopyRectTransformTest, WithoutACanvasNothingIsCollected) {
    // Marked and with a sprite, so the missing canvas is the one reason it is not collected.
    MakeImage("image", nullptr, "icon", true, 1);
    auto* copier = engine::GameObject::Create("copier")->AddComponent<CopyRectTransform>();
    RunFrames(1);
    EXPECT_TRUE(copier->AllRect.empty());
}

} // namespace
