/*
 * Exercises the resource manager from its key building and argument checks up to pooled loads, raw
 * files, packages and the release of idle entries. The first three tests use a bare manager. The
 * rest pack small content, install it as built-in, start the package and then load from it. They
 * follow one account: a successful pooled load adds one spawn to the location's entry, UnloadAsset
 * takes one back, and an entry at zero can be released together with its bundle. SpawnCount,
 * PoolCount and LoadedBundles read the stages of that account, so a leaked handle shows up as a
 * bundle that stays loaded.
 */
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/utility/UtilityText.h"
#include "tests/resources/ResourceFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace {

using namespace VovavAzurav;
using engine::LogType;
using resources_test::ResourceFixture;

// ---- plain members -------------------------------------------------------------------------------------------------

TEST(ResourceManagerKeys, CacheKeyIsTheLocationForTheDefaultPackageOnly) {
    ResourceManager manager;
    struct Case {
        const char* package;
        const char* expected;
    };
    // An empty package name and the current default name both give the bare location; another name
    // is put in front, so "Other" gives "Other/UI/Login" and equal locations in two packages stay
    // apart.
    const Case cases[] = {{"", "UI/Login"}, {"DefaultPackage", "UI/Login"}, {"Other", "Other/UI/Login"}};
    for (const auto& c : cases)
        EXPECT_EQ(manager.GetCacheKey("UI/Login", c.package), c.expected) << c.package;
    // The default is compared by its current name. Once it is "Main", the name "DefaultPackage" is
    // like any other and gets its prefix.
    manager.SetDefaultPackageName("Main");
    EXPECT_EQ(manager.GetCacheKey("UI/Login", "Main"), "UI/Login");
    EXPECT_EQ(manager.GetCacheKey("UI/Login", "DefaultPackage"), "DefaultPackage/UI/Login");
}

TEST(ResourceManagerServices, RemoteUrlsJoinTheHostAndSkipAnUnsetOne) {
    // The slash between host and file name is added by the join, so the host is given without one
    // at its end.
    ResourceManager::RemoteServices services("http://cdn/root", "");
    EXPECT_EQ(services.GetRemoteMainURL("a_1.bundle"), "http://cdn/root/a_1.bundle");
    // An empty answer means "no such host": the package skips it instead of fetching "/a_1.bundle".
    EXPECT_EQ(services.GetRemoteFallbackURL("a_1.bundle"), "");
    // Each host is judged by itself: an unset main host leaves the fallback address usable, just
    // as the reverse holds above.
    ResourceManager::RemoteServices fallbackOnly("", "http://backup");
    EXPECT_EQ(fallbackOnly.GetRemoteMainURL("x"), "");
    EXPECT_EQ(fallbackOnly.GetRemoteFallbackURL("x"), "http://backup/x");
}

TEST(ResourceManagerMisuse, RaisesTheFixedMessages) {
    ResourceManager manager;
    // A non-null handle whose package state is empty. It is enough to get past the "Resource is
    // invalid." check, so that the manager and target checks behind it can be reached.
    auto handle =
        std::make_shared<assetpkg::AssetHandle>(std::weak_ptr<assetpkg::detail::PackageState>(), assetpkg::AssetInfo{});
    // The target is null in all three Create cases, yet two of them report the resource or the
    // manager. That fixes the order of the checks: resource, then manager, then target.
    engine::GameObject* target = nullptr;
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"Read-only path is invalid.", [&] { manager.SetReadOnlyPath(""); }},
        {"Read-write path is invalid.", [&] { manager.SetReadWritePath(""); }},
        {"Object pool manager is invalid.", [&] { manager.SetObjectPoolManager(nullptr); }},
        {"Resource is invalid.", [&] { ResourceManager::AssetObject::Create("k", target, nullptr, &manager); }},
        {"Resource Manager is invalid.", [&] { ResourceManager::AssetObject::Create("k", target, handle, nullptr); }},
        {"Target 'k' is invalid.", [&] { ResourceManager::AssetObject::Create("k", target, handle, &manager); }},
        {"Asset name is invalid.", [&] { manager.LoadSubAssetsSync<engine::TextAsset>(""); }},
        {"Load asset success callback is invalid.", [&] { LoadAssetCallbacks callbacks{LoadAssetSuccessCallback()}; }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // ADD_FAILURE records the miss without leaving the loop by itself, so one case that
            // fails to raise does not hide the cases after it.
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const VovavAzuravException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The name is checked before the missing support is reported: "" gives the name message in the
    // table above, while a usable name such as "Hello" gets as far as NotImplementedError.
    EXPECT_THROW(manager.LoadSubAssetsSync<engine::TextAsset>("Hello"), NotImplementedError);
    manager.SetReadOnlyPath("/ro");
    EXPECT_EQ(manager.ReadOnlyPath(), "/ro");
    // These are the answers of a manager that has loaded no package: no game version, resource
    // version 0 and priority 4.
    EXPECT_FALSE(manager.ApplicableGameVersion().has_value());
    EXPECT_EQ(manager.InternalResourceVersion(), 0);
    EXPECT_EQ(manager.Priority(), 4);
}

