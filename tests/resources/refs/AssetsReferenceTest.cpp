/*
 * Follows the spawn counts of pooled assets while the objects that use them are created, cloned
 * and destroyed. Loading a game object takes one spawn of its template from the asset pool, and
 * the AssetsReference component on the instance gives it back when the instance goes. Other assets
 * can be registered on the same component and are returned along with the template. The tests read
 * the count after each step, running a frame after a destruction because it takes effect only
 * then.
 */
#include "resources/AssetsReference.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/Material.h"
#include "framework/module/ModuleImpSystem.h"
#include "tests/resources/refs/RefsFixture.h"

namespace {

using namespace VovavAzurav;
using engine::GameObject;
using engine::LogType;
using refs_test::kGlow;
using refs_test::kPanel;
using refs_test::kStone;

class AssetsReferenceTest : public refs_test::RefsFixture {
protected:
    void SetUp() override {
        RefsFixture::SetUp();
        StartWithArt();
    }
    // Fetches the pool's own object behind the panel without changing its count: the spawn taken
    // for the lookup is returned at once. The pointer is borrowed from the pool, and it is null if
    // the pool has no entry to spawn.
    GameObject* Template() {
        auto* entry = manager->AssetPool()->Spawn(kPanel);
        auto* source = entry != nullptr ? static_cast<GameObject*>(entry->Asset()) : nullptr;
        if (entry != nullptr) manager->AssetPool()->Unspawn(entry);
        return source;
    }
};

TEST_F(AssetsReferenceTest, DestroyingEachInstanceGivesBackExactlyOneSpawn) {
    ASSERT_FALSE(HasFailure());
    auto* parent = GameObject::Create("Parent");
    // Placed under the parent, so that destroying the parent later tests the give-back for a child
    // that was not destroyed directly.
    GameObject* a = manager->LoadGameObject(kPanel, "", parent->transform());
    GameObject* b = manager->LoadGameObject(kPanel);
    auto task = manager->LoadGameObjectAsync(kPanel);
    ASSERT_TRUE(task.IsCompleted()); // a pool hit
    GameObject* c = task.GetResult();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(SpawnCount(kPanel), 3);
    for (GameObject* instance : {a, b, c}) {
        auto* reference = instance->GetComponent<AssetsReference>();
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->SourceGameObject(), Template());
        // Exactly one component per instance; a second one holding the same template would give
        // back a spawn too many.
        EXPECT_EQ(instance->GetComponents<AssetsReference>().size(), 1u);
    }
    EXPECT_EQ(a->transform()->parent(), parent->transform());

    // A clone of an instance holds no spawn of its own: destroying it gives nothing back.
    GameObject* copy = engine::Instantiate(*b);
    ASSERT_NE(copy->GetComponent<AssetsReference>(), nullptr);
    // The clone carries the component over but not its source. With the source kept, destroying
    // the copy would lower the count to 2 while three loaded instances are still alive.
    EXPECT_EQ(copy->GetComponent<AssetsReference>()->SourceGameObject(), nullptr);
    engine::Object::Destroy(copy);
    RunFrames(1);
    EXPECT_EQ(SpawnCount(kPanel), 3);

    engine::Object::Destroy(parent); // with its parent
    RunFrames(1);
    // From 3 the count falls by one each time: a goes with its parent, b by itself, and c remains
    // for the scene change.
    EXPECT_EQ(SpawnCount(kPanel), 2);
    engine::Object::Destroy(b);
    RunFrames(1);
    EXPECT_EQ(SpawnCount(kPanel), 1);
    // With its scene: a single-mode load replaces "Test" (the framework object is kept).
    LoadScene(SceneJson(nlohmann::json::array()), "Next");
    RunFrames(1);
    EXPECT_EQ(SpawnCount(kPanel), 0);
    EXPECT_TRUE(Messages(LogType::Exception).empty());
}

TEST_F(AssetsReferenceTest, AnInstanceThatNeverWokeGivesBackWhenFreed) {
    ASSERT_FALSE(HasFailure());
    auto* hidden = GameObject::Create("Hidden");
    // Under an inactive parent the new instance does not awake, so giving back the spawn cannot
    // depend on the component having awoken.
    hidden->SetActive(false);
    GameObject* instance = manager->LoadGameObject(kPanel, "", hidden->transform());
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->GetComponent<AssetsReference>()->HasAwoken());
    EXPECT_EQ(SpawnCount(kPanel), 1);
    engine::Object::Destroy(hidden);
    RunFrames(1);
    EXPECT_EQ(SpawnCount(kPanel), 0);
}

