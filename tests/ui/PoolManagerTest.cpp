/*
 * Checks in C++ how object pools are made, grow, hand out clones, take them back and are torn
 * down. The usual path is InitPool with a template object, GetObjectFromPool for a clone, and
 * Collect to return it, with StoredCount and InUsed telling where the clones are. The Async calls
 * queue a callback until InitPool makes the pool they name. One manager is shared through
 * Instance(), which creates it on demand, so each test ends by disposing of it. Destruction takes
 * effect as frames run, so tests hold objects by engine::Ref and run a frame before expecting
 * null.
 */
#include "ui/PoolManager.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace {

using engine::GameObject;
using test_support::ProbeBehaviour;

class PoolManagerTest : public test_support::PlayerFixture {
protected:
    void TearDown() override {
        // Some tests end without a manager; asking HasInstance first avoids creating one here just
        // to dispose of it.
        if (PoolManager::HasInstance()) PoolManager::Instance().Dispose();
        PlayerFixture::TearDown();
    }

    // Fetches the instance anew on each call, so tests go on working after a Dispose, when an
    // older reference would be stale.
    static PoolManager& manager() { return PoolManager::Instance(); }

    // A scene object to pool: active, with a child and a probe (journal label: the object's name).
    static GameObject* MakePrefab(const std::string& name = "Bullet") {
        GameObject* go = GameObject::Create(name);
        GameObject::Create("Tip", go->transform());
        // The probe records its calls under the object's name. Clones are renamed after their
        // pool, so "Bullet" in the journal means the given object and "bullet" a clone.
        go->AddComponent<ProbeBehaviour>();
        return go;
    }

    // Throws instead of returning null, so a missing pool fails the test with its name. The
    // reference holds as long as that pool does; clearing it or disposing of the manager ends it.
    static const Pool& PoolOf(const std::string& name) {
        const Pool* pool = manager().FindPool(name);
        if (pool == nullptr) throw std::logic_error("no pool " + name);
        return *pool;
    }

    // The message of the exception `f` throws as E; empty when it throws nothing.
    template <class E, class F> static std::string ThrownText(F&& f) {
        // Catches E alone. Any other exception type leaves the helper and fails the test, so the
        // type is checked along with the text.
        try {
            f();
        } catch (const E& e) {
            return e.what();
        }
        return {};
    }
};

// The root is inactive and lives in the scene that is kept across loads, so stored clones neither
// run nor vanish when the scene changes.
TEST_F(PoolManagerTest, InstanceKeepsOneHiddenRootAcrossSceneLoads) {
    PoolManager& first = manager();
    EXPECT_EQ(&first, &manager());
    GameObject* root = first.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "PoolManager");
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(root->scene(), engine::SceneManager::DontDestroyOnLoadScene());

    ASSERT_TRUE(manager().InitPool("bullet", MakePrefab(), 2, PoolInflationType::INCREMENT, false));
    // Held as a Ref so that the check after the load sees null if the pool's root was destroyed,
    // instead of following a dangling pointer.
    const engine::Ref<GameObject> poolRoot = PoolOf("bullet").Root();
    // Loads a scene without objects, then runs a frame so that anything the load destroys is
    // really gone.
    ASSERT_NE(LoadScene(SceneJson(nlohmann::json::array()), "Other"), nullptr);
    RunFrames(1);

    EXPECT_EQ(&manager(), &first);
    ASSERT_NE(first.Root(), nullptr) << "the root survives the load";
    EXPECT_FALSE(first.Root()->activeSelf());
    ASSERT_NE(poolRoot, nullptr);
    EXPECT_EQ(poolRoot->Name(), "Pool: bullet");
    EXPECT_EQ(poolRoot->transform()->parent(), root->transform());
    EXPECT_EQ(PoolOf("bullet").StoredCount(), 2);
    // The pool has to work after the load, not merely exist.
    GameObject* taken = manager().GetObjectFromPool("bullet", true, 0, nullptr);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->activeSelf());
    EXPECT_FALSE(taken->activeInHierarchy()) << "a taken clone stays under the inactive root until moved";
}

