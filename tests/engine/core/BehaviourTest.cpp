/*
 * Pins down when behaviours receive their callbacks as objects are loaded, activated, disabled,
 * updated and destroyed. Scenes are built as JSON or directly through GameObject::Create, and
 * probe behaviours write "label.Callback" entries into one shared journal. A typical test clears
 * that journal, performs a step, runs frames and compares the entries, so both their order and the
 * absence of extra ones count. Clearing at the right moment matters, as entries from the setup
 * would otherwise mix with those of the step under test.
 */
#include "engine/core/Behaviour.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"

namespace engine_test {

// Records the engine's internal hooks, which components that are not plain behaviours build on.
class HookRecorder : public engine::Behaviour {
    ENGINE_TYPE(HookRecorder)
protected:
    void OnLiveAwake() override { Journal().push_back("hook.live"); }
    void OnActiveChanged(bool active) override { Journal().push_back(active ? "hook.active" : "hook.inactive"); }
    void OnLiveDestroy() override { Journal().push_back("hook.destroy"); }

private:
    // Forwards to the probe's journal, so hook entries and behaviour callbacks would appear in one
    // common sequence.
    static std::vector<std::string>& Journal() { return test_support::ProbeBehaviour::Journal(); }
};

} // namespace engine_test

// Placed at global scope with the qualified type name, which is why the namespace is closed above
// and opened again below.
ENGINE_REGISTER_TYPE(engine_test::HookRecorder, "engine_test.HookRecorder", engine::Behaviour)