// ---- pooled loads -------------------------------------------------------------------------------------------------

class ResourceManagerTest : public ResourceFixture {
protected:
    // The content has to be installed before the package starts, because initialisation reads what
    // is there. A fatal assertion in a helper returns from that helper alone, which is why each
    // test checks HasFailure() right after the call instead of going on with a half-built fixture.
    void SetUpStandard() {
        InstallBuiltIn(Pack(resources_test::StandardContent()));
        StartAndInitPackage();
    }
};

TEST_F(ResourceManagerTest, EveryPooledLoadOfOneLocationSharesOneEntry) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    // The first load misses and creates the entry with a spawn of 1. The three loads below use the
    // other entry points and must find that same entry.
    auto* sync = manager->LoadAsset<engine::TextAsset>("Hello");
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->text(), "hello");

    auto task = manager->LoadAssetAsync<engine::TextAsset>("Hello");
    engine::TextAsset* withCallback = nullptr;
    manager->LoadAsset<engine::TextAsset>("Hello", [&](engine::TextAsset* asset) { withCallback = asset; });
    engine::Object* fromCallbacks = nullptr;
    // Starts at a value no load reports, so the 0 expected below proves that the callback wrote
    // it.
    float duration = -1;
    manager->LoadAssetAsync(
        "Hello", 0, LoadAssetCallbacks([&](const std::string&, engine::Object* asset, float d, const std::any&) {
            fromCallbacks = asset;
            duration = d;
        }));
    // Pool hits answer in the calling frame.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetResult(), sync);
    EXPECT_EQ(withCallback, sync);
    EXPECT_EQ(fromCallbacks, sync);
    EXPECT_EQ(duration, 0.0f);
    // One spawn each for the plain, task, completion-callback and callback-set loads makes 4,
    // while the pool still holds a single entry.
    EXPECT_EQ(SpawnCount("Hello"), 4);
    EXPECT_EQ(PoolCount(), 1);

    // UnloadAsset takes back one spawn per call, whichever form of load added it, so 4 calls bring
    // the count from 4 to 0.
    for (int i = 0; i < 4; ++i)
        manager->UnloadAsset(sync);
    EXPECT_EQ(SpawnCount("Hello"), 0);
    // One return too many is refused: the count never goes below zero.
    manager->UnloadAsset(sync);
    EXPECT_EQ(SpawnCount("Hello"), 0);
    EXPECT_TRUE(Logged(LogType::Warning, "is not in use and can not be unspawned"));
}

TEST_F(ResourceManagerTest, CallbackLoadReportsTheDurationAndTheUserData) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    std::string name;
    engine::Object* asset = nullptr;
    std::any seen;
    std::vector<float> progress;
    // This form names no asset type, and the user data travels as std::any, so the callback has to
    // cast it back to the exact type that was passed, here int.
    manager->LoadAssetAsync("Hello", 0,
                            LoadAssetCallbacks(
                                [&](const std::string& n, engine::Object* a, float, const std::any& userData) {
                                    name = n;
                                    asset = a;
                                    seen = userData;
                                },
                                [&](const std::string&, float p, const std::any&) { progress.push_back(p); }),
                            std::any(42));
    EXPECT_EQ(asset, nullptr); // a miss completes in a later frame
    ASSERT_TRUE(RunUntil([&] { return asset != nullptr; }));
    EXPECT_EQ(name, "Hello");
    EXPECT_EQ(std::any_cast<int>(seen), 42);
    EXPECT_NE(dynamic_cast<engine::TextAsset*>(asset), nullptr); // the type came from the information record
    EXPECT_EQ(SpawnCount("Hello"), 1);
}

