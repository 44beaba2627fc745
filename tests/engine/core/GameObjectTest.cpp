/*
 * Covers building, cloning, searching and naming game objects, with the player fixture supplying
 * the scene they are created in. Two component types serve as evidence: the counter carries plain
 * data that a clone must copy, and the probe records callbacks that show which objects woke,
 * started or updated. Journal checks depend on clearing the entries left by the originals before
 * the clone is made.
 */
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include "engine/scene/Settings.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace engine_test {

// A component with state of its own, to see that clones copy it.
class CounterComponent : public engine::Component {
    ENGINE_TYPE(CounterComponent)
public:
    int count = 0;
    std::vector<std::string> tags;
};

} // namespace engine_test

// Registration ties the class to the name that ToString prints and to its base type,
// engine::Component.
ENGINE_REGISTER_TYPE(engine_test::CounterComponent, "engine_test.CounterComponent", engine::Component)

namespace engine_test {
namespace {

using engine::GameObject;
using engine::TypeOf;
using test_support::ProbeBehaviour;

class GameObjectTest : public test_support::PlayerFixture {};

TEST_F(GameObjectTest, InstantiateDeepClonesWithComponentsAndTheCloneWakes) {
    GameObject* original = GameObject::Create("Enemy");
    original->SetLayer(5);
    original->SetTag("Boss");
    original->transform()->SetLocalPosition({1, 2, 3});
    auto* counter = original->AddComponent<CounterComponent>();
    counter->count = 7;
    counter->tags = {"x"};
    GameObject* weapon = GameObject::Create("Weapon", original->transform());
    // The label is ordinary state of the probe, so the clone inherits it and both probes later
    // write under "Weapon".
    weapon->AddComponent<ProbeBehaviour>()->label = "Weapon";
    GameObject::Create("Hidden", original->transform())->SetActive(false);
    // Lets the original start now. Any Start recorded after the cloning can then only come from
    // the clone.
    RunFrames(1);
    ProbeBehaviour::Journal().clear();

    GameObject* clone = engine::Instantiate(*original);
    ASSERT_NE(clone, original);
    EXPECT_EQ(clone->Name(), "Enemy(Clone)");
    EXPECT_EQ(clone->layer(), 5);
    EXPECT_EQ(clone->tag(), "Boss");
    EXPECT_EQ(clone->transform()->localPosition(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(clone->scene(), engine::SceneManager::GetActiveScene());
    auto* clonedCounter = clone->GetComponent<CounterComponent>();
    ASSERT_NE(clonedCounter, nullptr);
    EXPECT_NE(clonedCounter, counter);
    EXPECT_EQ(clonedCounter->count, 7);
    EXPECT_EQ(clonedCounter->tags, std::vector<std::string>{"x"});
    EXPECT_EQ(clonedCounter->gameObject(), clone);

    // Children are cloned under their own names, inactive ones included.
    ASSERT_EQ(clone->transform()->childCount(), 2);
    // The search runs below the clone's own transform, so a result equal to weapon would mean that
    // the child was shared and not cloned.
    GameObject* clonedWeapon = clone->transform()->Find("Weapon")->gameObject();
    EXPECT_NE(clonedWeapon, weapon);
    EXPECT_FALSE(clone->transform()->Find("Hidden")->gameObject()->activeSelf());
    EXPECT_EQ(clonedWeapon->GetComponent<ProbeBehaviour>()->gameObject(), clonedWeapon);

    // The clone wakes inside Instantiate, before a frame has run. Its entries already read
    // "Weapon", so the copied label was in place by the time Awake ran.
    EXPECT_EQ(ProbeBehaviour::Journal(), (std::vector<std::string>{"Weapon.Awake", "Weapon.OnEnable"}));
    ProbeBehaviour::Journal().clear();
    RunFrames(1);
    EXPECT_EQ(ProbeBehaviour::JournalOf({"Start"}), std::vector<std::string>{"Weapon.Start"});
    EXPECT_EQ(ProbeBehaviour::Count("Weapon", "Update"), 2); // the original and the clone
}

TEST_F(GameObjectTest, InstantiateUnderAParentAndOfAComponent) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* original = GameObject::Create("Item");
    original->AddComponent<CounterComponent>()->count = 3;
    // Given a component, Instantiate clones the whole object that holds it and returns the
    // matching component of the copy, here placed under holder.
    auto* copy = engine::Instantiate(*original->GetComponent<CounterComponent>(), holder->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 3);
    EXPECT_EQ(copy->transform()->parent(), holder->transform());
    EXPECT_EQ(copy->gameObject()->Name(), "Item(Clone)");
}

TEST_F(GameObjectTest, InstantiateOfATemplateDoesNotTouchTheTemplate) {
    auto tmpl = GameObject::CreateDetached("Template");
    // A detached object belongs to no scene, so adding a component does not wake it.
    tmpl->AddComponent<ProbeBehaviour>()->label = "T";
    EXPECT_EQ(tmpl->scene(), nullptr);
    EXPECT_TRUE(ProbeBehaviour::Journal().empty());
    GameObject* placed = engine::Instantiate(*tmpl);
    EXPECT_TRUE(placed->IsLive());
    EXPECT_EQ(ProbeBehaviour::JournalOf({"Awake"}), std::vector<std::string>{"T.Awake"});
    RunFrames(1);
    // A count of 1 shows that only the placed copy takes part in frames; the template would have
    // raised it to 2.
    EXPECT_EQ(ProbeBehaviour::Count("T", "Update"), 1);
    EXPECT_FALSE(tmpl->GetComponent<ProbeBehaviour>()->HasAwoken());
}

TEST_F(GameObjectTest, AddsComponentsByRegisteredType) {
    GameObject* go = GameObject::Create("Typed");
    engine::Component* added = go->AddComponent(TypeOf<CounterComponent>());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(go->GetComponent(TypeOf<CounterComponent>()), added);
    // Asking for a base type also matches derived components, and the first match is returned.
    EXPECT_EQ(go->GetComponent(TypeOf<engine::Component>()), go->transform()); // the transform comes first
    EXPECT_EQ(added->ObjectName(), "Typed");
    EXPECT_EQ(added->Name(), "Typed");

    // A game object is not a component, so its type is refused even though TypeOf knows it.
    EXPECT_THROW(go->AddComponent(TypeOf<GameObject>()), std::invalid_argument);
    EXPECT_THROW(go->AddComponent(TypeOf<engine::Transform>()), std::invalid_argument); // one per object
}

TEST_F(GameObjectTest, ComponentLookUpsWalkChildrenAndParents) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    auto* midCounter = mid->AddComponent<CounterComponent>();
    auto* leafCounter = leaf->AddComponent<CounterComponent>();

    // The search goes from the top down and meets mid before leaf.
    EXPECT_EQ(root->GetComponentInChildren<CounterComponent>(), midCounter);
    // The upward search begins at the object itself, so leaf finds its own counter and not the one
    // on mid.
    EXPECT_EQ(leaf->GetComponentInParent<CounterComponent>(), leafCounter);
    EXPECT_EQ(root->GetComponentsInChildren<CounterComponent>().size(), 2u);
    mid->SetActive(false);
    // Inactive objects are left out by default. Switching off mid hides leaf as well, although
    // leaf was not switched off itself; passing true brings both back.
    EXPECT_EQ(root->GetComponentInChildren<CounterComponent>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<CounterComponent>(true), midCounter);
    EXPECT_EQ(root->GetComponentsInChildren<CounterComponent>(true).size(), 2u);
}

TEST_F(GameObjectTest, RenamingRenamesTheComponents) {
    GameObject* go = GameObject::Create("old");
    auto* counter = go->AddComponent<CounterComponent>();
    EXPECT_EQ(go->transform()->Name(), "old");
    // Components show the name of their object, so one rename is visible through the counter and
    // the transform alike.
    go->SetName("new");
    EXPECT_EQ(counter->Name(), "new");
    EXPECT_EQ(go->transform()->Name(), "new");
    EXPECT_EQ(counter->ToString(), "new (engine_test.CounterComponent)");
}

TEST_F(GameObjectTest, CreateWithoutALoadedSceneThrows) {
    // Takes away the scene that the fixture provided. Create then has nowhere to put the object
    // and reports this by throwing, not by returning null.
    engine::Player::Reset();
    EXPECT_THROW(GameObject::Create("nowhere"), std::logic_error);
}

} // namespace
} // namespace engine_test
