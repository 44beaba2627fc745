/*
 * Drives AssetsSetHelper against the packed art content and checks both what the target shows and
 * what the asset pool counts. A material set on an image, sprite renderer or mesh renderer is
 * recorded in an AssetsReference on the same object, and that record ties the pool spawn to the
 * object's life. The tests follow this path for blocking and asynchronous loads, for a target
 * destroyed before its load ends, for loads that give no material and for null targets. SpawnCount
 * shows whether a material is still held, so a spawn that is not given back shows up as a count
 * above zero.
 */
#include "resources/AssetsSetHelper.h"

#include <gtest/gtest.h>

#include <functional>

#include "resources/AssetsReference.h"
#include "tests/resources/refs/RefsFixture.h"

namespace {

using namespace VovavAzurav;
using engine::GameObject;
using engine::LogType;
using refs_test::kGlow;

class AssetsSetHelperTest : public refs_test::RefsFixture {
protected:
    // The base set-up has to come first, because StartWithArt loads a scene and runs frames on the
    // engine state it prepares.
    void SetUp() override {
        RefsFixture::SetUp();
        StartWithArt();
    }
};

// One operation of the helper on a fresh object: what it sets and where the material ends up.
struct Operation {
    const char* name;
    // Adds the component itself, so each call needs an object that does not carry one yet.
    std::function<void(GameObject*, bool isAsync)> set;
    // Gives null until the material is assigned, which is what the asynchronous wait polls for.
    std::function<engine::Material*(GameObject*)> shown;
    bool instanced = false; // the object shows a copy, not the pooled material
};

std::vector<Operation> Operations() {
    return {
        {"image",
         [](GameObject* go, bool a) { AssetsSetHelper::SetMaterial(go->AddComponent<engine::Image>(), kGlow, a); },
         [](GameObject* go) { return go->GetComponent<engine::Image>()->material(); }},
        {"sprite renderer",
         [](GameObject* go, bool a) {
             AssetsSetHelper::SetMaterial(go->AddComponent<engine::SpriteRenderer>(), kGlow, a);
         },
         [](GameObject* go) { return go->GetComponent<engine::SpriteRenderer>()->material(); }},
        {"mesh renderer",
         [](GameObject* go, bool a) {
             // The mesh renderer overload takes the instance flag before the async flag; swapping
             // the two bools would still compile.
             AssetsSetHelper::SetMaterial(go->AddComponent<engine::MeshRenderer>(), kGlow, false, a);
         },
         [](GameObject* go) { return go->GetComponent<engine::MeshRenderer>()->material(); }},
        {"mesh renderer instance",
         [](GameObject* go, bool a) {
             AssetsSetHelper::SetMaterial(go->AddComponent<engine::MeshRenderer>(), kGlow, true, a);
         },
         [](GameObject* go) { return go->GetComponent<engine::MeshRenderer>()->material(); }, true},
        {"mesh renderer shared",
         [](GameObject* go, bool a) {
             AssetsSetHelper::SetSharedMaterial(go->AddComponent<engine::MeshRenderer>(), kGlow, a);
         },
         [](GameObject* go) { return go->GetComponent<engine::MeshRenderer>()->sharedMaterial(); }},
    };
}

TEST_F(AssetsSetHelperTest, EveryFormSetsTheMaterialAndItComesBackWithTheObject) {
    // GoogleTest already skips the body after a fatal failure in SetUp; this also stops it after a
    // non-fatal one.
    ASSERT_FALSE(HasFailure());
    // Asynchronous goes first on purpose: after a synchronous pass the material would already be
    // pooled, and no asynchronous form would really have to load it.
    for (bool isAsync : {true, false}) {
        for (const Operation& op : Operations()) {
            SCOPED_TRACE(std::string(op.name) + (isAsync ? " async" : " sync"));
            GameObject* go = GameObject::Create(op.name);
            op.set(go, isAsync);
            // The first asynchronous form loads over frames; the later ones are pool hits, served at once.
            if (isAsync) {
                ASSERT_TRUE(RunUntil([&] { return op.shown(go) != nullptr; }));
            }
            engine::Material* shown = op.shown(go);
            ASSERT_NE(shown, nullptr);
            auto* reference = go->GetComponent<AssetsReference>();
            ASSERT_NE(reference, nullptr);
            // One assignment must leave exactly one record; a second would mean a second spawn to
            // give back.
            ASSERT_EQ(reference->RefAssetInfoList().size(), 1u);
            engine::Object* registered = reference->RefAssetInfoList()[0].refAsset.Get();
            EXPECT_EQ(registered->Name(), kGlow);
            // The record holds the pooled material in both cases. For an instanced operation the
            // shown pointer must differ from it, for the others it must be the same object.
            EXPECT_EQ(shown == registered, !op.instanced);
            EXPECT_EQ(shown->shader(), "UI/Glow");
            // The count is 1 and not higher on later rounds because each round ends with its spawn
            // returned.
            EXPECT_EQ(SpawnCount(kGlow), 1);
            engine::Object::Destroy(go);
            // The spawn is given back when the object is really destroyed, so a frame has to pass
            // before the count is read.
            RunFrames(1);
            EXPECT_EQ(SpawnCount(kGlow), 0);
        }
    }
    EXPECT_TRUE(Messages(LogType::Exception).empty());
}

TEST_F(AssetsSetHelperTest, AnAsyncLoadForATargetGoneMeanwhileGivesTheMaterialBackAtOnce) {
    ASSERT_FALSE(HasFailure());
    GameObject* go = GameObject::Create("Short-lived");
    AssetsSetHelper::SetMaterial(go->AddComponent<engine::Image>(), kGlow, true);
    engine::Object::Destroy(go);
    // The wait works because the count is negative while the pool has no entry for the material;
    // reaching 0 or more means the load has arrived.
    ASSERT_TRUE(RunUntil([&] { return SpawnCount(kGlow) >= 0; })); // filed, then given back in the same step
    EXPECT_EQ(SpawnCount(kGlow), 0);
    EXPECT_TRUE(Messages(LogType::Exception).empty());
}

TEST_F(AssetsSetHelperTest, AnAsyncLoadThatGivesNoMaterialIsLoggedAndChangesNothing) {
    ASSERT_FALSE(HasFailure());
    engine::Material kept("Kept");
    GameObject* go = GameObject::Create("Target");
    auto* image = go->AddComponent<engine::Image>();
    // Shows a known material first, so that a failed load which cleared the image would be
    // noticed.
    image->SetMaterial(&kept);
    // A location of another kind, and one the package does not know.
    AssetsSetHelper::SetMaterial(image, refs_test::kStar, true);
    AssetsSetHelper::SetMaterial(image, "Assets/Art/Materials/Missing.mat", true);
    // Both loads are in flight together and may end in either order, so the wait needs both
    // messages.
    ASSERT_TRUE(RunUntil([&] {
        return Logged(LogType::Error, "SetMaterial failed. Can not load material 'Assets/Art/Sprites/Star'.") &&
               Logged(LogType::Error, "SetMaterial failed. Can not load material 'Assets/Art/Materials/Missing.mat'.");
    }));
    EXPECT_EQ(image->material(), &kept);
    // A failed load must not even add the reference component to the target.
    EXPECT_EQ(go->GetComponent<AssetsReference>(), nullptr);
    EXPECT_TRUE(Messages(LogType::Exception).empty()); // nothing raised inside the load's callback
    EXPECT_TRUE(unobserved.empty());
}

TEST_F(AssetsSetHelperTest, MisuseRaises) {
    ASSERT_FALSE(HasFailure());
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    GameObject* go = GameObject::Create("Target");
    auto* image = go->AddComponent<engine::Image>();
    // The null-target cases include asynchronous calls, which must raise from the call itself and
    // not later from the load. The last two cases use a valid image and fail on the material
    // instead.
    const Case cases[] = {
        {"SetSprite failed. Because image is null.",
         [] { AssetsSetHelper::SetMaterial(static_cast<engine::Image*>(nullptr), kGlow); }},
        {"SetSprite failed. Because image is null.",
         [] { AssetsSetHelper::SetMaterial(static_cast<engine::SpriteRenderer*>(nullptr), kGlow, true); }},
        {"SetSprite failed. Because image is null.",
         [] { AssetsSetHelper::SetMaterial(static_cast<engine::MeshRenderer*>(nullptr), kGlow, true, false); }},
        {"SetSprite failed. Because image is null.", [] { AssetsSetHelper::SetSharedMaterial(nullptr, kGlow); }},
        // Synchronous: a location without a material, and one the package cannot load.
        {"Source gameObject is null.", [&] { AssetsSetHelper::SetMaterial(image, refs_test::kStar); }},
        {"Target 'Assets/Art/Materials/Missing.mat' is invalid.",
         [&] { AssetsSetHelper::SetMaterial(image, "Assets/Art/Materials/Missing.mat"); }},
    };
    // ADD_FAILURE records the failure without throwing, so the catch below sees only what the
    // helper raised and the remaining cases still run.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const VovavAzuravException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(image->material(), nullptr);
    // Even the synchronous load of a sprite location leaves no entry behind in the pool.
    EXPECT_EQ(PoolCount(), 0);
}

} // namespace