TEST_F(ResourceManagerTest, TwoLoadsInFlightShareTheEntryAndReleaseTheSecondHandle) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    // Both loads start before either can finish, so the second finds no entry in the pool and
    // opens a handle of its own. Whichever finishes later must join the entry already registered
    // and give its own handle back.
    auto first = manager->LoadAssetAsync<engine::TextAsset>("Hello");
    auto second = manager->LoadAssetAsync<engine::TextAsset>("Hello");
    std::vector<engine::Object*> fromCallbacks;
    const LoadAssetCallbacks callbacks(
        [&](const std::string&, engine::Object* a, float, const std::any&) { fromCallbacks.push_back(a); });
    // The two callback loads join the same race, which makes four loads in flight for one
    // location.
    manager->LoadAssetAsync("Hello", nullptr, 0, callbacks);
    manager->LoadAssetAsync("Hello", nullptr, 0, callbacks);
    ASSERT_TRUE(Await(first));
    ASSERT_TRUE(Await(second));
    // Counting the answers rather than waiting for a non-null asset makes sure that both callbacks
    // have run before their results are compared.
    ASSERT_TRUE(RunUntil([&] { return fromCallbacks.size() == 2; }));

    engine::TextAsset* asset = first.GetResult();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(second.GetResult(), asset);
    EXPECT_EQ(fromCallbacks[0], asset);
    EXPECT_EQ(fromCallbacks[1], asset);
    EXPECT_EQ(PoolCount(), 1);
    EXPECT_EQ(SpawnCount("Hello"), 4); // every holder counted: none can see the entry released under it
    EXPECT_FALSE(Logged(LogType::Warning, "already holds the target"));

    // Four returns match the four spawns. UnloadUnusedAssets would leave the entry alone if even
    // one were still out.
    for (int i = 0; i < 4; ++i)
        manager->UnloadAsset(asset);
    manager->UnloadUnusedAssets();
    // Only the entry's handle was left, so releasing the entry frees the bundle: no handle leaked.
    EXPECT_EQ(PoolCount(), 0);
    EXPECT_TRUE(LoadedBundles().empty());
}

TEST_F(ResourceManagerTest, SyncLoadOfAnotherTypeReturnsNullAndHoldsNothing) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    // A miss: nothing is registered and the handle is given back.
    EXPECT_EQ(manager->LoadAsset<engine::GameObject>("Hello"), nullptr);
    EXPECT_EQ(PoolCount(), 0);
    // A bundle goes only when no handle holds it, so an empty list after this call shows that the
    // mismatched load gave its handle back.
    assetpkg::PackageSystem::DefaultPackage()->UnloadUnusedAssets();
    EXPECT_TRUE(LoadedBundles().empty());

    // A hit: the entry's count is untouched.
    auto* text = manager->LoadAsset<engine::TextAsset>("Hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(manager->LoadAsset<engine::GameObject>("Hello"), nullptr);
    // The task form takes the same hit with the wrong type. Only its completion and the unchanged
    // count of 1 are checked, not what the task holds.
    auto task = manager->LoadAssetAsync<engine::GameObject>("Hello");
    ASSERT_TRUE(Await(task));
    EXPECT_EQ(SpawnCount("Hello"), 1);
}

