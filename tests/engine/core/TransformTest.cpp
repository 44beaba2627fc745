/*
 * Checks the transform tree: the order of siblings, look-up by path, world against local
 * coordinates, and what moving an object in the tree does to its callbacks. The tests build small
 * hierarchies through GameObject::Create, change them through SetParent or the position setters,
 * and read them back as name lists or vectors. Objects without a parent are the roots of the
 * active scene, so detaching a transform shows up in the root list.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Rotations and inverses in float leave small rounding errors, so vectors are compared per
// component within this margin.
constexpr float kTolerance = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Turns the children into names in sibling order, so one comparison checks both membership and
// order.
std::vector<std::string> ChildNames(const Transform* t) {
    std::vector<std::string> names;
    for (int i = 0; i < t->childCount(); ++i)
        names.push_back(t->GetChild(i)->gameObject()->Name());
    return names;
}

std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        names.push_back(root->Name());
    return names;
}

class TransformTest : public test_support::PlayerFixture {};

TEST_F(TransformTest, SetParentAppendsAsLastChildAndSetSiblingIndexReorders) {
    Transform* parent = GameObject::Create("parent")->transform();
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
    // Created under the parent, so c is already its first child when a and b are appended.
    Transform* c = GameObject::Create("c", parent)->transform();
    a->SetParent(parent);
    b->SetParent(parent);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"parent"}));
    EXPECT_EQ(b->GetSiblingIndex(), 2);

    struct Case {
        Transform* moved;
        int index;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {b, 0, {"b", "c", "a"}},
        {b, 1, {"c", "b", "a"}},
        {c, 99, {"b", "a", "c"}}, // clamped to the end
        {a, -5, {"a", "b", "c"}}, // clamped to the front
    };
    // The cases share one list, and each starts from the order the case before left: c a b becomes
    // b c a, then c b a, then b a c, then a b c. Reordering the table would change the expected
    // results.
    for (const auto& cs : cases) {
        cs.moved->SetSiblingIndex(cs.index);
        EXPECT_EQ(ChildNames(parent), cs.expected) << cs.moved->gameObject()->Name() << " to " << cs.index;
    }
    c->SetAsFirstSibling();
    EXPECT_EQ(c->GetSiblingIndex(), 0);

    // A detached transform goes to the end of the root list, and sibling calls then act on that
    // list.
    a->SetParent(nullptr);
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"parent", "a"}));
    EXPECT_EQ(a->parent(), nullptr);
    a->SetAsFirstSibling();
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"a", "parent"}));
}

TEST_F(TransformTest, SetParentRefusesCycles) {
    Transform* top = GameObject::Create("top")->transform();
    Transform* mid = GameObject::Create("mid", top)->transform();
    // This would put top beneath its own child. The call has to leave both links as they were, or
    // walks up the parent chain would never end.
    top->SetParent(mid);
    EXPECT_TRUE(Logged(engine::LogType::Error, "cannot become a child of itself"));
    EXPECT_EQ(top->parent(), nullptr);
    EXPECT_EQ(mid->parent(), top);
}

TEST_F(TransformTest, FindsByPathAndGivesItsPath) {
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b", a)->transform();
    Transform* c = GameObject::Create("c", b)->transform();
    // Inactive on purpose: Transform::Find still returns it, while GameObject::Find does not.
    GameObject::Create("c2", b)->SetActive(false);

    struct Case {
        const char* path;
        const char* expectedName; // null: not found
    };
    // A path starts at the direct children, so the grandchild c isn't found by its bare name, and
    // the empty segment in b//c matches nothing.
    const Case cases[] = {{"b", "b"},     {"b/c", "c"},     {"b/c2", "c2"}, {"b/missing", nullptr},
                          {"c", nullptr}, {"b//c", nullptr}};
    for (const auto& cs : cases) {
        Transform* found = a->Find(cs.path);
        if (cs.expectedName == nullptr) {
            EXPECT_EQ(found, nullptr) << cs.path;
        } else {
            ASSERT_NE(found, nullptr) << cs.path;
            EXPECT_EQ(found->gameObject()->Name(), cs.expectedName);
        }
    }
    EXPECT_EQ(c->GetPath(), "a/b/c");
    EXPECT_EQ(a->GetPath(), "a");
    EXPECT_EQ(c->root(), a);
    EXPECT_TRUE(c->IsChildOf(a));
    EXPECT_FALSE(a->IsChildOf(c));

    // The object look-up takes the same path from a root and skips inactive objects.
    EXPECT_EQ(GameObject::Find("a/b/c"), c->gameObject());
    // A leading slash is accepted and also starts at a root. The bare name on the next line finds
    // an object below the root level, unlike Transform::Find.
    EXPECT_EQ(GameObject::Find("/a/b"), b->gameObject());
    EXPECT_EQ(GameObject::Find("c"), c->gameObject());
    EXPECT_EQ(GameObject::Find("a/b/c2"), nullptr);
    EXPECT_EQ(GameObject::Find("c2"), nullptr);
}

TEST_F(TransformTest, WorldPositionFollowsTheParentChain) {
    Transform* root = GameObject::Create("root")->transform();
    root->SetLocalPosition({10, 0, 0});
    root->SetLocalScale({2, 2, 2});
    Transform* mid = GameObject::Create("mid", root)->transform();
    mid->SetLocalPosition({1, 2, 0});
    mid->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
    Transform* leaf = GameObject::Create("leaf", mid)->transform();
    leaf->SetLocalPosition({1, 0, 0});

    // The parent's scale applies to the child's offset before the parent's position is added: x is
    // 10 + 2 * 1 = 12 and y is 0 + 2 * 2 = 4.
    ExpectNear(mid->position(), {12, 4, 0});
    // The leaf's x axis is turned onto the y axis by mid, then doubled by root.
    ExpectNear(leaf->position(), {12, 6, 0});
    ExpectNear(leaf->lossyScale(), {2, 2, 2});
    // Undoes root's position first and then its scale: (12 - 10) / 2 = 1 and 6 / 2 = 3.
    ExpectNear(root->InverseTransformPoint(leaf->position()), {1, 3, 0});

    // Setting a world position has to run the whole chain backwards. World zero is (-5, 0, 0) in
    // root's space and (-2, 6, 0) in mid's, which is the local position the leaf needs.
    leaf->SetPosition({0, 0, 0});
    ExpectNear(leaf->position(), {0, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPositionUnlessAskedNotTo) {
    Transform* parent = GameObject::Create("parent")->transform();
    parent->SetLocalPosition({5, 5, 0});
    Transform* kept = GameObject::Create("kept")->transform();
    kept->SetLocalPosition({1, 1, 0});
    Transform* moved = GameObject::Create("moved")->transform();
    moved->SetLocalPosition({1, 1, 0});

    // By default the world position is kept and the local one is recomputed: 1 - 5 = -4 on both
    // axes.
    kept->SetParent(parent);
    ExpectNear(kept->position(), {1, 1, 0});
    ExpectNear(kept->localPosition(), {-4, -4, 0});
    // With false the local position is kept instead, so the object jumps in the world to 1 + 5 =
    // 6.
    moved->SetParent(parent, false);
    ExpectNear(moved->localPosition(), {1, 1, 0});
    ExpectNear(moved->position(), {6, 6, 0});
}

TEST_F(TransformTest, ParentingUnderAnInactiveObjectDisablesAndBackEnables) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    GameObject* go = GameObject::Create("go");
    go->AddComponent<test_support::ProbeBehaviour>()->frameCallbacks = false;
    go->transform()->SetParent(off->transform());
    go->transform()->SetParent(nullptr);
    // Awake appears once although the object is enabled twice, since leaving the inactive parent
    // only runs OnEnable again.
    EXPECT_EQ(test_support::ProbeBehaviour::Journal(),
              (std::vector<std::string>{"go.Awake", "go.OnEnable", "go.OnDisable", "go.OnEnable"}));
}

TEST_F(TransformTest, ObjectTakenOutOfATemplateIntoASceneWakes) {
    auto tmpl = GameObject::CreateDetached("template");
    GameObject* part = GameObject::Create("part", tmpl->transform());
    part->AddComponent<test_support::ProbeBehaviour>()->frameCallbacks = false;
    // Nothing wakes inside a detached hierarchy, even though the part and its component are
    // active.
    EXPECT_TRUE(test_support::ProbeBehaviour::Journal().empty());
    GameObject* host = GameObject::Create("host");
    // Moving the part under a scene object brings it into that scene, which is what sets off the
    // Awake it has not had yet.
    part->transform()->SetParent(host->transform());
    EXPECT_EQ(part->scene(), engine::SceneManager::GetActiveScene());
    EXPECT_EQ(test_support::ProbeBehaviour::Journal(), (std::vector<std::string>{"part.Awake", "part.OnEnable"}));
    EXPECT_EQ(tmpl->transform()->childCount(), 0);
}

} // namespace
} // namespace engine_test
