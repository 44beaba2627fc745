/*
 * Checks how ResourceExtComponent assigns loaded sprites to images and renderers and when it lets
 * them go. A request travels as a pooled SetSpriteObject; once the asset is loaded it is applied
 * to the target and kept in the component's list, while the asset is held in the "SetAssetPool",
 * whose entry in turn holds one spawn in the underlying asset pool. A periodic check removes
 * assignments that are over, and the idle entry expires later, so release happens in two stages.
 * The tests read the list, both spawn counts and the number of records in use to see that each
 * stage gives back exactly what it took.
 */
#include "resources/ResourceExtComponent.h"

#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "framework/module/GameModule.h"
#include "framework/objectpool/ObjectPoolBase.h"
#include "framework/objectpool/ObjectPoolModule.h"
#include "resources/AssetsReference.h"
#include "resources/ResourceSeams.h"
#include "tests/resources/refs/RefsFixture.h"

namespace {

using namespace VovavAzurav;
using engine::GameObject;
using engine::LogType;
using refs_test::kMoon;
using refs_test::kStar;
using refs_test::RecordsInUse;

constexpr float kShortCheck = 1; // seconds between release checks in most tests

class ResourceExtComponentTest : public refs_test::RefsFixture {
protected:
    // The keys are the component's serialized field names. The short intervals, a check each
    // second and a pool sweep each 2 seconds, keep the number of simulated frames small.
    void Start(float checkInterval = kShortCheck) {
        StartWithArt({{"m_CheckCanReleaseInterval", checkInterval}, {"m_AutoReleaseInterval", 2}});
    }
    // Created with a rect transform, which the native size tests read.
    engine::Image* NewImage(const std::string& name) {
        return GameObject::CreateWithRect(name)->AddComponent<engine::Image>();
    }
    void SetSprite(engine::Image* image, const std::string& location, bool nativeSize = false) {
        // The record is handed over here. The caller keeps no pointer, because the component
        // returns it to the reference pool on success, failure and refusal alike.
        extension->SetAssetByResources<engine::Sprite>(SetSpriteObject::Create(image, location, nativeSize));
    }
    // The spawn count of the "SetAssetPool" entry named `location`; -1 when there is none.
    int SetPoolSpawns(const std::string& location) const {
        auto* objectPool = ModuleSystem::GetModule<ObjectPoolModule>();
        auto* pool = objectPool != nullptr ? objectPool->GetObjectPool(&AssetItemObject::StaticType(),
                                                                       ResourceExtComponent::SetAssetPoolName)
                                           : nullptr;
        // A missing pool and a missing entry both read as -1, while 0 means that the entry exists
        // but nobody uses it.
        if (pool == nullptr) return -1;
        for (const auto& info : pool->GetAllObjectInfos()) {
            if (info.Name() == location) return info.SpawnCount();
        }
        return -1;
    }
    // Runs the unscaled seconds (manual clock frames).
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds / kFrameSeconds) + 1); }
    // Runs until a release check has certainly happened since now.
    void RunPastNextCheck() { RunSeconds(2 * kShortCheck); }
};

TEST_F(ResourceExtComponentTest, IsReadyAfterItsFirstFrameWithItsPoolAndTheTemplateStep) {
    // Cleared first, so that finding it set afterwards proves that this component installed it and
    // not an earlier test.
    ResourceSeams::instantiateTemplate = nullptr;
    // The steps are written out instead of calling Start, which runs a frame and would hide the
    // state before the component is ready.
    InstallBuiltIn(Pack(refs_test::ArtContent()));
    ASSERT_NE(LoadScene(ExtensionScene({{"m_AutoReleaseInterval", 5}})), nullptr);
    auto* component = ModuleSystem::GetModule<ResourceExtComponent>();
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(ResourceSeams::instantiateTemplate != nullptr); // installed when it woke
    EXPECT_FALSE(component->IsReady());
    // This interval is not in the scene settings, so the default must show.
    EXPECT_EQ(component->CheckCanReleaseInterval(), 30);
    EXPECT_EQ(component->AutoReleaseInterval(), 5);
    RunFrames(1);
    EXPECT_TRUE(component->IsReady());
    EXPECT_EQ(GameModule::ResourceExt(), component);
    auto* pool = component->AssetItemPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Name(), "SetAssetPool");
    EXPECT_TRUE(pool->AllowMultiSpawn());
    // The value 5 from the scene has to reach the pool as well as the component; the remaining
    // pool values are defaults.
    EXPECT_EQ(pool->AutoReleaseInterval(), 5);
    EXPECT_EQ(pool->Capacity(), 16);
    EXPECT_EQ(pool->ExpireTime(), 60);
    EXPECT_EQ(pool->Priority(), 0);
}