namespace engine_test {
namespace {

using engine::GameObject;
using nlohmann::json;
using test_support::ProbeBehaviour;
using Journal = std::vector<std::string>;

constexpr const char* kProbeType = "test_support.ProbeBehaviour";

// Builds the JSON for one probe component. Frame callbacks are off so that Update and LateUpdate
// entries stay out of the journal unless a test turns them on. The "enabled" key is written only
// when false, so the usual case also covers loading without it.
json Probe(const std::string& label, bool enabled = true) {
    json c{{"type", kProbeType}, {"settings", {{"label", label}, {"frameCallbacks", false}}}};
    if (!enabled) c["enabled"] = false;
    return c;
}

json Object(const std::string& name, json components, json children = json::array(), bool active = true) {
    return json{
        {"name", name}, {"active", active}, {"components", std::move(components)}, {"children", std::move(children)}};
}

// Filters the journal down to the five lifecycle callbacks, in the order they were recorded. An
// exact comparison then also fails on an unexpected extra callback of these kinds.
Journal Lifecycle() { return ProbeBehaviour::JournalOf({"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}); }

class BehaviourLifecycle : public test_support::PlayerFixture {};

TEST_F(BehaviourLifecycle, EveryObjectOfALoadedSceneWakesBeforeAnyStarts) {
    // The order is depth first: both components of A, then its child C, and only then the next
    // root B.
    ASSERT_NE(
        LoadScene(SceneJson(json::array({
            Object("A", json::array({Probe("A1"), Probe("A2")}), json::array({Object("C", json::array({Probe("C")}))})),
            Object("B", json::array({Probe("B")})),
        }))),
        nullptr);
    // Awake and OnEnable come per component, in scene order, and nothing has started yet.
    EXPECT_EQ(Lifecycle(), (Journal{"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "C.Awake", "C.OnEnable",
                                    "B.Awake", "B.OnEnable"}));
    ProbeBehaviour::Journal().clear();
    RunFrames(1);
    EXPECT_EQ(Lifecycle(), (Journal{"A1.Start", "A2.Start", "C.Start", "B.Start"}));
}

TEST_F(BehaviourLifecycle, StartComesBeforeTheFirstUpdateAndOnlyOnce) {
    // No label is set here, so the entries carry the object's name, P.
    auto* probe = GameObject::Create("P")->AddComponent<ProbeBehaviour>();
    EXPECT_EQ(ProbeBehaviour::Journal(), (Journal{"P.Awake", "P.OnEnable"}));
    RunFrames(2);
    EXPECT_EQ(ProbeBehaviour::JournalOf({"Start", "Update", "LateUpdate"}),
              (Journal{"P.Start", "P.Update", "P.LateUpdate", "P.Update", "P.LateUpdate"}));
    EXPECT_TRUE(probe->HasStarted());
}

TEST_F(BehaviourLifecycle, BehaviourAddedDuringAFrameWakesAtOnceAndStartsNextFrameBeforeItsUpdate) {
    auto* host = GameObject::Create("Host")->AddComponent<ProbeBehaviour>();
    // Keeps Host's own frame entries out of the journal; the action stored under "Update" still
    // runs.
    host->frameCallbacks = false;
    RunFrames(1);
    ProbeBehaviour::Journal().clear();
    host->actions["Update"] = [](ProbeBehaviour& self) {
        // Makes the action run once. Left in place, it would add another behaviour in each later
        // frame.
        self.actions.erase("Update");
        // AddComponent wakes the behaviour before it returns, and the label is assigned only
        // afterwards. Its Awake and OnEnable are therefore recorded under the object's name, Host,
        // and its later callbacks under Late.
        self.gameObject()->AddComponent<ProbeBehaviour>()->label = "Late";
        ProbeBehaviour::Journal().push_back("added");
    };
    RunFrames(1);
    // The new behaviour gets no Update in the frame that added it.
    EXPECT_EQ(ProbeBehaviour::Journal(), (Journal{"Host.Awake", "Host.OnEnable", "added"}));
    ProbeBehaviour::Journal().clear();
    RunFrames(1);
    EXPECT_EQ(ProbeBehaviour::JournalOf({"Start", "Update"}), (Journal{"Late.Start", "Late.Update"}));
}

TEST_F(BehaviourLifecycle, DisabledBehaviourIsAwokenButStartsOnlyWhenEnabled) {
    ASSERT_NE(LoadScene(SceneJson(json::array({Object("A", json::array({Probe("Off", false)}))}))), nullptr);
    EXPECT_EQ(Lifecycle(), (Journal{"Off.Awake"}));
    auto* probe = GameObject::Find("A")->GetComponent<ProbeBehaviour>();
    ASSERT_NE(probe, nullptr);
    // With frame callbacks on, an Update that wrongly reached the disabled behaviour would show up
    // in the journal.
    probe->frameCallbacks = true;
    RunFrames(2);
    EXPECT_EQ(ProbeBehaviour::Journal(), (Journal{"Off.Awake"}));
    EXPECT_FALSE(probe->HasStarted());

    // OnEnable comes within this call, whereas Start waits for the next frame and then precedes
    // the first Update.
    probe->SetEnabled(true);
    EXPECT_EQ(ProbeBehaviour::Journal().back(), "Off.OnEnable");
    RunFrames(1);
    EXPECT_EQ(ProbeBehaviour::JournalOf({"Start", "Update"}), (Journal{"Off.Start", "Off.Update"}));

    ProbeBehaviour::Journal().clear();
    probe->SetEnabled(false);
    RunFrames(1);
    probe->SetEnabled(true);
    EXPECT_EQ(ProbeBehaviour::Journal(), (Journal{"Off.OnDisable", "Off.OnEnable"})); // no second Awake or Start
}

TEST_F(BehaviourLifecycle, InactiveObjectDoesNotWakeUntilActivated) {
    ASSERT_NE(LoadScene(SceneJson(json::array({Object("A", json::array({Probe("A")}), json::array(), false)}))),
              nullptr);
    RunFrames(1);
    EXPECT_TRUE(ProbeBehaviour::Journal().empty());
    GameObject* a = nullptr;
    // Takes the object from the scene's root list. The scene has a single root, so the loop ends
    // on it; with no roots the pointer stays null and the assertion below stops the test.
    for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        a = root;
    ASSERT_NE(a, nullptr);
    // Activation catches up on everything the object missed: Awake and OnEnable, then Start once a
    // frame has run.
    a->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Lifecycle(), (Journal{"A.Awake", "A.OnEnable", "A.Start"}));
}

TEST_F(BehaviourLifecycle, DeactivatingAndReactivatingAParentDisablesAndEnablesTheSubtree) {
    ASSERT_NE(LoadScene(SceneJson(json::array(
                  {Object("Parent", json::array({Probe("Parent")}),
                          json::array({Object("Child", json::array({Probe("Child")})),
                                       Object("Off", json::array({Probe("Off")}), json::array(), false)}))}))),
              nullptr);
    RunFrames(1);
    GameObject* parent = GameObject::Find("Parent");
    auto* child = GameObject::Find("Parent/Child")->GetComponent<ProbeBehaviour>();
    // Only Child reports its frames, so the Update checks below concern this one behaviour.
    child->frameCallbacks = true;
    ProbeBehaviour::Journal().clear();

    parent->SetActive(false);
    // The callbacks run inside SetActive, parent before child. Off adds no entry, since it has
    // never been active.
    EXPECT_EQ(Lifecycle(), (Journal{"Parent.OnDisable", "Child.OnDisable"}));
    EXPECT_FALSE(child->isActiveAndEnabled());
    RunFrames(1);
    EXPECT_EQ(ProbeBehaviour::Count("Child", "Update"), 0);

    ProbeBehaviour::Journal().clear();
    parent->SetActive(true);
    // The object that is inactive itself stays asleep; nothing starts a second time.
    EXPECT_EQ(Lifecycle(), (Journal{"Parent.OnEnable", "Child.OnEnable"}));
    RunFrames(1);
    EXPECT_EQ(ProbeBehaviour::JournalOf({"Start", "Update"}), (Journal{"Child.Update"}));
}

TEST_F(BehaviourLifecycle, DestroyCallsOnDisableThenOnDestroyForTheWholeTree) {
    ASSERT_NE(
        LoadScene(SceneJson(json::array({Object("Parent", json::array({Probe("Parent")}),
                                                json::array({Object("Child", json::array({Probe("Child")}))}))}))),
        nullptr);
    RunFrames(1);
    ProbeBehaviour::Journal().clear();
    engine::Object::Destroy(GameObject::Find("Parent"));
    EXPECT_TRUE(ProbeBehaviour::Journal().empty()); // deferred to the frame's destroy stage
    RunFrames(1);
    // The tree is handled in two passes: OnDisable reaches both objects before either gets
    // OnDestroy, with the parent first each time.
    EXPECT_EQ(Lifecycle(), (Journal{"Parent.OnDisable", "Child.OnDisable", "Parent.OnDestroy", "Child.OnDestroy"}));
}

TEST_F(BehaviourLifecycle, DestroyingOneComponentLeavesTheOthers) {
    GameObject* go = GameObject::Create("Go");
    auto* first = go->AddComponent<ProbeBehaviour>();
    first->label = "First";
    go->AddComponent<ProbeBehaviour>()->label = "Second";
    RunFrames(1);
    ProbeBehaviour::Journal().clear();
    engine::Object::Destroy(first);
    EXPECT_EQ(go->GetComponents<ProbeBehaviour>().size(), 1u); // already gone from look-ups
    RunFrames(1);
    EXPECT_EQ(Lifecycle(), (Journal{"First.OnDisable", "First.OnDestroy"}));
    EXPECT_EQ(go->GetComponent<ProbeBehaviour>()->label, "Second");
    // The journal was cleared after the first frame, so the single Update belongs to the frame
    // that destroyed First. The remaining component was neither skipped nor updated twice.
    EXPECT_EQ(ProbeBehaviour::Count("Second", "Update"), 1);
}

TEST_F(BehaviourLifecycle, NeverActiveObjectGetsNoDestroyCallbacks) {
    GameObject* go = GameObject::Create("Sleeper");
    // Deactivated before the component is added, so the probe never wakes. Without an Awake there
    // is no matching OnDisable or OnDestroy either.
    go->SetActive(false);
    go->AddComponent<ProbeBehaviour>();
    engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(ProbeBehaviour::Journal().empty());
}

TEST_F(BehaviourLifecycle, ComponentHooksHearOnlyRealChangesOfTheActiveState) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("go", parent->transform());
    auto* recorder = go->AddComponent<HookRecorder>();
    recorder->SetEnabled(false); // enabling and disabling is not a change of the object's state
    recorder->SetEnabled(true);
    go->SetActive(false);
    parent->SetActive(false); // go is inactive already
    go->SetActive(true);      // and stays inactive through its parent
    parent->SetActive(true);
    parent->SetActive(true);
    // Five entries are expected in total. Adding the recorder gives hook.live, deactivating go
    // gives hook.inactive, and the first reactivation of parent gives hook.active. The repeated
    // SetActive(true) adds nothing, and destroying the active object gives hook.inactive followed
    // by hook.destroy.
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(ProbeBehaviour::Journal(),
              (Journal{"hook.live", "hook.inactive", "hook.active", "hook.inactive", "hook.destroy"}));
}

TEST_F(BehaviourLifecycle, EveryComponentGetsOnDestroyWhenAnotherDestroysComponentsInItsCallback) {
    GameObject* go = GameObject::Create("go");
    auto* a = go->AddComponent<ProbeBehaviour>();
    // The labels are assigned after waking, which does no harm here because the journal is cleared
    // before the destruction begins.
    a->label = "A";
    auto* b = go->AddComponent<ProbeBehaviour>();
    b->label = "B";
    go->AddComponent<ProbeBehaviour>()->label = "C";
    // B takes away A, which comes before it, while the object's destroy callbacks run.
    b->actions["OnDestroy"] = [a](ProbeBehaviour&) { engine::Object::DestroyImmediate(a); };
    ProbeBehaviour::Journal().clear();
    engine::Object::DestroyImmediate(go);
    // A has had its OnDestroy by the time B removes it. The removal must neither call A a second
    // time nor make the walk skip C.
    EXPECT_EQ(ProbeBehaviour::JournalOf({"OnDestroy"}), (Journal{"A.OnDestroy", "B.OnDestroy", "C.OnDestroy"}));
}

TEST_F(BehaviourLifecycle, ComponentAddedDuringDestroyCallbacksDoesNotWake) {
    GameObject* go = GameObject::Create("go");
    auto* probe = go->AddComponent<ProbeBehaviour>();
    probe->actions["OnDestroy"] = [](ProbeBehaviour& self) {
        // Had this component woken, a second set of entries would appear under the name go, as the
        // label is set only after AddComponent returns.
        self.gameObject()->AddComponent<ProbeBehaviour>()->label = "Late";
    };
    ProbeBehaviour::Journal().clear();
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(Lifecycle(), (Journal{"go.OnDisable", "go.OnDestroy"}));
}

TEST_F(BehaviourLifecycle, ApplicationFocusAndPauseReachActiveBehaviours) {
    GameObject::Create("On")->AddComponent<ProbeBehaviour>();
    GameObject* off = GameObject::Create("Off");
    // Off wakes while its object is still active and is deactivated afterwards. It is thus an
    // awoken behaviour that is merely inactive, and clearing the journal removes its earlier
    // entries.
    off->AddComponent<ProbeBehaviour>();
    off->SetActive(false);
    ProbeBehaviour::Journal().clear();
    // Both notifications arrive within the calls themselves; no frame is run before the journal is
    // compared.
    player().SetFocus(false);
    player().SetPaused(true);
    EXPECT_EQ(ProbeBehaviour::Journal(), (Journal{"On.OnApplicationFocus(false)", "On.OnApplicationPause(true)"}));
}

} // namespace
} // namespace engine_test