// Takes and returns clones according to a small script of letters and compares both counts after
// each step.
TEST_F(PoolManagerTest, GrowthFollowsTheInflationType) {
    // Ops: 'T' takes an object, 'R' returns the last one taken. After each op: stored clones, in use.
    struct Case {
        const char* label;
        PoolInflationType type;
        int size;
        std::string ops;
        // One entry for each letter of ops; both lists are read by the same index, so their
        // lengths have to match it.
        std::vector<int> stored;
        std::vector<int> inUse;
    };
    // DOUBLE makes one clone more than are in use when the store is empty. From 4, the fifth take
    // makes 5 and leaves 4 stored; the tenth finds 9 in use, makes 10 and leaves 9. INCREMENT
    // makes a single clone, which is handed out at once, so the store stays at 0. A size of 0
    // still starts with one clone.
    const std::vector<Case> cases = {
        {"DOUBLE from 4",
         PoolInflationType::DOUBLE,
         4,
         "TTTTTTTTTT",
         {3, 2, 1, 0, 4, 3, 2, 1, 0, 9},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"DOUBLE from 0 holds one", PoolInflationType::DOUBLE, 0, "TTTT", {0, 1, 0, 3}, {1, 2, 3, 4}},
        {"DOUBLE after returns", PoolInflationType::DOUBLE, 2, "TTRTT", {1, 0, 1, 0, 2}, {1, 2, 1, 2, 3}},
        {"INCREMENT from 0 holds one", PoolInflationType::INCREMENT, 0, "TTT", {0, 0, 0}, {1, 2, 3}},
        {"INCREMENT from 1", PoolInflationType::INCREMENT, 1, "TT", {0, 0}, {1, 2}},
        {"INCREMENT from 3", PoolInflationType::INCREMENT, 3, "TTTTT", {2, 1, 0, 0, 0}, {1, 2, 3, 4, 5}},
        {"INCREMENT after returns",
         PoolInflationType::INCREMENT,
         2,
         "TTRRTTT",
         {1, 0, 1, 2, 1, 0, 0},
         {1, 2, 1, 0, 1, 2, 3}},
    };
    GameObject* prefab = MakePrefab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs a name of its own, because InitPool leaves an existing pool unchanged.
        const std::string name = std::string("pool ") + c.label;
        ASSERT_TRUE(manager().InitPool(name, prefab, c.size, c.type, false));
        const Pool& pool = PoolOf(name);
        // The template is the first child of the pool's root, ahead of the clones.
        GameObject* poolTemplate = pool.Root()->transform()->GetChild(0)->gameObject();
        std::vector<GameObject*> taken;
        for (size_t i = 0; i < c.ops.size(); ++i) {
            if (c.ops[i] == 'T') {
                GameObject* go = manager().GetObjectFromPool(name, false, 0, nullptr);
                ASSERT_NE(go, nullptr);
                EXPECT_NE(go, poolTemplate) << "the template is never handed out";
                EXPECT_EQ(go->Name(), name);
                // Taking a clone does not move it; it stays under the pool's root until the taker
                // gives it another parent.
                EXPECT_EQ(go->transform()->parent(), pool.Root()->transform());
                taken.push_back(go);
            } else {
                // The list works as a stack, so this returns the clone taken last. The assert ends
                // the test on a refusal, since later counts would make no sense.
                ASSERT_TRUE(manager().Collect(taken.back()));
                taken.pop_back();
            }
            EXPECT_EQ(pool.StoredCount(), c.stored[i]) << "after op " << i;
            EXPECT_EQ(pool.InUsed(), c.inUse[i]) << "after op " << i;
        }
        // Every clone made is either stored or handed out, all under the pool root with the template.
        EXPECT_EQ(pool.Root()->transform()->childCount(), 1 + pool.StoredCount() + static_cast<int>(taken.size()));
    }
}