TEST_F(ResourceExtComponentTest, ASpriteSetByLocationLoadsOnceAndAShownLocationIsServedFromThePool) {
    Start();
    ASSERT_FALSE(HasFailure());
    engine::Image* first = NewImage("First");
    engine::Image* second = NewImage("Second");
    SetSprite(first, kStar, true);
    EXPECT_EQ(first->spriteAsset(), nullptr); // the load takes frames
    ASSERT_TRUE(RunUntil([&] { return first->spriteAsset() != nullptr; }));
    EXPECT_EQ(first->spriteAsset()->Name(), kStar);
    // The star's rect is 40 by 20, and the request asked for the native size.
    EXPECT_EQ(first->rectTransform()->sizeDelta(), engine::Vector2(40, 20)); // native size
    EXPECT_EQ(SpawnCount(kStar), 1);
    EXPECT_EQ(SetPoolSpawns(kStar), 1);

    SetSprite(second, kStar);
    // No frame runs between the request and this check, so the sprite can only have come from the
    // pool.
    EXPECT_EQ(second->spriteAsset(), first->spriteAsset()); // at once, no load
    EXPECT_EQ(second->rectTransform()->sizeDelta(), engine::RectTransform::kDefaultSizeDelta);
    // The second user adds a spawn to the "SetAssetPool" entry only. That entry keeps its single
    // spawn in the asset pool however many targets share it.
    EXPECT_EQ(SpawnCount(kStar), 1);
    EXPECT_EQ(SetPoolSpawns(kStar), 2);
    // One assignment is listed for each target, not for each sprite.
    EXPECT_EQ(extension->LoadAssetObjects().size(), 2u);
    EXPECT_EQ(RecordsInUse("SetSpriteObject"), 2);
}

TEST_F(ResourceExtComponentTest, FinishedAssignmentsAreReleasedAtTheCheckAndTheSpriteLaterLeavesBothPools) {
    Start();
    ASSERT_FALSE(HasFailure());
    engine::Image* image = NewImage("Icon");
    auto* renderer = GameObject::Create("World")->AddComponent<engine::SpriteRenderer>();
    SetSprite(image, kStar);
    extension->SetAssetByResources<engine::Sprite>(SetSpriteObject::Create(renderer, kMoon));
    ASSERT_TRUE(RunUntil([&] { return image->spriteAsset() != nullptr && renderer->sprite() != nullptr; }));
    EXPECT_EQ(extension->LoadAssetObjects().size(), 2u);

    // The image shows another sprite now; the renderer keeps its own.
    engine::Sprite other("Other", engine::Rect(0, 0, 1, 1));
    // Showing a different sprite is what ends the image's assignment; nothing tells the component,
    // which finds out at its next check.
    image->SetSpriteAsset(&other);
    RunPastNextCheck();
    ASSERT_EQ(extension->LoadAssetObjects().size(), 1u);
    EXPECT_EQ(extension->LoadAssetObjects().front().AssetTarget.Get(), renderer->sprite());
    EXPECT_EQ(RecordsInUse("SetSpriteObject"), 1);
    // The star's entry is idle but still present, hence 0 and not -1.
    EXPECT_EQ(SetPoolSpawns(kStar), 0);
    EXPECT_EQ(SpawnCount(kStar), 1); // still held by the idle "SetAssetPool" entry

    // The idle entry goes when the "SetAssetPool" lets it expire; its Asset Pool spawn goes with it.
    RunSeconds(ResourceExtComponent::SetAssetPoolExpireTime + 3);
    EXPECT_EQ(SetPoolSpawns(kStar), -1);
    EXPECT_EQ(SpawnCount(kStar), 0);
    // The moon is as old as the star was, but the renderer still shows it, and an entry in use
    // does not expire.
    EXPECT_EQ(SetPoolSpawns(kMoon), 1);
    EXPECT_EQ(SpawnCount(kMoon), 1);

    // A destroyed target ends its assignment just as a changed sprite does.
    engine::Object::Destroy(renderer->gameObject());
    RunPastNextCheck();
    EXPECT_TRUE(extension->LoadAssetObjects().empty());
    EXPECT_EQ(RecordsInUse("SetSpriteObject"), 0);
}

TEST_F(ResourceExtComponentTest, TheDefaultCheckRunsEveryThirtySeconds) {
    Start(ResourceExtComponent::DefaultCheckCanReleaseInterval);
    ASSERT_FALSE(HasFailure());
    engine::Image* image = NewImage("Icon");
    SetSprite(image, kStar);
    ASSERT_TRUE(RunUntil([&] { return image->spriteAsset() != nullptr; }));
    image->SetSpriteAsset(nullptr);
    // 20 seconds stay below the default interval of 30, so the finished assignment is still
    // listed; the next 11 seconds bring the total to 31 and past the check.
    RunSeconds(20);
    EXPECT_EQ(extension->LoadAssetObjects().size(), 1u);
    RunSeconds(11);
    EXPECT_TRUE(extension->LoadAssetObjects().empty());
    EXPECT_LT(extension->CheckCanReleaseTime(), 30);
}

