/*
 * Checks how the alpha, interactable and raycast settings of nested canvas groups combine for an
 * object below them. The first test changes one three-level tree step by step, so each expectation
 * depends on the settings made before it.
 */
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "tests/support/PlayerFixture.h"

namespace engine_test {
namespace {

using engine::CanvasGroup;
using engine::GameObject;

class CanvasGroupTest : public test_support::PlayerFixture {};

TEST_F(CanvasGroupTest, GroupsCombineUpToOneThatIgnoresItsParents) {
    GameObject* outer = GameObject::CreateWithRect("outer");
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    GameObject* inner = GameObject::CreateWithRect("inner", outer->transform());
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    GameObject* leaf = GameObject::CreateWithRect("leaf", inner->transform());
    auto* button = leaf->AddComponent<engine::Button>();

    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    // Alphas multiply along the ancestors: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f);
    EXPECT_TRUE(button->IsInteractable());

    outerGroup->SetInteractable(false);
    outerGroup->SetBlocksRaycasts(false);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_FALSE(CanvasGroup::AllowsRaycasts(leaf));

    // The inner group now ends the climb, so the outer group's two false flags stop counting and
    // the alpha is the inner 0.5 alone.
    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_TRUE(CanvasGroup::AllowsRaycasts(leaf));
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);

    innerGroup->SetEnabled(false); // a disabled group counts for nothing, its ignore flag included
    EXPECT_FALSE(button->IsInteractable());
    // This 0.5 is the outer group's alpha, which counts again once the inner group is skipped.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.5f);
}

TEST_F(CanvasGroupTest, AlphaIsClamped) {
    auto* group = GameObject::CreateWithRect("g")->AddComponent<CanvasGroup>();
    group->SetAlpha(4);
    EXPECT_EQ(group->alpha(), 1);
    group->SetAlpha(-1);
    EXPECT_EQ(group->alpha(), 0);
}

} // namespace
} // namespace engine_test