// Awake runs when an object first becomes active in the scene, so the journal shows which objects
// ever did.
TEST_F(PoolManagerTest, ClonesAreStoredInactiveAndWakeOnlyWhenPutToUse) {
    GameObject* prefab = MakePrefab();
    ASSERT_TRUE(manager().InitPool("bullet", prefab, 2, PoolInflationType::INCREMENT, true));
    EXPECT_TRUE(manager().IsDontDestory("bullet"));
    // The pool is named "bullet" and the object "Bullet", so a rename of the given object would
    // show here.
    EXPECT_EQ(prefab->Name(), "Bullet") << "the given object is only cloned";
    EXPECT_TRUE(prefab->activeSelf());
    EXPECT_EQ(prefab->transform()->parent(), nullptr);
    const Pool& pool = PoolOf("bullet");
    // The children are the template and the two clones; all three have to be inactive and carry
    // the pool's name.
    for (const auto& child : pool.Root()->transform()->Children()) {
        EXPECT_EQ(child->Name(), "bullet");
        EXPECT_FALSE(child->activeSelf());
        EXPECT_EQ(child->transform()->childCount(), 1) << "clones are deep";
    }
    // Cloning an active object must not wake the copies, not even for a moment.
    EXPECT_EQ(ProbeBehaviour::JournalOf({"Awake"}), std::vector<std::string>{"Bullet.Awake"})
        << "only the given object woke";

    GameObject* inactive = manager().GetObjectFromPool("bullet", false, 0, nullptr);
    EXPECT_FALSE(inactive->activeSelf());
    GameObject* seen = nullptr;
    GameObject* active = manager().GetObjectFromPool("bullet", true, 0, [&](GameObject* go) { seen = go; });
    EXPECT_EQ(seen, active);
    EXPECT_TRUE(active->activeSelf());
    // Until this move the clone is active itself but lies under an inactive root. Leaving that
    // root makes it active in the scene, which is when it wakes.
    active->transform()->SetParent(nullptr);
    // The count stays at 1 because the clone taken as inactive has the same name and has not
    // woken.
    EXPECT_EQ(ProbeBehaviour::Count("bullet", "Awake"), 1) << "a clone wakes when its taker puts it in the scene";
}

TEST_F(PoolManagerTest, ExistingPoolIsLeftAsItIs) {
    ASSERT_TRUE(manager().InitPool("bullet", MakePrefab(), 3, PoolInflationType::INCREMENT, false));
    EXPECT_FALSE(manager().IsDontDestory("bullet"));
    // Answers true, yet the new template, size and type are ignored. What does change is the keep
    // flag, from false to true.
    EXPECT_TRUE(manager().InitPool("bullet", MakePrefab("Other"), 9, PoolInflationType::DOUBLE, true));
    EXPECT_TRUE(manager().InitPool("bullet", nullptr, 9, PoolInflationType::DOUBLE, false))
        << "an existing pool needs no template";
    EXPECT_EQ(PoolOf("bullet").StoredCount(), 3);
    EXPECT_EQ(PoolOf("bullet").Type(), PoolInflationType::INCREMENT);
    // The call just before passed false, so a later false does not take back a flag once set.
    EXPECT_TRUE(manager().IsDontDestory("bullet")) << "the keep flag is recorded for an existing pool too";
    EXPECT_FALSE(Logged(engine::LogType::Error, "InitPool failed"));
}

TEST_F(PoolManagerTest, MissingTemplateIsReportedAndFilesNoPool) {
    // Passes true as the last argument, to show further down that a failed call does not record
    // the keep flag.
    EXPECT_FALSE(manager().InitPool("bullet", nullptr, 2, PoolInflationType::DOUBLE, true));
    EXPECT_FALSE(manager().IsPoolExist("bullet"));
    EXPECT_FALSE(manager().IsDontDestory("bullet")) << "the keep flag goes with a pool, and there is none";
    EXPECT_EQ(Messages(engine::LogType::Error),
              std::vector<std::string>{"InitPool failed, cause cannot find prefab :bullet"});
    // The pool's own root object must not stay behind when the template turns out to be missing.
    EXPECT_EQ(manager().Root()->transform()->childCount(), 0) << "nothing was left under the root";
}

