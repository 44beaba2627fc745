/*
 * Checks the state that images and texts hold: colours, text, fill amount and the canvas they
 * belong to. Values arrive both through setters and through loaded settings, and the limits have
 * to hold on either path. No frame is run, so changes must be visible as soon as the call returns.
 */
#include "engine/ui/Graphic.h"

#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::Color;
using engine::GameObject;

class GraphicTest : public test_support::PlayerFixture {};

TEST_F(GraphicTest, ColourChannelsAreClampedToZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Color in, out;
    };
    // Channels are cut off at 1 and not rescaled, so 255 becomes 1. Not a number becomes 0, which
    // needs care because every ordered comparison with it is false and a plain range check would
    // let it through. The results contain no such value, so they can be compared with ==.
    const Case cases[] = {
        {"in range", {0.25f, 0.5f, 0.75f, 1}, {0.25f, 0.5f, 0.75f, 1}},
        {"byte-style white, transparent", {255, 255, 255, 0}, {1, 1, 1, 0}},
        {"byte-style white, opaque", {255, 255, 255, 255}, {1, 1, 1, 1}},
        {"negative", {-1, -0.5f, 0, -3}, {0, 0, 0, 0}},
        {"not a number", {nan, 0.5f, nan, nan}, {0, 0.5f, 0, 0}},
    };
    GameObject* go = GameObject::CreateWithRect("g");
    auto* image = go->AddComponent<engine::Image>();
    for (const Case& c : cases) {
        image->SetColor(c.in);
        EXPECT_EQ(image->color(), c.out) << c.what;
        EXPECT_EQ(engine::Graphic::ClampColor(c.in), c.out) << c.what;
    }
    const nlohmann::json data = {{"m_Color", {255, 128, -4, 0}}, {"m_RaycastTarget", false}};
    image->LoadSettings(engine::Settings(data, "t.json", "g", "engine.Image"));
    // Loading clamps as the setter does: 128 ends up as 1, not as about 0.5, and -4 as 0.
    EXPECT_EQ(image->color(), (Color{1, 1, 0, 0}));
    EXPECT_FALSE(image->raycastTarget());
}

TEST_F(GraphicTest, ImageAndTextKeepTheirStateAndFindTheirCanvas) {
    GameObject* canvasGo = GameObject::CreateWithRect("Canvas");
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    GameObject* go = GameObject::CreateWithRect("label", canvasGo->transform());
    auto* text = go->AddComponent<engine::Text>();
    EXPECT_EQ(text->canvas(), canvas);
    // The rect transform is the object's own transform under a more specific type; the cast lets
    // the two pointers be compared as the same type.
    EXPECT_EQ(static_cast<engine::Transform*>(text->rectTransform()), go->transform());
    // Read before anything is set, so these are the defaults of a new text.
    EXPECT_EQ(text->color(), Color::White());
    EXPECT_TRUE(text->raycastTarget());

    const std::string rich = "<color=red>下载失败</color> 50.0%";
    text->SetText(rich);
    EXPECT_EQ(text->text(), rich) << "rich text and UTF-8 are kept as set";
    const nlohmann::json textData = {{"m_Text", "重试"}, {"m_FontSize", 36}, {"m_Alignment", 4}, {"m_RichText", false}};
    // The settings replace the rich string set above, and the number 4 selects the MiddleCenter
    // alignment.
    text->LoadSettings(engine::Settings(textData, "t.json", "label", "engine.Text"));
    EXPECT_EQ(text->text(), "重试");
    EXPECT_EQ(text->fontSize(), 36);
    EXPECT_EQ(text->alignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_FALSE(text->supportRichText());

    auto* image = GameObject::CreateWithRect("bar", canvasGo->transform())->AddComponent<engine::Image>();
    const nlohmann::json imageData = {{"m_Sprite", "bar_fill"}, {"m_Type", 3}, {"m_FillAmount", 1.5}};
    // Type 3 selects Filled, and the fill amount 1.5 is cut to 1 on loading, just as -0.5 is
    // raised to 0 by the setter below.
    image->LoadSettings(engine::Settings(imageData, "t.json", "bar", "engine.Image"));
    EXPECT_EQ(image->sprite(), "bar_fill");
    EXPECT_EQ(image->type(), engine::Image::Type::Filled);
    EXPECT_EQ(image->fillAmount(), 1);
    image->SetFillAmount(-0.5f);
    EXPECT_EQ(image->fillAmount(), 0);

    // A graphic outside any canvas has none.
    EXPECT_EQ(GameObject::CreateWithRect("loose")->AddComponent<engine::Image>()->canvas(), nullptr);
}

} // namespace
} // namespace engine_test