TEST_F(ResourceManagerTest, LoadGameObjectMakesOneInstancePerCallAndEachHoldsASpawn) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    // Stands in for the asset reference component: destroying a clone gives its spawn back.
    ResourceSeams::instantiateTemplate = [](engine::GameObject& source, engine::Transform* parent,
                                            IResourceManager& resources) {
        engine::GameObject* clone = engine::Instantiate(source, parent);
        auto* probe = clone->AddComponent<test_support::ProbeBehaviour>();
        probe->frameCallbacks = false;
        // The spawn belongs to the template, not to the clone, so the template is what gets handed
        // back. It is kept as a Ref, which reads as null once the object is destroyed, instead of
        // a raw pointer that could dangle. The manager is captured by reference and has to outlive
        // the clones.
        probe->actions["OnDestroy"] = [&resources, templateRef = engine::Ref<engine::GameObject>(&source)](auto&) {
            resources.UnloadAsset(templateRef.Get());
        };
        return clone;
    };
    auto* parent = engine::GameObject::Create("Parent");
    // Only this first clone is given a parent; the second call shows that the package and the
    // parent can be left out.
    engine::GameObject* a = manager->LoadGameObject("Box", "", parent->transform());
    engine::GameObject* b = manager->LoadGameObject("Box");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    // The child "Lid" comes along with the clone, so the whole hierarchy of the template is copied
    // and not just its root.
    EXPECT_NE(a->transform()->Find("Lid"), nullptr);
    // Two clones are two separate objects but share one template entry, which therefore counts 2.
    EXPECT_EQ(SpawnCount("Box"), 2);

    auto task = manager->LoadGameObjectAsync("Box");
    ASSERT_TRUE(task.IsCompleted()); // a pool hit
    engine::GameObject* c = task.GetResult();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(SpawnCount("Box"), 3);

    engine::Object::Destroy(a);
    engine::Object::Destroy(b);
    engine::Object::Destroy(c);
    // The frame gives the OnDestroy actions time to run before the count is read. Each of the
    // three clones returns one spawn, so 3 becomes 0.
    RunFrames(1);
    EXPECT_EQ(SpawnCount("Box"), 0);
}

TEST_F(ResourceManagerTest, PlainInstancesWithoutTheReferenceStepKeepTheirSpawn) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    // No instantiateTemplate hook is installed in this test, so nothing ties the clone's life to
    // the spawn its load took.
    engine::GameObject* a = manager->LoadGameObject("Box");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->parent(), nullptr);
    engine::Object::Destroy(a);
    RunFrames(1);
    // Destroying the clone does not touch the count. Whoever makes instances without the hook must
    // return the spawn by passing the template to UnloadAsset.
    EXPECT_EQ(SpawnCount("Box"), 1);
}

TEST_F(ResourceManagerTest, TemplateLoadOfSomethingElseRaisesAndReleasesTheHandle) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    try {
        // "Hello" is a text, so loading it as a game object yields no template to clone. The call
        // raises instead of returning null, and it must not leave an entry or a handle behind.
        manager->LoadGameObject("Hello");
        ADD_FAILURE() << "no exception";
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Source gameObject is null.");
    }
    EXPECT_EQ(PoolCount(), 0);
    assetpkg::PackageSystem::DefaultPackage()->UnloadUnusedAssets();
    EXPECT_TRUE(LoadedBundles().empty());
}

TEST_F(ResourceManagerTest, UnknownLocationReportsNotExistWithTheBecauseText) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    // The reason is taken from the package itself, so the expected text follows its wording and
    // the test pins only the sentence around it.
    const std::string error = assetpkg::PackageSystem::DefaultPackage()->GetAssetInfo("Nope").Error;
    ASSERT_FALSE(error.empty());
    const std::string expected = "Can not load asset 'Nope' because :'" + error + "'.";

    // Starts as Success, so that reading NotExist later proves the failure callback ran.
    LoadResourceStatus status = LoadResourceStatus::Success;
    std::string message;
    bool succeeded = false;
    manager->LoadAssetAsync(
        "Nope", nullptr, 0,
        LoadAssetCallbacks([&](const std::string&, engine::Object*, float, const std::any&) { succeeded = true; },
                           [&](const std::string&, LoadResourceStatus s, const std::string& m, const std::any&) {
                               status = s;
                               message = m;
                           }));
    EXPECT_EQ(status, LoadResourceStatus::NotExist); // told in the calling frame
    EXPECT_EQ(message, expected);

    // Without a failure callback the same text is raised inside the load's routine.
    manager->LoadAssetAsync(
        "Nope", 0,
        LoadAssetCallbacks([&](const std::string&, engine::Object*, float, const std::any&) { succeeded = true; }));
    RunFrames(1);
    EXPECT_FALSE(succeeded);
    // Exactly one error is collected although two loads failed: the load with a failure callback
    // reported there and raised nothing more.
    ASSERT_EQ(unobserved.size(), 1u);
    EXPECT_EQ(unobserved[0], expected);
}