TEST_F(PoolManagerTest, FormsWithoutATemplateRaiseTheFixedText) {
    const std::string text = "这个 InitPoll 不能用......";
    // These overloads take no object to clone. They throw instead of returning false, and the text
    // is compared in full.
    EXPECT_EQ(
        ThrownText<std::runtime_error>([] { manager().InitPool("bullet", 3, PoolInflationType::INCREMENT, false); }),
        text);
    EXPECT_EQ(ThrownText<std::runtime_error>([] { manager().InitIncreamentPool("bullet", 3); }), text);

    bool called = false;
    const auto callback = [&](GameObject*) { called = true; };
    // With 1 as the third argument a missing pool throws; with 0 the call returns null. In neither
    // case does the callback run.
    EXPECT_EQ(ThrownText<std::runtime_error>([&] { manager().GetObjectFromPool("bullet", true, 1, callback); }), text);
    EXPECT_EQ(manager().GetObjectFromPool("bullet", true, 0, callback), nullptr);
    EXPECT_FALSE(called);
    EXPECT_FALSE(manager().IsPoolExist("bullet"));
}

TEST_F(PoolManagerTest, CollectTakesBackOnlyWhatThePoolHandedOut) {
    ASSERT_TRUE(manager().InitPool("bullet", MakePrefab(), 2, PoolInflationType::INCREMENT, false));
    ASSERT_TRUE(manager().InitPool("shell", MakePrefab("Shell"), 1, PoolInflationType::INCREMENT, false));
    const Pool& pool = PoolOf("bullet");
    GameObject* a = manager().GetObjectFromPool("bullet", true, 0, nullptr);
    GameObject* b = manager().GetObjectFromPool("bullet", true, 0, nullptr);
    // Moved out of the pool first, so that the return has to bring it back under the pool's root.
    a->transform()->SetParent(nullptr);
    ASSERT_EQ(pool.InUsed(), 2);

    // Twice: the second return stores nothing and changes no count.
    EXPECT_TRUE(manager().Collect(a));
    EXPECT_EQ(a->transform()->parent(), pool.Root()->transform());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(manager().Collect(a));
    // Both clones were out. One is back, so one is stored and one in use, and the repeated return
    // has not turned that into two and none.
    EXPECT_EQ(pool.StoredCount(), 1);
    EXPECT_EQ(pool.InUsed(), 1);

    // Renamed: no pool knows it, and it stays active where its taker put it.
    GameObject* scene = GameObject::Create("Panel");
    b->transform()->SetParent(scene->transform());
    // The pool is looked up by the object's name, so a renamed clone cannot be returned and goes
    // on counting as in use.
    b->SetName("renamed");
    EXPECT_FALSE(manager().Collect(b));
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->transform()->parent(), scene->transform());

    // Objects carrying the pool's name that this pool did not hand out are refused.
    GameObject* foreign = GameObject::Create("bullet");
    GameObject* shell = manager().GetObjectFromPool("shell", true, 0, nullptr);
    shell->transform()->SetParent(nullptr);
    // Under this name the lookup finds the "bullet" pool, which then has to see that it did not
    // hand this object out. The name alone is not enough.
    shell->SetName("bullet");
    for (GameObject* go : {foreign, shell}) {
        SCOPED_TRACE(go == foreign ? "foreign" : "from another pool");
        EXPECT_FALSE(manager().Collect(go));
        EXPECT_TRUE(go->activeSelf());
        EXPECT_EQ(go->transform()->parent(), nullptr);
    }
    EXPECT_EQ(pool.StoredCount(), 1);
    // The one left in use is the renamed clone; neither refusal has lowered the count.
    EXPECT_EQ(pool.InUsed(), 1) << "the in-use count stays exact";

    // The casts pick the overload; a bare nullptr would fit both the GameObject and the Transform
    // form.
    EXPECT_EQ(ThrownText<std::invalid_argument>([] { manager().Collect(static_cast<GameObject*>(nullptr)); }),
              "GameObject to collect cannot be null.");
    EXPECT_EQ(ThrownText<std::invalid_argument>([] { manager().Collect(static_cast<engine::Transform*>(nullptr)); }),
              "Transform to collect cannot be null.");
}

