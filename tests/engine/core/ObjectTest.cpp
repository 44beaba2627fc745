/*
 * Checks what becomes of an engine object once it is destroyed and what a Ref to it reads from
 * then on. Destroy only takes effect while a frame runs, so its tests call RunFrames before they
 * look, whereas DestroyImmediate has done its work by the time it returns. The outcome is read
 * through refs taken beforehand, through the scene look-up, or through the journal that
 * ProbeBehaviour keeps of its callbacks.
 */
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace engine_test {
namespace {

using engine::GameObject;
using engine::Object;
using engine::Ref;
using test_support::ProbeBehaviour;

class ObjectTest : public test_support::PlayerFixture {};

TEST_F(ObjectTest, DestroyedObjectStaysUntilTheFramesDestroyStage) {
    GameObject* go = GameObject::Create("Doomed");
    auto* probe = go->AddComponent<ProbeBehaviour>();
    Ref<GameObject> ref(go);
    bool presentAtEndOfFrame = false;
    // Samples the object late in the same frame whose Update asked for its destruction, which
    // tells a delayed destroy from an immediate one. The lambda refers to locals of this test, so
    // the hook has to be removed before they go out of scope.
    const auto hook = engine::Player::AddStageHook(engine::FrameStage::EndOfFrame, [&] {
        presentAtEndOfFrame = ref != nullptr && GameObject::Find("Doomed") == go;
    });
    probe->actions["Update"] = [](ProbeBehaviour& self) { Object::Destroy(self.gameObject()); };
    RunFrames(1);
    engine::Player::RemoveStageHook(engine::FrameStage::EndOfFrame, hook);

    EXPECT_TRUE(presentAtEndOfFrame);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
    EXPECT_TRUE(engine::SceneManager::GetActiveScene()->GetRootGameObjects().empty());
}

TEST_F(ObjectTest, DestroyImmediateRunsTheCallbacksAtOnce) {
    GameObject* go = GameObject::Create("Now");
    GameObject* child = GameObject::Create("Child", go->transform());
    Ref<GameObject> ref(go);
    Ref<GameObject> childRef(child);
    // The refs are taken while the objects live, because the raw pointers can't be read or tested
    // once they are destroyed.
    Ref<ProbeBehaviour> probe(child->AddComponent<ProbeBehaviour>());
    Object::DestroyImmediate(go);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(childRef, nullptr);
    EXPECT_EQ(probe, nullptr);
    // Destroying the parent takes the child and its component along, with OnDisable before
    // OnDestroy.
    EXPECT_EQ(ProbeBehaviour::JournalOf({"OnDisable", "OnDestroy"}),
              (std::vector<std::string>{"Child.OnDisable", "Child.OnDestroy"}));
}

TEST_F(ObjectTest, DestroyTwiceInAFrameRunsTheCallbacksOnce) {
    GameObject* go = GameObject::Create("Twice");
    go->AddComponent<ProbeBehaviour>();
    Object::Destroy(go);
    // The pointer is still good here, as the first call has only queued the object.
    Object::Destroy(go);
    RunFrames(1);
    EXPECT_EQ(ProbeBehaviour::Count("Twice", "OnDestroy"), 1);
}

TEST_F(ObjectTest, RefReadsNullAndThrowsAfterDestroy) {
    GameObject* go = GameObject::Create("Target");
    auto* probe = go->AddComponent<ProbeBehaviour>();
    Ref<GameObject> goRef(go);
    Ref<ProbeBehaviour> probeRef(probe);
    Ref<engine::Component> baseRef(probeRef); // a handle converted to a base type shares the object's life
    EXPECT_EQ(goRef->Name(), "Target");
    EXPECT_TRUE(static_cast<bool>(probeRef));
    EXPECT_EQ(baseRef, probeRef);

    Object::DestroyImmediate(go);
    EXPECT_EQ(goRef, nullptr);
    EXPECT_EQ(probeRef.Get(), nullptr);
    EXPECT_EQ(baseRef, nullptr);
    EXPECT_FALSE(static_cast<bool>(probeRef));
    try {
        (void)goRef->Name();
        FAIL() << "no exception";
    } catch (const engine::MissingReferenceError& e) {
        EXPECT_STREQ(e.what(),
                     "The object of type 'GameObject' has been destroyed but you are still trying to access it.");
    }
    // Dereferencing throws, while Get() and comparison with nullptr just report null, so code can
    // test a ref without a try block.
    EXPECT_THROW((void)*probeRef, engine::MissingReferenceError);
    EXPECT_EQ(Ref<GameObject>(), nullptr);
}

TEST_F(ObjectTest, RefToAnAlreadyDestroyedObjectIsEmpty) {
    GameObject* go = GameObject::Create("Gone");
    Ref<GameObject> alive(go);
    Object::Destroy(go);
    RunFrames(1);
    // Copies a ref whose target is already gone; the raw pointer isn't touched.
    Ref<GameObject> copy = alive;
    EXPECT_EQ(copy, nullptr);
}

TEST_F(ObjectTest, InstanceIdsAreUniqueAndCopiesGetNewOnes) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
    GameObject* clone = engine::Instantiate(*a);
    EXPECT_NE(clone->GetInstanceID(), a->GetInstanceID());
    EXPECT_EQ(a->ToString(), "a (engine.GameObject)");
}

TEST_F(ObjectTest, DestroyingTheTransformIsRefused) {
    GameObject* go = GameObject::Create("Keeper");
    // The refusal is logged, not thrown, and the owner stays whole and findable.
    Object::DestroyImmediate(go->transform());
    EXPECT_TRUE(Logged(engine::LogType::Error, "Destroying the transform component is not permitted."));
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_EQ(GameObject::Find("Keeper"), go);
}

} // namespace
} // namespace engine_test
