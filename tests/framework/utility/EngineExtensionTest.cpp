/*
 * Covers the helpers that add, remove and find components and children, set layers and toggle
 * activity on game objects. Each test builds a small hierarchy in a running player, calls the
 * helpers and inspects the objects afterwards. Most helpers have a template form and one that
 * takes a runtime type, and the tests expect both to agree. Null or destroyed objects are passed
 * where a helper must tolerate them.
 */
#include "framework/utility/EngineExtension.h"

#include <gtest/gtest.h>

#include "framework/utility/UtilityReflection.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace {

using engine::GameObject;
using engine::Transform;
using test_support::ProbeBehaviour;
using VovavAzurav::EngineExtension;

class EngineExtensionTest : public test_support::PlayerFixture {};

TEST_F(EngineExtensionTest, GetOrAddGivesOneComponentAndRemoveTakesOnlyTheFirst) {
    GameObject* go = GameObject::Create("Target");
    ProbeBehaviour* added = EngineExtension::GetOrAddComponent<ProbeBehaviour>(go);
    EXPECT_EQ(EngineExtension::GetOrAddComponent<ProbeBehaviour>(go), added);
    EXPECT_EQ(EngineExtension::GetOrAddComponent(go, ProbeBehaviour::StaticType()), added);

    // A second component of the same type shows that a removal takes one at a time: two become
    // one, then none.
    go->AddComponent<ProbeBehaviour>();
    EngineExtension::RemoveBehaviour<ProbeBehaviour>(go);
    // The components are counted after a frame has run, so that a removal carried out at the end
    // of the frame has taken effect.
    RunFrames(1);
    EXPECT_EQ(go->GetComponents<ProbeBehaviour>().size(), 1u);
    EngineExtension::RemoveBehaviour(go, &ProbeBehaviour::StaticType());
    RunFrames(1);
    EXPECT_EQ(go->GetComponent<ProbeBehaviour>(), nullptr);
    EngineExtension::RemoveBehaviour<ProbeBehaviour>(go); // none left: nothing happens
    try {
        // An object without the component is accepted quietly, but a null type raises, and the
        // message is just the parameter's name.
        EngineExtension::RemoveBehaviour(go, nullptr);
        FAIL() << "a null type must raise";
    } catch (const VovavAzurav::Utility::Reflection::ArgumentNullException& e) {
        EXPECT_STREQ(e.what(), "type");
    }
}

TEST_F(EngineExtensionTest, InSceneIsTrueOnlyForObjectsOfALoadedScene) {
    // A detached object exists without belonging to a scene, so being non-null is not enough to
    // count as in a scene.
    auto detached = GameObject::CreateDetached("Template");
    EXPECT_FALSE(EngineExtension::InScene(detached.get()));
    EXPECT_FALSE(EngineExtension::InScene(nullptr));
    EXPECT_TRUE(EngineExtension::InScene(GameObject::Create("Placed")));
}

TEST_F(EngineExtensionTest, SetLayerRecursivelyReachesInactiveDescendants) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->transform());
    GameObject* grandChild = GameObject::Create("GrandChild", child->transform());
    // The inactive child sits between the root and the grandchild, so a walk that skipped inactive
    // objects would miss both of them.
    child->SetActive(false);
    GameObject* outside = GameObject::Create("Outside");
    EngineExtension::SetLayerRecursively(root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(child->layer(), 5);
    EXPECT_EQ(grandChild->layer(), 5);
    EXPECT_EQ(outside->layer(), 0);
}

TEST_F(EngineExtensionTest, SetActiveActsOnlyWhenTheCachedFlagDiffers) {
    GameObject* go = GameObject::Create("Target");
    // The caller owns this flag. The helper compares the wanted state with the flag, not with the
    // object, and updates both when they differ. Code that calls SetActive directly therefore
    // leaves the flag out of date, as the next lines do on purpose.
    bool cached = true;
    go->SetActive(false);
    EngineExtension::SetActive(go, true, cached); // flag already true: nothing, though the object is inactive
    EXPECT_FALSE(go->activeSelf());
    EngineExtension::SetActive(go, false, cached);
    EXPECT_FALSE(cached);
    EngineExtension::SetActive(go, true, cached);
    EXPECT_TRUE(cached);
    EXPECT_TRUE(go->activeSelf());

    // The reference is taken before the object is destroyed, so it outlives its target. The flag
    // must stay true in this case and for null, since nothing was switched off.
    engine::Ref<GameObject> gone(go);
    engine::Object::DestroyImmediate(go);
    EngineExtension::SetActive(gone, false, cached);
    EXPECT_TRUE(cached);
    EngineExtension::SetActive(nullptr, false, cached);
    EXPECT_TRUE(cached);
}

TEST_F(EngineExtensionTest, FindsDescendantsByPathAndByNameDepthFirst) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* a1 = GameObject::Create("A1", a->transform());
    GameObject* deepX = GameObject::Create("X", a1->transform());
    // This "X" is a direct child of the root, while the other lies three levels down in the first
    // branch. A breadth-first search would return this one, so expecting the deeper one fixes the
    // order as depth first.
    GameObject* siblingX = GameObject::Create("X", root->transform());
    deepX->AddComponent<ProbeBehaviour>();
    (void)siblingX;

    EXPECT_EQ(EngineExtension::FindChild(root->transform(), "A/A1/X"), deepX->transform());
    EXPECT_EQ(EngineExtension::FindChild(root->transform(), "A/Nope"), nullptr);
    EXPECT_EQ(EngineExtension::FindChildByName(root->transform(), "X"), deepX->transform());
    EXPECT_EQ(EngineExtension::FindChildByName(root->transform(), "A1"), a1->transform());
    EXPECT_EQ(EngineExtension::FindChildByName(root->transform(), "x"), nullptr); // case-sensitive
    EXPECT_EQ(EngineExtension::FindChildByName(nullptr, "X"), nullptr);
    EXPECT_EQ(EngineExtension::FindChildComponent<ProbeBehaviour>(root->transform(), "A/A1/X"),
              deepX->GetComponent<ProbeBehaviour>());
    EXPECT_EQ(EngineExtension::FindChildComponent(ProbeBehaviour::StaticType(), root->transform(), "A/A1/X"),
              deepX->GetComponent<ProbeBehaviour>());
    // The path exists but the object lacks the component; on the next line the path itself is
    // missing. Both give null.
    EXPECT_EQ(EngineExtension::FindChildComponent<ProbeBehaviour>(root->transform(), "A/A1"), nullptr);
    EXPECT_EQ(EngineExtension::FindChildComponent<ProbeBehaviour>(root->transform(), "Missing"), nullptr);
}

} // namespace