TEST_F(ResourceManagerTest, EmptyLocationsAreRefused) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    const auto ignore = [](const std::string&, engine::Object*, float, const std::any&) {};
    EXPECT_THROW(manager->LoadAsset<engine::TextAsset>(""), VovavAzuravException);
    EXPECT_THROW(manager->LoadGameObject(""), VovavAzuravException);
    EXPECT_THROW(manager->HasAsset(""), VovavAzuravException);
    EXPECT_THROW(manager->GetAssetInfo(""), VovavAzuravException);
    // The task forms do not throw at the call. They return a task that has already faulted, so a
    // caller sees the error only by looking at the task.
    auto task = manager->LoadAssetAsync<engine::TextAsset>("");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsFaulted());
    auto instance = manager->LoadGameObjectAsync("");
    EXPECT_TRUE(instance.IsFaulted());
    // These forms return no task that could carry the error, so it ends up in the unobserved list,
    // and it does so without a frame being run.
    manager->LoadAssetAsync("", 0, LoadAssetCallbacks(ignore));
    manager->LoadRawFileAsync("", [](const std::string&) {});
    ASSERT_EQ(unobserved.size(), 2u);
    EXPECT_EQ(unobserved[0], "Asset name is invalid.");
    EXPECT_EQ(unobserved[1], "Asset name is invalid.");
    // The completion-callback form only logs.
    bool called = false;
    manager->LoadAsset<engine::TextAsset>("", [&](engine::TextAsset*) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(Logged(LogType::Error, "Asset name is invalid."));
    // Cleared so that TearDown does not observe them.
    (void)task.Exception();
    (void)instance.Exception();
}

TEST_F(ResourceManagerTest, CancelledTaskLoadsCompleteWithNullAndRegisterNothing) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    tasks::CancellationTokenSource source;
    // Cancelled before the loads start, so neither of them ever sees a live token.
    source.Cancel();
    auto asset = manager->LoadAssetAsync<engine::TextAsset>("Hello", source.Token());
    auto instance = manager->LoadGameObjectAsync("Box", source.Token());
    ASSERT_TRUE(Await(asset));
    ASSERT_TRUE(Await(instance));
    // Cancellation counts as a normal completion with a null result, neither a fault nor an
    // exception. Callers that pass a token must therefore check for null.
    EXPECT_TRUE(asset.IsCompletedSuccessfully());
    EXPECT_EQ(asset.GetResult(), nullptr);
    EXPECT_EQ(instance.GetResult(), nullptr);
    EXPECT_EQ(PoolCount(), 0);
    // Their handles were given back: nothing keeps the bundle.
    RunFrames(2);
    assetpkg::PackageSystem::DefaultPackage()->UnloadUnusedAssets();
    EXPECT_TRUE(LoadedBundles().empty());
}

TEST_F(ResourceManagerTest, UnloadsVisitTheDefaultPackage) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    auto* text = manager->LoadAsset<engine::TextAsset>("Hello");
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(LoadedBundles().empty());

    // In use: neither the entry nor its bundle goes.
    manager->UnloadUnusedAssets();
    EXPECT_EQ(PoolCount(), 1);
    EXPECT_FALSE(LoadedBundles().empty());

    // Returning the asset only lowers the count from 1 to 0. The entry and its bundle go with the
    // UnloadUnusedAssets call that follows.
    manager->UnloadAsset(text);
    manager->UnloadUnusedAssets();
    EXPECT_EQ(PoolCount(), 0);
    EXPECT_TRUE(LoadedBundles().empty());
}

