// The built-in template "MessageBox" of the demo's data folder: the children the dialog code looks up by
// path, and a layout that keeps the texts and buttons apart and on the screen.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector3;

// The environment variable wins and is returned as it stands. Otherwise the folder is worked out
// from this source file's own folder, three levels up and then into demo/Data. Normalising removes
// the parent steps as text and doesn't check that the folder exists.
std::string DemoDataFolder() {
    if (const char* fromTest = std::getenv("CLIENT_TEST_DATA")) return fromTest;
    return (std::filesystem::path(__FILE__).parent_path() / "../../../demo/Data").lexically_normal().string();
}

// The world rect of an object from its corners.
Rect WorldRect(const GameObject* go) {
    // Two opposite corners are enough as long as the object isn't rotated. The unchecked cast
    // needs an object whose transform is a RectTransform.
    Vector3 c[RectTransform::CornerCount];
    static_cast<RectTransform*>(go->transform())->GetWorldCorners(c);
    return {c[RectTransform::BottomLeft].x, c[RectTransform::BottomLeft].y,
            c[RectTransform::TopRight].x - c[RectTransform::BottomLeft].x,
            c[RectTransform::TopRight].y - c[RectTransform::BottomLeft].y};
}

// Shared edges count as inside, and no tolerance is applied.
bool Inside(Rect inner, Rect outer) {
    return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() && inner.xMax() <= outer.xMax() &&
           inner.yMax() <= outer.yMax();
}

// The rects must intersect on both axes. The comparisons are strict, so parts that merely touch,
// such as 0 to 10 and 10 to 20, don't overlap.
bool Overlap(Rect a, Rect b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class MessageBoxTemplateTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Has to be set before a test calls LoadTemplate, which looks for the template in this
        // folder.
        SetDataFolder(DemoDataFolder());
    }
};

TEST_F(MessageBoxTemplateTest, HoldsTheTextsAndButtonsAtTheirPaths) {
    GameObject* original = engine::Resources::LoadTemplate("MessageBox");
    // Asserted rather than expected, because the lines below dereference the pointer.
    ASSERT_NE(original, nullptr);
    EXPECT_FALSE(original->IsLive());
    const char* texts[] = {"BG/Title/label_title", "BG/label_des", "BG/btn_yes/text", "BG/btn_no/text"};
    for (const char* path : texts) {
        engine::Transform* t = original->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        EXPECT_NE(t->gameObject()->GetComponent<engine::Text>(), nullptr) << path;
        EXPECT_NE(dynamic_cast<RectTransform*>(t), nullptr) << path;
    }
    for (const char* path : {"BG/btn_yes", "BG/btn_no"}) {
        engine::Transform* t = original->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        EXPECT_NE(t->gameObject()->GetComponent<engine::Button>(), nullptr) << path;
    }
    EXPECT_NE(original->GetComponent<engine::Canvas>(), nullptr) << "the dialog draws on a canvas of its own";
}

TEST_F(MessageBoxTemplateTest, AnInstanceCoversTheScreenAndItsPartsDoNotOverlap) {
    struct Screen {
        int width, height;
    };
    // Covers portrait and landscape. The resolution is set before the dialog is made, and a frame
    // runs before anything is measured, so the rects belong to the new screen size.
    for (const Screen screen : {Screen{1080, 1920}, Screen{1920, 1080}, Screen{750, 1334}}) {
        engine::Screen::SetResolution(screen.width, screen.height);
        GameObject* dialog = engine::Instantiate(*engine::Resources::LoadTemplate("MessageBox"));
        RunFrames(1);
        const std::string what = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        // The result of Find is used unchecked, so the paths must exist; the test above asserts
        // them.
        auto child = [&](const char* path) { return dialog->transform()->Find(path)->gameObject(); };

        const Rect whole = WorldRect(dialog);
        EXPECT_NEAR(whole.width, screen.width, 1e-2f) << what;
        EXPECT_NEAR(whole.height, screen.height, 1e-2f) << what;
        const Rect bg = WorldRect(child("BG"));
        EXPECT_TRUE(Inside(bg, whole)) << what;
        // The order matters: parts[2] is the yes button, which has to contain its text further
        // down.
        const Rect parts[] = {WorldRect(child("BG/Title")), WorldRect(child("BG/label_des")),
                              WorldRect(child("BG/btn_yes")), WorldRect(child("BG/btn_no"))};
        // A part is compared with those after it, so four parts give six pairs. The width is
        // checked because an empty rect could still count as inside.
        for (size_t i = 0; i < std::size(parts); ++i) {
            EXPECT_TRUE(Inside(parts[i], bg)) << what << " part " << i;
            EXPECT_GT(parts[i].width, 0) << what << " part " << i;
            for (size_t j = i + 1; j < std::size(parts); ++j)
                EXPECT_FALSE(Overlap(parts[i], parts[j])) << what << " parts " << i << " and " << j;
        }
        EXPECT_TRUE(Inside(WorldRect(child("BG/btn_yes/text")), parts[2])) << what;

        int clicks = 0;
        // The handler refers to the local counter, so the dialog must be gone before the loop body
        // ends, which DestroyImmediate ensures.
        child("BG/btn_no")->GetComponent<engine::Button>()->onClick().Add([&] { ++clicks; });
        EXPECT_TRUE(child("BG/btn_no")->GetComponent<engine::Button>()->Click());
        EXPECT_EQ(clicks, 1);
        engine::Object::DestroyImmediate(dialog);
    }
}

} // namespace
} // namespace engine_test