// Returning by transform also sets the local scale back to one, but just when the object is really
// taken back.
TEST_F(PoolManagerTest, CollectByTransformResetsOnlyWhatItTakesBack) {
    ASSERT_TRUE(manager().InitPool("bullet", MakePrefab(), 1, PoolInflationType::INCREMENT, false));
    const Pool& pool = PoolOf("bullet");
    GameObject* panel = GameObject::Create("Panel");
    // The parent's scale makes a wrong move visible: if the return kept the world position instead
    // of the local one, (1, 2, 3) would come back multiplied by 3.
    panel->transform()->SetLocalScale({3, 3, 3});

    GameObject* taken = manager().GetObjectFromPool("bullet", true, 0, nullptr);
    // The false keeps the clone's local values unchanged under the scaled panel, instead of
    // adjusting them to hold its place in the world.
    taken->transform()->SetParent(panel->transform(), false);
    taken->transform()->SetLocalPosition({1, 2, 3});
    taken->transform()->SetLocalScale({2, 2, 2});
    EXPECT_TRUE(manager().Collect(taken->transform()));
    EXPECT_EQ(taken->transform()->localScale(), engine::Vector3::One());
    EXPECT_EQ(taken->transform()->localPosition(), (engine::Vector3{1, 2, 3})) << "local values are kept";
    EXPECT_EQ(taken->transform()->parent(), pool.Root()->transform());
    EXPECT_FALSE(taken->activeSelf());
    EXPECT_EQ(pool.InUsed(), 0);

    // Already stored: still true, and it stays where it is stored.
    EXPECT_TRUE(manager().Collect(taken->transform()));
    EXPECT_EQ(taken->transform()->parent(), pool.Root()->transform());
    EXPECT_EQ(pool.StoredCount(), 1);

    // Refused: left as it was.
    GameObject* foreign = GameObject::Create("bullet", panel->transform());
    // A scale other than one, so that a reset done before the refusal would show.
    foreign->transform()->SetLocalScale({2, 2, 2});
    EXPECT_FALSE(manager().Collect(foreign->transform()));
    EXPECT_EQ(foreign->transform()->localScale(), (engine::Vector3{2, 2, 2}));
    EXPECT_TRUE(foreign->activeSelf());
    EXPECT_EQ(foreign->transform()->parent(), panel->transform());
}

TEST_F(PoolManagerTest, ClearPoolDestroysWhatItStoresAndLogs) {
    ASSERT_TRUE(manager().InitPool("bullet", MakePrefab(), 2, PoolInflationType::INCREMENT, true));
    ASSERT_TRUE(manager().InitPool("shell", MakePrefab("Shell"), 2, PoolInflationType::INCREMENT, false));
    const engine::Ref<GameObject> poolRoot = PoolOf("bullet").Root();
    // Child 0 is the template, so child 1 is one of the two clones. The take on the next line has
    // to get the other, since this one is expected to die with the pool.
    const engine::Ref<GameObject> stored = poolRoot->transform()->GetChild(1)->gameObject();
    const engine::Ref<GameObject> taken = manager().GetObjectFromPool("bullet", true, 0, nullptr);
    // Once out from under the pool's root, the clone is not destroyed along with it.
    taken->transform()->SetParent(nullptr);

    // Clearing a name without a pool neither fails nor logs.
    manager().ClearPool("nothing");
    EXPECT_TRUE(Messages(engine::LogType::Log).empty());
    manager().ClearPool("bullet");
    EXPECT_EQ(Messages(engine::LogType::Log), std::vector<std::string>{"--- 缓存池 清理 .. bullet"});
    EXPECT_FALSE(manager().IsPoolExist("bullet"));
    // The pool was made with the keep flag on. An explicit clear removes the pool all the same,
    // and the flag goes with it.
    EXPECT_FALSE(manager().IsDontDestory("bullet"));
    EXPECT_TRUE(manager().IsPoolExist("shell"));
    RunFrames(1);
    EXPECT_EQ(poolRoot, nullptr);
    EXPECT_EQ(stored, nullptr);
    ASSERT_NE(taken, nullptr) << "what was handed out and moved away is not touched";
    // Without a pool of that name the return is refused, and the object is left active.
    EXPECT_FALSE(manager().Collect(taken.Get()));
    EXPECT_TRUE(taken->activeSelf());

    // A pool made again under the same name does not take back what the old one handed out.
    ASSERT_TRUE(manager().InitPool("bullet", MakePrefab(), 1, PoolInflationType::INCREMENT, false));
    EXPECT_FALSE(manager().Collect(taken.Get()));
    EXPECT_EQ(PoolOf("bullet").InUsed(), 0);

    // The line logged for "bullet" has to go, because the check below expects an empty log.
    ClearLogs();
    const engine::Ref<GameObject> shellRoot = PoolOf("shell").Root();
    // A waiting callback that fails the test if it ever runs. Clearing all pools has to drop it,
    // not just the pools.
    manager().InitPoolAsync(
        "later", 0, [] { FAIL() << "dropped by ClearPool()"; }, PoolInflationType::INCREMENT);
    manager().ClearPool();
    EXPECT_FALSE(manager().IsPoolExist("bullet"));
    EXPECT_FALSE(manager().IsPoolExist("shell"));
    EXPECT_FALSE(manager().IsLoading("later"));
    EXPECT_TRUE(Messages(engine::LogType::Log).empty()) << "clearing all pools logs nothing";
    RunFrames(1);
    EXPECT_EQ(shellRoot, nullptr);
    // Making the pool is what would run a callback still waiting, so this line proves that it was
    // dropped.
    ASSERT_TRUE(manager().InitPool("later", MakePrefab(), 1, PoolInflationType::INCREMENT, false));
    EXPECT_NE(manager().Root(), nullptr) << "the manager itself goes on";
}