TEST_F(ResourceManagerTest, ForceUnloadAllFreesEverythingAndEmptiesThePool) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    auto* text = manager->LoadAsset<engine::TextAsset>("Hello");
    ASSERT_NE(text, nullptr);
    // The Ref is taken while the asset is alive and turns equal to null once the object is
    // destroyed. The raw pointer could not show that.
    const engine::Ref<engine::TextAsset> ref(text);
    // The spawn taken above is still out, so this call, unlike UnloadUnusedAssets, releases
    // entries that are in use. Raw pointers from earlier loads must not be used afterwards.
    manager->ForceUnloadAllAssets();
    EXPECT_TRUE(LoadedBundles().empty());
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(PoolCount(), 0);
    // A new load gets a live asset.
    auto* again = manager->LoadAsset<engine::TextAsset>("Hello");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), "hello");
    // The new entry starts at 1 and not at 2: the spawn lost to the forced unload is not carried
    // over.
    EXPECT_EQ(SpawnCount("Hello"), 1);
}

TEST_F(ResourceManagerTest, RawFileLoadsCallBackWithTheLocalPath) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    std::string path;
    manager->LoadRawFileAsync("Config", [&](const std::string& p) { path = p; });
    // The first raw load is a miss and answers in a later frame. The path stays empty until then
    // and so serves as the signal.
    ASSERT_TRUE(RunUntil([&] { return !path.empty(); }));
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "RAW-BYTES");

    std::string second;
    manager->LoadRawFileAsync("Config", [&](const std::string& p) { second = p; });
    EXPECT_EQ(second, path); // a pool hit, at once
    EXPECT_EQ(SpawnCount("Config"), 2);
    // An asset load of the raw file's location does not take a spawn of the raw entry.
    EXPECT_THROW(manager->LoadAsset<engine::TextAsset>("Config"), VovavAzuravException);
    EXPECT_EQ(SpawnCount("Config"), 2);
    EXPECT_EQ(PoolCount(), 1);

    manager->LoadRawFileAsync("Nope", [](const std::string&) {});
    // A null callback is refused even though "Config" is already in the pool, so the hit does not
    // skip the argument check.
    manager->LoadRawFileAsync("Config", nullptr);
    RunFrames(1);
    ASSERT_EQ(unobserved.size(), 2u);
    // rfind with position 0 tests for a prefix; the package's own reason follows it and is left
    // open.
    EXPECT_EQ(unobserved[0].rfind("Can not load asset 'Nope' because :'", 0), 0u) << unobserved[0];
    EXPECT_EQ(unobserved[1], "Load asset callbacks is invalid.");
}

TEST_F(ResourceManagerTest, InitialisingAnOwnPackageTwiceAnswersNull) {
    SetUpStandard();
    ASSERT_FALSE(HasFailure());
    auto first = manager->InitPackage("Other");
    ASSERT_TRUE(Await(first));
    ASSERT_NE(first.GetResult(), nullptr);
    EXPECT_EQ(manager->PackageMap().count("Other"), 1u);
    // PackageMap lists packages set up through InitPackage under their own name; the default one
    // is in use here but not listed.
    EXPECT_EQ(manager->PackageMap().count("DefaultPackage"), 0u);
    auto second = manager->InitPackage("Other");
    ASSERT_TRUE(Await(second));
    // A second initialisation is no exception: the task completes with null and the reason goes to
    // the log. The package from the first call stays the one in use.
    EXPECT_EQ(second.GetResult(), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "ResourceSystem has already init package : Other"));
    // The default package is handed to the package manager again, which decides.
    auto again = manager->InitPackage("DefaultPackage");
    ASSERT_TRUE(Await(again));
    ASSERT_NE(again.GetResult(), nullptr);
    EXPECT_TRUE(Logged(LogType::Log, "Init resource package version : v1"));
    // A named package: the cache key carries its name.
    EXPECT_THROW(manager->GetAssetInfo("Hello", "Missing"), VovavAzuravException);
    // EXPECT_THROW checks only the type, so the call is repeated to read the text. Should it stop
    // throwing, the check above reports it.
    try {
        manager->GetAssetInfo("Hello", "Missing");
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "The package does not exist. Package Name :Missing");
    }
}