TEST_F(ResourceExtComponentTest, TwoLoadsOfOneLocationInFlightShareOneEntryAndOneSpawn) {
    Start();
    ASSERT_FALSE(HasFailure());
    engine::Image* a = NewImage("A");
    engine::Image* b = NewImage("B");
    SetSprite(a, kStar);
    // Requested before any frame runs, so the first load cannot have finished and the pool cannot
    // serve this one yet.
    SetSprite(b, kStar);
    ASSERT_TRUE(RunUntil([&] { return a->spriteAsset() != nullptr && b->spriteAsset() != nullptr; }));
    EXPECT_EQ(a->spriteAsset(), b->spriteAsset());
    EXPECT_EQ(extension->AssetItemPool()->Count(), 1);
    // Both targets count as users of the one entry, while the asset pool below sees a single
    // spawn; a leftover from the second load would make that 2.
    EXPECT_EQ(SetPoolSpawns(kStar), 2);
    EXPECT_EQ(SpawnCount(kStar), 1);
    EXPECT_FALSE(Logged(LogType::Warning, "already"));
}

TEST_F(ResourceExtComponentTest, AFailedLoadIsLoggedLeavesTheTargetAndReturnsTheSetter) {
    Start();
    ASSERT_FALSE(HasFailure());
    engine::Sprite old("Old", engine::Rect(0, 0, 1, 1));
    engine::Image* image = NewImage("Icon");
    // Gives the image a sprite beforehand, so that a failed load which cleared the target would be
    // visible.
    image->SetSpriteAsset(&old);
    const std::string missing = "Assets/Art/Sprites/Missing";
    SetSprite(image, missing);
    ASSERT_TRUE(RunUntil([&] { return Logged(LogType::Error, "Can not load asset from"); }));
    EXPECT_TRUE(Logged(LogType::Error, "Can not load asset from '" + missing +
                                           "' with error message 'Can not load asset '" + missing + "' because :'"));
    EXPECT_EQ(image->spriteAsset(), &old);
    EXPECT_TRUE(extension->LoadAssetObjects().empty());
    // The failed request has to return its record too, or each failure would leave one in use.
    EXPECT_EQ(RecordsInUse("SetSpriteObject"), 0);
    EXPECT_EQ(PoolCount(), 0);
}

TEST_F(ResourceExtComponentTest, RefusedRequestsReturnTheSetter) {
    // Started by hand because the first request must arrive before the component has had its first
    // frame.
    InstallBuiltIn(Pack(refs_test::ArtContent()));
    ASSERT_NE(LoadScene(ExtensionScene()), nullptr);
    auto* component = ModuleSystem::GetModule<ResourceExtComponent>();
    ASSERT_NE(component, nullptr);
    engine::Image* image = NewImage("Icon");
    component->SetAssetByResources<engine::Sprite>(SetSpriteObject::Create(image, kStar)); // before it is ready
    EXPECT_TRUE(Logged(LogType::Error, "ResourceExtComponent is not ready."));
    RunFrames(1);
    ASSERT_TRUE(component->IsReady());
    component->SetAssetByResources<engine::Sprite>(SetSpriteObject::Create(image, ""));
    EXPECT_TRUE(Logged(LogType::Error, "Asset name is invalid."));
    // Covers both refused requests: neither record may stay in use, although no load was started
    // for them.
    EXPECT_EQ(RecordsInUse("SetSpriteObject"), 0);
    EXPECT_TRUE(component->LoadAssetObjects().empty());
}

TEST_F(ResourceExtComponentTest, APooledAssetOfAnotherKindIsAnInvalidCast) {
    Start();
    ASSERT_FALSE(HasFailure());
    engine::Image* image = NewImage("Icon");
    SetSprite(image, kStar);
    ASSERT_TRUE(RunUntil([&] { return image->spriteAsset() != nullptr; }));
    // The location is already pooled as a sprite, so asking for it as a material fails during the
    // call and not after a load.
    EXPECT_THROW(extension->SetAssetByResources<engine::Material>(SetSpriteObject::Create(NewImage("Other"), kStar)),
                 InvalidCastException);
    // The counts are those of the first assignment alone. The failed request has given back both
    // the spawn it took from the pool and its own record.
    EXPECT_EQ(SetPoolSpawns(kStar), 1);
    EXPECT_EQ(RecordsInUse("SetSpriteObject"), 1);
    EXPECT_EQ(extension->LoadAssetObjects().size(), 1u);
}