// Dispose ends pools, keep flags and waiting callbacks, and the next Instance() call starts with
// none of them.
TEST_F(PoolManagerTest, DisposeGivesAFreshInstance) {
    PoolManager* first = &manager();
    ASSERT_TRUE(manager().InitPool("bullet", MakePrefab(), 2, PoolInflationType::INCREMENT, true));
    manager().InitPoolAsync(
        "later", 0, [] { FAIL() << "dropped by Dispose"; }, PoolInflationType::INCREMENT);
    // Taken before Dispose, since first must not be used after it.
    const engine::Ref<GameObject> oldRoot = first->Root();
    first->Dispose();
    EXPECT_FALSE(PoolManager::HasInstance());
    RunFrames(1);
    EXPECT_EQ(oldRoot, nullptr);

    PoolManager& fresh = manager();
    ASSERT_NE(fresh.Root(), nullptr);
    EXPECT_FALSE(fresh.Root()->activeSelf());
    EXPECT_FALSE(fresh.IsPoolExist("bullet"));
    EXPECT_FALSE(fresh.IsDontDestory("bullet"));
    EXPECT_FALSE(fresh.IsLoading("later"));
    // Would run the old manager's waiting callback if it had been carried over.
    ASSERT_TRUE(fresh.InitPool("later", MakePrefab(), 1, PoolInflationType::INCREMENT, false));
}

// Covers the waiting calls from being added, through a failed and a successful InitPool, to a call
// made when the pool is already there.
TEST_F(PoolManagerTest, InitPoolAsyncCallsBackOncePoolExists) {
    std::vector<std::string> calls;
    manager().InitPoolAsync(
        "bullet", 4, [&] { calls.push_back("first"); }, PoolInflationType::DOUBLE);
    manager().InitPoolAsync(
        "bullet", 4, [&] { calls.push_back("second"); }, PoolInflationType::DOUBLE);
    // A waiting call without a callback is accepted and must not break the round that serves the
    // others.
    manager().InitPoolAsync("bullet", 4, nullptr, PoolInflationType::DOUBLE);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(manager().IsLoading("bullet"));
    EXPECT_FALSE(manager().IsPoolExist("bullet")) << "waiting makes no pool";

    // A failed InitPool keeps them waiting; the pool, once made, serves them in order, once.
    EXPECT_FALSE(manager().InitPool("bullet", nullptr, 1, PoolInflationType::INCREMENT, false));
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(manager().InitPool("bullet", MakePrefab(), 1, PoolInflationType::INCREMENT, false));
    // Checked right after InitPool returns, so the callbacks ran inside that call and in the order
    // they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(manager().IsLoading("bullet"));

    // A recorded name whose pool exists calls back at once.
    manager().InitPoolAsync(
        "bullet", 0, [&] { calls.push_back("third"); }, PoolInflationType::INCREMENT);
    // The callback has run by the time the call returns; no frame and no further InitPool is
    // needed.
    EXPECT_EQ(calls.back(), "third");
    ASSERT_TRUE(manager().InitPool("bullet", MakePrefab(), 1, PoolInflationType::INCREMENT, false));
    EXPECT_EQ(calls.size(), 3u) << "an existing pool serves nobody again";
}