TEST_F(ResourceManagerTest, HasAssetTellsWhereALocationStands) {
    auto result = Pack(resources_test::StandardContent());
    // Everything but the scenes ships in the application.
    std::vector<std::string> shipped;
    for (const auto& bundle : result.Manifest.Bundles) {
        // A bundle's file name starts with its stem and an underscore, so the prefix "scenes_"
        // picks out the scene bundle whatever comes after it.
        if (bundle.FileName.rfind("scenes_", 0) != 0) shipped.push_back(bundle.FileName);
    }
    InstallBuiltIn(result, shipped);
    StartAndInitPackage();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(manager->HasAsset("Hello"), HasAssetResult::AssetOnDisk);
    // The location is in the manifest but its bundle was left out of the shipped files, which
    // separates AssetOnline from the NotExist of an unknown name.
    EXPECT_EQ(manager->HasAsset("Battle"), HasAssetResult::AssetOnline);
    // A location the package rejects does not exist (it used to answer Valid).
    EXPECT_EQ(manager->HasAsset("Nope"), HasAssetResult::NotExist);
    EXPECT_FALSE(manager->CheckLocationValid("Nope"));
    // The full asset path is accepted as a location, not only the short address "Hello".
    EXPECT_TRUE(manager->CheckLocationValid("Assets/Text/Hello.txt"));
    EXPECT_EQ(manager->GetAssetInfos("PRELOAD").size(), 2u);
    EXPECT_EQ(manager->GetAssetInfos(std::vector<std::string>{"EXTRA"}).size(), 1u);
}

TEST_F(ResourceManagerTest, FailedLoadsReportNotReadyAndReleaseTheirHandles) {
    // "ui" needs "common"; only "common" ships, and nothing can be downloaded.
    assetpkg::PackageBuilder builder(resources_test::kPackage, resources_test::kVersion);
    assetpkg::BuildBundle common;
    common.Stem = "common";
    common.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Common.txt", "c", "Common"));
    builder.AddBundle(std::move(common));
    assetpkg::BuildBundle ui;
    ui.Stem = "ui";
    // Makes a load of "Ui" need both bundles. "common" can be opened while "ui" can not, so the
    // failed load also has to let go of a dependency that did load.
    ui.Dependencies = {"common"};
    ui.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Ui.txt", "u", "Ui"));
    builder.AddBundle(std::move(ui));
    auto result = Pack(builder);
    std::vector<std::string> shipped;
    for (const auto& bundle : result.Manifest.Bundles) {
        if (bundle.FileName.rfind("common_", 0) == 0) shipped.push_back(bundle.FileName);
    }
    InstallBuiltIn(result, shipped);
    StartAndInitPackage();
    ASSERT_FALSE(HasFailure());

    LoadResourceStatus status = LoadResourceStatus::Success;
    std::string message;
    bool done = false;
    manager->LoadAssetAsync(
        "Ui", nullptr, 0,
        LoadAssetCallbacks([](const std::string&, engine::Object*, float, const std::any&) {},
                           [&](const std::string&, LoadResourceStatus s, const std::string& m, const std::any&) {
                               status = s;
                               message = m;
                               done = true;
                           }));
    ASSERT_TRUE(RunUntil([&] { return done; }));
    // NotReady means that the manifest knows the location but its content could not be loaded; a
    // location missing from the manifest gives NotExist. Unlike that case, the message here
    // carries no reason.
    EXPECT_EQ(status, LoadResourceStatus::NotReady);
    EXPECT_EQ(message, "Can not load asset 'Ui'.");
    // The same failure reaches a task as an exception with other words, the text that
    // AssetObject::Create raises for a null target.
    auto task = manager->LoadAssetAsync<engine::TextAsset>("Ui");
    ASSERT_TRUE(Await(task));
    ASSERT_TRUE(task.IsFaulted());
    try {
        task.GetResult();
    } catch (const VovavAzuravException& e) {
        EXPECT_STREQ(e.what(), "Target 'Ui' is invalid.");
    }
    // A non-null marker that is never dereferenced. It lets the wait below tell a callback that
    // answered null from one that has not run yet.
    engine::TextAsset* fromCallback = reinterpret_cast<engine::TextAsset*>(1);
    manager->LoadAsset<engine::TextAsset>("Ui", [&](engine::TextAsset* a) { fromCallback = a; });
    ASSERT_TRUE(RunUntil([&] { return fromCallback == nullptr; }));
    EXPECT_EQ(PoolCount(), 0);
    assetpkg::PackageSystem::DefaultPackage()->UnloadUnusedAssets();
    EXPECT_TRUE(LoadedBundles().empty());
}

