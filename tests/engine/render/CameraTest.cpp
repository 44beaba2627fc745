/*
 * Checks the table of layer names with its bit masks, and a camera that uses such a mask to choose
 * what it draws. The mask test calls static functions alone and needs no fixture, while the camera
 * tests create objects or load a scene on the player fixture. An object passes when it is active,
 * its layer's bit is set in the mask and the camera is enabled.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/LayerMask.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::LayerMask;

TEST(LayerMaskTest, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("ui"), -1) << "names match exactly";
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::LayerToName(2), "");
    // Layers 0 and 5 give 1 + 32 = 33; the unknown name adds no bit and raises no failure.
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "Nope"}), 0b100001);
    EXPECT_EQ(LayerMask::Bit(31), static_cast<int>(1u << 31));
    EXPECT_EQ(LayerMask::Bit(32), 0);
    EXPECT_EQ(LayerMask::Bit(-1), 0);
}

class CameraTest : public test_support::PlayerFixture {};

TEST_F(CameraTest, DrawsActiveObjectsOnTheLayersOfItsMask) {
    auto* camera = GameObject::Create("UICamera")->AddComponent<Camera>();
    GameObject* shown = GameObject::Create("Shown");
    shown->SetLayer(5);
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetLayer(2);

    EXPECT_TRUE(camera->Draws(hidden)) << "every layer by default";
    camera->SetCullingMask(LayerMask::GetMask({"UI"}));
    EXPECT_TRUE(camera->Draws(shown));
    EXPECT_FALSE(camera->Draws(hidden));
    // Layer 40 lies beyond the 32 bits of a mask.
    EXPECT_FALSE(camera->DrawsLayer(40));
    EXPECT_FALSE(camera->Draws(nullptr));

    shown->SetActive(false);
    EXPECT_FALSE(camera->Draws(shown));
    shown->SetActive(true);
    camera->SetEnabled(false);
    EXPECT_FALSE(camera->Draws(shown)) << "a disabled camera draws nothing";
}

TEST_F(CameraTest, ReadsItsSceneSettings) {
    // The mask 32 is 1 << 5, so it holds the "UI" layer alone.
    LoadScene(SceneJson({{{"name", "UICamera"},
                          {"components",
                           {{{"type", "engine.Camera"},
                             {"settings", {{"m_CullingMask", 32}, {"m_Depth", 2.5}, {"m_TargetDisplay", 1}}}}}}}}));
    auto* camera = GameObject::Find("UICamera")->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->cullingMask(), 32);
    EXPECT_FLOAT_EQ(camera->depth(), 2.5f);
    EXPECT_EQ(camera->targetDisplay(), 1);
}

} // namespace
} // namespace engine_test