// The third argument decides what happens without a pool: 0 drops the request, 1 makes it wait.
TEST_F(PoolManagerTest, GetObjectFromPoolAsyncWaitsForThePoolWhenAskedToCreate) {
    ASSERT_TRUE(manager().InitPool("shell", MakePrefab("Shell"), 1, PoolInflationType::INCREMENT, false));
    GameObject* now = nullptr;
    manager().GetObjectFromPoolAsync("shell", true, 0, [&](GameObject* go) { now = go; });
    ASSERT_NE(now, nullptr) << "an existing pool hands out at once";
    EXPECT_EQ(now->Name(), "shell");

    bool calledWithoutCreate = false;
    // The pool made further down must not bring this request back; the last check of the test
    // confirms it.
    manager().GetObjectFromPoolAsync("bullet", true, 0, [&](GameObject*) { calledWithoutCreate = true; });
    EXPECT_FALSE(manager().IsLoading("bullet"));

    std::vector<std::string> order;
    std::vector<GameObject*> received;
    manager().GetObjectFromPoolAsync("bullet", true, 1, [&](GameObject* go) {
        order.push_back("get");
        received.push_back(go);
    });
    // Takes and plain callbacks wait in one queue, so this one is expected between the two takes.
    manager().InitPoolAsync(
        "bullet", 0, [&] { order.push_back("init"); }, PoolInflationType::INCREMENT);
    manager().GetObjectFromPoolAsync("bullet", false, 1, [&](GameObject* go) {
        order.push_back("get");
        received.push_back(go);
    });
    manager().GetObjectFromPoolAsync("bullet", true, 1, nullptr);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(manager().IsLoading("bullet"));

    // The pool starts with a single clone and two takes are waiting, so it has to grow by one
    // while it serves them.
    ASSERT_TRUE(manager().InitPool("bullet", MakePrefab(), 1, PoolInflationType::INCREMENT, false));
    EXPECT_EQ(order, (std::vector<std::string>{"get", "init", "get"}));
    ASSERT_EQ(received.size(), 2u);
    ASSERT_NE(received[0], nullptr);
    ASSERT_NE(received[1], nullptr);
    // Each waiting take gets its own clone, and each keeps the active setting it was asked with:
    // true for the first, false for the second.
    EXPECT_NE(received[0], received[1]);
    EXPECT_TRUE(received[0]->activeSelf());
    EXPECT_FALSE(received[1]->activeSelf());
    EXPECT_EQ(PoolOf("bullet").InUsed(), 2) << "a take without a receiver takes nothing";
    EXPECT_FALSE(calledWithoutCreate);
}

TEST_F(PoolManagerTest, WaitingCallbacksSurviveEachOthersFailures) {
    bool lastRan = false;
    // Added first, so its exception would keep the next callback from running if the round did not
    // go on after it.
    manager().InitPoolAsync(
        "bullet", 0, [] { throw std::runtime_error("callback failed"); }, PoolInflationType::INCREMENT);
    manager().InitPoolAsync(
        "bullet", 0, [&] { lastRan = true; }, PoolInflationType::INCREMENT);
    // The pool was made, so the result is true even though a callback threw; the exception goes to
    // the log instead of the caller.
    EXPECT_TRUE(manager().InitPool("bullet", MakePrefab(), 1, PoolInflationType::INCREMENT, false));
    EXPECT_TRUE(lastRan);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "callback failed"));

    // A callback that ends the manager ends the round: the rest are dropped with it.
    bool afterDispose = false;
    // This callback destroys the manager while its InitPool is still running the queue, so nothing
    // after it may touch the manager's own data.
    manager().InitPoolAsync(
        "shell", 0, [] { PoolManager::Instance().Dispose(); }, PoolInflationType::INCREMENT);
    manager().InitPoolAsync(
        "shell", 0, [&] { afterDispose = true; }, PoolInflationType::INCREMENT);
    // Still true: the pool had been made before the callback ended the manager, and the result
    // tells about that.
    EXPECT_TRUE(manager().InitPool("shell", MakePrefab("Shell"), 1, PoolInflationType::INCREMENT, false));
    EXPECT_FALSE(afterDispose);
    EXPECT_FALSE(PoolManager::HasInstance());
}

} // namespace