TEST_F(ResourceManagerTest, InformationRecordsFollowTheActiveManifest) {
    // v1 ships; v2 (another text, one more asset) is already fetched into the sandbox.
    InstallBuiltIn(Pack(resources_test::StandardContent("v1", "hello")));
    auto v2 = resources_test::StandardContent("v2", "hello again");
    assetpkg::BuildBundle extra;
    extra.Stem = "late";
    extra.Assets.push_back(assetpkg::BuildAsset::Text("Assets/Text/Late.txt", "late", "Late"));
    v2.AddBundle(std::move(extra));
    auto packed = Pack(v2, "PackV2");
    // Only the manifest and its signature are placed in the sandbox, not the v2 bundles. That is
    // enough here because the test asks for information records and loads nothing.
    const auto manifests = Persistent() / "AssetPackages" / resources_test::kPackage / "Manifests";
    std::filesystem::create_directories(manifests);
    for (const std::string& name : {assetpkg::ManifestFileName(resources_test::kPackage, "v2"),
                                     assetpkg::SignatureFileName(resources_test::kPackage, "v2")})
        std::filesystem::copy_file(packed.OutputFolder / name, manifests / name);
    StartAndInitPackage();
    ASSERT_FALSE(HasFailure());

    // Kept as a copy, so the v1 record is still there to compare with after the manifest has
    // changed.
    const auto before = manager->GetAssetInfo("Hello");
    // Asking too early is deliberate: if the invalid answer were remembered past the update, the
    // same question further down would fail.
    EXPECT_TRUE(manager->GetAssetInfo("Late").IsInvalid()); // asked before the manifest has it
    auto update = module->UpdatePackageManifestAsync("v2");
    ASSERT_TRUE(AwaitOperation(update));
    ASSERT_EQ(update->Status(), assetpkg::OperationStatus::Succeeded) << update->Error();

    EXPECT_FALSE(manager->GetAssetInfo("Late").IsInvalid());
    // The text of "Hello" differs between v1 and v2, so its record must now name another bundle. A
    // record left over from v1 would still give the old name.
    EXPECT_NE(manager->GetAssetInfo("Hello").BundleName, before.BundleName);
}

TEST_F(ResourceManagerTest, IdleEntriesAreReleasedByTheAssetPoolsSettings) {
    InstallBuiltIn(Pack(resources_test::StandardContent()));
    // The pool looks for idle entries at an interval of 1.0 and drops those idle for longer than
    // 2.0. The capacity of 8 is well above the single entry used, so age alone decides.
    StartAndInitPackage({{"m_AssetAutoReleaseInterval", 1.0}, {"m_AssetExpireTime", 2.0}, {"m_AssetCapacity", 8}});
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(manager->AssetCapacity(), 8);
    auto* text = manager->LoadAsset<engine::TextAsset>("Hello");
    ASSERT_NE(text, nullptr);
    // Taking 60 frames as one second, the entry is held for 4 seconds, twice the expiry time, and
    // must still stay because its spawn is out.
    RunFrames(4 * 60);
    EXPECT_EQ(PoolCount(), 1); // in use: kept whatever its age
    manager->UnloadAsset(text);
    // One second after the return is below the limit of 2. The entry surviving here shows that the
    // idle time counts from the return and not from the load.
    RunFrames(60);
    EXPECT_EQ(PoolCount(), 1); // idle, not expired yet
    // Three more seconds make 4 in all, past the expiry of 2 even with a wait of up to one
    // interval for the next check.
    RunFrames(3 * 60);
    EXPECT_EQ(PoolCount(), 0);
    // The released entry gave its handle back.
    assetpkg::PackageSystem::DefaultPackage()->UnloadUnusedAssets();
    EXPECT_TRUE(LoadedBundles().empty());
}

} // namespace