TEST_F(AssetsReferenceTest, RegisteredAssetsComeBackInOrderWithTheTemplate) {
    ASSERT_FALSE(HasFailure());
    GameObject* instance = manager->LoadGameObject(kPanel);
    auto* glow = manager->LoadAsset<engine::Material>(kGlow);
    auto* stone = manager->LoadAsset<engine::Material>(kStone);
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(stone, nullptr);
    // The static form finds the component that the load already put on the instance and uses it,
    // instead of adding another.
    AssetsReference* reference = AssetsReference::Ref<engine::Material>(glow, instance, nullptr);
    EXPECT_EQ(reference, instance->GetComponent<AssetsReference>());
    reference->Ref<engine::Material>(stone, manager);
    ASSERT_EQ(reference->RefAssetInfoList().size(), 2u);
    // The list keeps the order of registration: glow first, stone second.
    EXPECT_EQ(reference->RefAssetInfoList()[0].instanceId, glow->GetInstanceID());
    EXPECT_EQ(reference->RefAssetInfoList()[1].refAsset.Get(), stone);

    // A plain scene object gets its reference when its first asset is registered.
    GameObject* plain = GameObject::Create("Plain");
    auto* glowAgain = manager->LoadAsset<engine::Material>(kGlow);
    AssetsReference::Ref<engine::Material>(glowAgain, plain, nullptr);
    // Each load took a spawn of its own, one held by the instance and one by the plain object.
    EXPECT_EQ(SpawnCount(kGlow), 2);

    engine::Object::Destroy(instance);
    RunFrames(1);
    EXPECT_EQ(SpawnCount(kPanel), 0);
    // Destroying the instance returns one panel, one glow and one stone. The remaining glow
    // belongs to the plain object.
    EXPECT_EQ(SpawnCount(kGlow), 1);
    EXPECT_EQ(SpawnCount(kStone), 0);
    engine::Object::Destroy(plain);
    RunFrames(1);
    EXPECT_EQ(SpawnCount(kGlow), 0);
}

TEST_F(AssetsReferenceTest, BindingASecondTemplateKeepsTheFirstSpawnHeld) {
    ASSERT_FALSE(HasFailure());
    GameObject* instance = manager->LoadGameObject(kPanel);
    GameObject* source = Template();
    ASSERT_NE(source, nullptr);
    // A second load's spawn bound to the same instance (as a caller that clones by hand would).
    ASSERT_NE(manager->LoadAsset<GameObject>(kPanel), nullptr);
    // The load above took a spawn without creating an instance. Binding it here must add to the
    // one already held, not replace it: the count stays at 2, and destroying the single instance
    // returns both.
    AssetsReference::Ref(source, instance, manager);
    EXPECT_EQ(SpawnCount(kPanel), 2);
    engine::Object::Destroy(instance);
    RunFrames(1);
    EXPECT_EQ(SpawnCount(kPanel), 0);
}

TEST_F(AssetsReferenceTest, MisuseRaisesTheFixedTexts) {
    ASSERT_FALSE(HasFailure());
    GameObject* sceneObject = GameObject::Create("InTheScene");
    GameObject* instance = manager->LoadGameObject(kPanel);
    auto* reference = instance->GetComponent<AssetsReference>();
    // A typed null, so that the template form for materials is reached and not the one for game
    // objects.
    engine::Material* noMaterial = nullptr;
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    // Covers cloning and both the member and the static form of Ref, since each has to check its
    // argument before it changes anything.
    const Case cases[] = {
        {"Source gameObject is in scene.", [&] { AssetsReference::Instantiate(sceneObject, nullptr, manager); }},
        {"Source gameObject is in scene.", [&] { reference->Ref(sceneObject, manager); }},
        {"Source gameObject is in scene.", [&] { AssetsReference::Ref(sceneObject, instance, manager); }},
        {"Source gameObject is null.", [&] { AssetsReference::Instantiate(nullptr, nullptr, manager); }},
        {"Source gameObject is null.", [&] { reference->Ref(nullptr, manager); }},
        {"Source gameObject is null.", [&] { reference->Ref<engine::Material>(noMaterial, manager); }},
        {"Source gameObject is null.", [&] { AssetsReference::Ref<engine::Material>(noMaterial, instance, manager); }},
    };
    for (const Case& c : cases) {
        try {
            // A call that returns normally is recorded as a failure and the loop goes on, so one
            // run reports on all the cases.
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const VovavAzuravException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Nothing was bound or cloned by the refused calls.
    EXPECT_EQ(reference->SourceGameObject(), Template());
    EXPECT_TRUE(reference->RefAssetInfoList().empty());
    // A cloned object would carry the "(Clone)" suffix in its name, so finding none shows that the
    // check came before the cloning.
    EXPECT_EQ(GameObject::Find("InTheScene(Clone)"), nullptr);
    EXPECT_EQ(SpawnCount(kPanel), 1);
}

TEST_F(AssetsReferenceTest, AfterTheResourceSystemShutDownDestroyingAnInstanceTouchesNothing) {
    ASSERT_FALSE(HasFailure());
    GameObject* instance = manager->LoadGameObject(kPanel);
    // Keeps the instance out of the scene's lifetime, so it is still there to be destroyed after
    // the shutdown.
    engine::Object::DontDestroyOnLoad(instance);
    ModuleSystem::Shutdown(ShutdownType::None);
    RunFrames(1);
    ModuleImpSystem::Shutdown();
    // The retired manager is freed by the next shutdown; the instance must not reach it afterwards.
    ModuleImpSystem::Shutdown();
    // The component now runs its give-back with the manager already freed. It must notice that, as
    // a pointer kept from the load would be dangling.
    engine::Object::Destroy(instance);
    RunFrames(1);
    EXPECT_TRUE(Messages(LogType::Exception).empty());
    // The give-back must not bring a new implementation into being by asking for one either.
    EXPECT_EQ(ModuleImpSystem::Count(), 0);
}

} // namespace