TEST_F(ResourceExtComponentTest, DestroyingTheComponentEndsEveryAssignment) {
    Start();
    ASSERT_FALSE(HasFailure());
    engine::Image* image = NewImage("Icon");
    SetSprite(image, kStar);
    ASSERT_TRUE(RunUntil([&] { return image->spriteAsset() != nullptr; }));
    engine::Object::Destroy(extension);
    // Destruction is carried out in the frame, and the component hands back its assignments then
    // without waiting for a check.
    RunFrames(1);
    EXPECT_EQ(RecordsInUse("SetSpriteObject"), 0);
    // The entry stays in the "SetAssetPool" with no users, because the pool outlives the
    // component.
    EXPECT_EQ(SetPoolSpawns(kStar), 0);
    EXPECT_EQ(image->spriteAsset()->Name(), kStar); // what is shown stays
}

// Tests the record alone, without component or loads, on detached objects that the local variables
// own. The question is when IsCanRelease may answer yes: once the target is gone or no longer
// shows the sprite that the record set.
TEST(SetSpriteObject, SaysWhenAnAssignmentIsOver) {
    engine::Sprite mine("Mine", engine::Rect());
    engine::Sprite other("Other", engine::Rect());
    auto image = GameObject::CreateDetached("Image");
    auto* target = image->AddComponent<engine::Image>();
    auto renderer = GameObject::CreateDetached("Renderer");
    auto* world = renderer->AddComponent<engine::SpriteRenderer>();

    struct Case {
        const char* what;
        bool useImage;
        bool setMine;          // the record was given `mine`
        engine::Sprite* shown; // what the target shows afterwards
        bool expected;
    };
    // The case of a record not set yet matters most: its target shows another sprite, but the load
    // is still pending, so the answer must be no or the request would be dropped before it is
    // applied.
    const Case cases[] = {
        {"image shows mine", true, true, &mine, false},      {"image shows another", true, true, &other, true},
        {"image shows none", true, true, nullptr, true},     {"image record not set yet", true, false, &other, false},
        {"renderer shows mine", false, true, &mine, false},  {"renderer shows another", false, true, &other, true},
        {"renderer shows none", false, true, nullptr, true},
    };
    for (const Case& c : cases) {
        SetSpriteObject* record =
            c.useImage ? SetSpriteObject::Create(target, "loc") : SetSpriteObject::Create(world, "loc");
        // SetAsset also shows the sprite on the target, so the shown value is applied after it and
        // decides the case.
        if (c.setMine) record->SetAsset(&mine);
        if (c.useImage) {
            target->SetSpriteAsset(c.shown);
        } else {
            world->SetSprite(c.shown);
        }
        EXPECT_EQ(record->IsCanRelease(), c.expected) << c.what;
        // The reference pool is shared by the whole process, and tests that count records in use
        // rely on none being left over.
        MemoryPool::Release(record);
    }

    // The sprite it set was destroyed since (its bundle went): nothing is held any more.
    {
        SetSpriteObject* record = SetSpriteObject::Create(target, "loc");
        auto temporary = std::make_unique<engine::Sprite>("Temporary", engine::Rect());
        record->SetAsset(temporary.get());
        target->SetSpriteAsset(&other);
        // The record outlives the sprite here, so its answer must not depend on reading the
        // destroyed object.
        temporary.reset();
        EXPECT_TRUE(record->IsCanRelease());
        MemoryPool::Release(record);
    }

    // Native size is switched on so that Clear has a flag to reset.
    SetSpriteObject* gone = SetSpriteObject::Create(target, "loc", true);
    gone->SetAsset(&mine);
    // Destroys the object and with it the image the record points to.
    image.reset();
    EXPECT_TRUE(gone->IsCanRelease()); // the image is gone
    // The kind of target is remembered after the target has gone; only Clear sets it back to None.
    EXPECT_EQ(gone->setType(), SetSpriteObject::SetType::Image);
    gone->Clear();
    EXPECT_EQ(gone->setType(), SetSpriteObject::SetType::None);
    EXPECT_TRUE(gone->Location().empty());
    EXPECT_EQ(gone->Sprite(), nullptr);
    EXPECT_FALSE(gone->setNativeSize());
    // A cleared record has no target, which counts as over.
    EXPECT_TRUE(gone->IsCanRelease());
    MemoryPool::Release(gone);

    SetSpriteObject* wrong = SetSpriteObject::Create(world, "loc");
    engine::Material material("M");
    // A record for sprites refuses another asset type by raising, and it can still be released
    // normally afterwards.
    EXPECT_THROW(wrong->SetAsset(&material), InvalidCastException);
    MemoryPool::Release(wrong);
}

} // namespace
