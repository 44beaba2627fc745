/*
 * Runs the engine's frame loop and the life cycle of objects and scenes. A frame starts waiting
 * behaviours, walks the callback lists and stage hooks, and only then carries out queued
 * destruction and scene loads. Behaviours sit in raw-pointer lists and remember their own index:
 * waking and starting add entries, destruction blanks them, and compaction closes the gaps while
 * no walk is running. Callbacks may destroy what is being worked on, so the code holds Ref handles
 * and tests them again before using an object after a callback. The per-component flags keep
 * paired callbacks, such as OnEnable and OnDisable, matched.
 */
#include "engine/app/Player.h"

#include <array>
#include <stdexcept>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/scene/SceneFile.h"

namespace engine {
namespace {

constexpr int kMaxCascade = 1000;               // rounds of work that callbacks may queue within one stage
constexpr float kActivationHeldProgress = 0.9f; // a load waiting for allowSceneActivation reports this

// Kept outside the player and built on first use, because hooks such as Input's are added during
// static initialisation.
std::array<Event<>, static_cast<size_t>(FrameStage::Count)>& Hooks() {
    static std::array<Event<>, static_cast<size_t>(FrameStage::Count)> hooks;
    return hooks;
}

using Callback = void (Behaviour::*)();
// The order must match ListIndex, the slots of m_listIndex and the bits of the callback mask, as
// one number indexes them all.
constexpr Callback kListCallbacks[4] = {&Behaviour::Update, &Behaviour::LateUpdate, &Behaviour::FixedUpdate,
                                        &Behaviour::OnGUI};
enum ListIndex { kUpdateList = 0, kLateList = 1, kFixedList = 2, kGuiList = 3 };

// Callbacks may add, remove or destroy components and children while a tree is walked, so walks go over handles.
std::vector<Ref<GameObject>> ChildRefs(GameObject* go) {
    std::vector<Ref<GameObject>> refs;
    refs.reserve(go->transform()->Children().size());
    for (const auto& child : go->transform()->Children())
        refs.emplace_back(child.get());
    return refs;
}

std::vector<Ref<Component>> ComponentRefs(GameObject* go) {
    std::vector<Ref<Component>> refs;
    refs.reserve(go->Components().size());
    for (const auto& c : go->Components())
        refs.emplace_back(c.get());
    return refs;
}

} // namespace

Player& Player::Instance() {
    static Player player;
    return player;
}

// Runs on the thread that first calls Instance, so that call belongs on the main thread.
Player::Player() { Debug::SetMainThread(); }

Player::~Player() {
    // At process exit objects may outlive the lists; detach them so their destructors do not touch the lists.
    for (int i = 0; i < 4; ++i) {
        for (Behaviour* b : m_lists[i]) {
            // Index -1 makes a later Unregister skip this list. Null entries are gaps left by
            // behaviours already unregistered.
            if (b) b->m_listIndex[i] = -1;
        }
        m_lists[i].clear();
    }
    for (Behaviour* b : m_live) {
        if (b) b->m_liveIndex = -1;
    }
    m_live.clear();
}

void Player::Reset() {
    Player& p = Instance();
    // A frame on the stack is still walking the lists that are cleared below.
    if (p.m_inFrame) throw std::logic_error("Player::Reset inside a frame");
    // Comes first, while the lists are intact, because destroy callbacks may still unregister
    // behaviours or queue work. The clearing afterwards discards whatever they left behind. Stage
    // hooks stay registered, and the clock keeps its mode and manual step.
    p.DestroyEverything();
    p.m_pendingStarts.clear();
    for (int i = 0; i < 4; ++i) {
        for (Behaviour* b : p.m_lists[i]) {
            if (b) b->m_listIndex[i] = -1;
        }
        p.m_lists[i].clear();
    }
    for (Behaviour* b : p.m_live) {
        if (b) b->m_liveIndex = -1;
    }
    p.m_live.clear();
    p.m_destroyQueue.clear();
    p.m_pendingLoads.clear();
    p.m_immediateLoads.clear();
    p.m_clock.Reset();
    p.m_hasQuit = false;
    Application::ClearQuitRequest();
    Debug::SetMainThread();
}

EventHandle Player::AddStageHook(FrameStage stage, std::function<void()> hook) {
    // Wrapped one by one, so a hook that throws does not keep the later ones from running.
    return Hooks()[static_cast<size_t>(stage)].Add([hook = std::move(hook)] { SafeCall(hook); });
}

void Player::RemoveStageHook(FrameStage stage, EventHandle handle) {
    Hooks()[static_cast<size_t>(stage)].Remove(handle);
}

// ---- the frame --------------------------------------------------------------

void Player::Frame() {
    if (m_inFrame) throw std::logic_error("Player::Frame called from inside a frame");
    if (m_hasQuit) return;
    m_inFrame = true;
    // Clears the flag even if an exception leaves the frame; otherwise the next Frame or Reset
    // would throw.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_inFrame};

    // Comes first so that everything below sees the new frame's time.
    m_clock.BeginFrame();
    Debug::DeliverQueued();
    RunHooks(FrameStage::EarlyUpdate);
    // Ahead of the fixed and update passes, so a behaviour has had Start before its first
    // FixedUpdate or Update.
    ProcessPendingStarts();
    // With 0.05 seconds gathered and a step of 0.02, two steps run and 0.01 carries over to a
    // later frame. A short frame may have none.
    const int fixedSteps = m_clock.TakeFixedSteps();
    for (int i = 0; i < fixedSteps; ++i) {
        m_clock.EnterFixedStep();
        RunList(kFixedList);
        RunHooks(FrameStage::FixedUpdate);
        m_clock.ExitFixedStep();
    }
    RunList(kUpdateList);
    RunHooks(FrameStage::Update);
    RunList(kLateList);
    RunHooks(FrameStage::LateUpdate);
    RunList(kGuiList);
    RunHooks(FrameStage::GUI);
    RunHooks(FrameStage::EndOfFrame);
    // The passes are over, so freeing objects pulls nothing from under them. Destruction precedes
    // loading, so objects already queued are gone before a new scene wakes.
    ProcessDestroyQueue();
    ProcessSceneLoads();
    // After the loads, so objects that wake in them still see this frame's keys before Input moves
    // on.
    RunHooks(FrameStage::PostFrame);
    // Polled once here, so a frame that asks to quit still runs to its end.
    if (Application::IsQuitRequested()) DoQuit();
}

// The returned count includes the frame that quits, so a result below `n` means the player has
// quit.
int Player::RunFrames(int n) {
    int ran = 0;
    for (; ran < n && !m_hasQuit; ++ran)
        Frame();
    return ran;
}

// The predicate is tested before each frame and once more after the last, so a limit of 3 allows
// up to 4 tests. It is tested ahead of the quit flag, so a condition met by the quitting frame
// still counts.
bool Player::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        if (m_hasQuit) return false;
        Frame();
    }
    return predicate();
}

// Switches the clock to real time and leaves it there. A negative limit means run until quit.
int Player::Run(int maxFrames) {
    m_clock.SetRealTime();
    int frames = 0;
    auto next = std::chrono::steady_clock::now();
    while (!m_hasQuit && (maxFrames < 0 || frames < maxFrames)) {
        Frame();
        ++frames;
        const int target = Application::targetFrameRate();
        if (target > 0) {
            // Advances from the previous deadline, not from now, so small oversleeps do not add
            // up. A target of 60 gives 16666 microseconds per frame.
            next += std::chrono::microseconds(1000000 / target);
            const auto now = std::chrono::steady_clock::now();
            if (next > now) {
                std::this_thread::sleep_until(next);
            } else {
                next = now; // behind: do not try to catch up with a burst of frames
            }
        }
    }
    return frames;
}

void Player::RunHooks(FrameStage stage) { Hooks()[static_cast<size_t>(stage)].Invoke(); }

void Player::ProcessPendingStarts() {
    for (int round = 0; round < kMaxCascade && !m_pendingStarts.empty(); ++round) {
        std::vector<Ref<Behaviour>> batch;
        // Swapped out because Start may enable further behaviours, which append to the member
        // list. They are started in the next round of this same frame, up to the cascade limit;
        // the rest wait for the next frame.
        batch.swap(m_pendingStarts);
        for (auto& ref : batch) {
            Behaviour* b = ref.Get();
            if (b == nullptr) continue;
            // Cleared before the checks, so a behaviour skipped for being disabled can be queued
            // again when it is next enabled.
            b->m_startQueued = false;
            if (b->m_started || !b->isActiveAndEnabled()) continue;
            // Set before the call, so switching itself off and on inside Start does not queue a
            // second one.
            b->m_started = true;
            SafeCall([b] { b->Start(); });
            // Joining the lists only now is what keeps Update from running before Start. It
            // happens even when Start threw, but not when it destroyed the behaviour.
            if (ref.Get() != nullptr) AddToLists(b);
        }
    }
}

// Bit i of the mask stands for list i: a mask of 9 enters the Update and OnGUI lists. An index of
// 0 or more means already listed, so repeated calls add no duplicate.
void Player::AddToLists(Behaviour* b) {
    const uint32_t mask = b->GetType().CallbackMaskFor(*b);
    for (int i = 0; i < 4; ++i) {
        if ((mask & (1u << i)) == 0 || b->m_listIndex[i] >= 0) continue;
        b->m_listIndex[i] = static_cast<int>(m_lists[i].size());
        m_lists[i].push_back(b);
    }
}

void Player::RunList(int list) {
    // Compaction moves entries, which would make a walk in progress skip some, so it waits until
    // no walk of this list is active.
    if (m_listDirty[list] && m_listWalkDepth[list] == 0) Compact(list);
    auto& entries = m_lists[list];
    const Callback callback = kListCallbacks[list];
    // Fixed up front: entries appended during the walk wait for the next one. Entries are read by
    // index because appending may reallocate the vector.
    const size_t count = entries.size();
    ++m_listWalkDepth[list];
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = entries[i];
        // Disabled and inactive behaviours stay listed and are passed over, so re-enabling one
        // needs no new registration. Testing at this point also honours changes made by callbacks
        // earlier in the walk.
        if (b == nullptr || !b->m_enabled || !b->gameObject()->activeInHierarchy()) continue;
        try {
            (b->*callback)();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogException("Exception: unknown exception", "");
        }
    }
    --m_listWalkDepth[list];
}

// Keeps the order and updates the stored indices: [A, null, B] becomes [A, B], and B's index goes
// from 2 to 1.
void Player::Compact(int list) {
    auto& entries = m_lists[list];
    size_t out = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == nullptr) continue;
        entries[i]->m_listIndex[list] = static_cast<int>(out);
        entries[out++] = entries[i];
    }
    entries.resize(out);
    m_listDirty[list] = false;
}

// Compacts the list of awoken behaviours in the same way, with m_liveIndex as the stored position.
void Player::CompactLive() {
    size_t out = 0;
    for (size_t i = 0; i < m_live.size(); ++i) {
        if (m_live[i] == nullptr) continue;
        m_live[i]->m_liveIndex = static_cast<int>(out);
        m_live[out++] = m_live[i];
    }
    m_live.resize(out);
    m_liveDirty = false;
}

// Blanks the entries instead of erasing them, so a walk in progress keeps its positions and finds
// null where the behaviour was. The stored index saves a search, and the dirty mark has the next
// outermost walk close the gap.
void Player::Unregister(Behaviour* b) {
    for (int i = 0; i < 4; ++i) {
        const int index = b->m_listIndex[i];
        if (index < 0) continue;
        if (index < static_cast<int>(m_lists[i].size()) && m_lists[i][index] == b) m_lists[i][index] = nullptr;
        b->m_listIndex[i] = -1;
        m_listDirty[i] = true;
    }
    if (b->m_liveIndex >= 0) {
        if (b->m_liveIndex < static_cast<int>(m_live.size()) && m_live[b->m_liveIndex] == b) {
            m_live[b->m_liveIndex] = nullptr;
        }
        b->m_liveIndex = -1;
        m_liveDirty = true;
    }
}

// Reaches behaviours from Awake on, including ones not yet started, because m_live is filled when
// they wake. The count and depth follow the same rules as in RunList.
template <class F> void Player::Broadcast(F&& f) {
    if (m_liveDirty && m_liveWalkDepth == 0) CompactLive();
    const size_t count = m_live.size();
    ++m_liveWalkDepth;
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = m_live[i];
        if (b == nullptr || !b->isActiveAndEnabled()) continue;
        SafeCall([&] { f(b); });
    }
    --m_liveWalkDepth;
}

void Player::SetFocus(bool hasFocus) {
    Broadcast([hasFocus](Behaviour* b) { b->OnApplicationFocus(hasFocus); });
    SafeCall([hasFocus] { Application::focusChanged().Invoke(hasFocus); });
}

void Player::SetPaused(bool paused) {
    Broadcast([paused](Behaviour* b) { b->OnApplicationPause(paused); });
}

// ---- activation -------------------------------------------------------------

void Player::OnComponentAdded(Component* c) {
    // On an inactive object nothing happens yet; ActivateTree wakes the component when the object
    // becomes active.
    GameObject* go = c->gameObject();
    // A component added to an object in its destroy callbacks would wake and then be freed without OnDestroy.
    if (go != nullptr && go->IsLive() && !go->m_destroying && go->activeInHierarchy()) WakeComponent(c);
}

// Compares the state in the hierarchy before and after, so flipping an object's own flag under an
// inactive parent triggers nothing.
void Player::OnActiveChanged(GameObject* go, bool wasActive) {
    if (!go->IsLive()) return;
    const bool now = go->activeInHierarchy();
    if (now && !wasActive) {
        ActivateTree(go);
    } else if (!now && wasActive) {
        DeactivateTree(go);
    }
}

// Disabling reports OnDisable only if OnEnable was delivered. The flag is cleared before the call,
// so a nested change cannot report it twice.
void Player::OnBehaviourEnabledChanged(Behaviour* b) {
    GameObject* go = b->gameObject();
    if (b->m_enabled) {
        if (go->activeInHierarchy()) WakeComponent(b);
    } else if (b->m_enableCalled) {
        b->m_enableCalled = false;
        SafeCall([b] { b->OnDisable(); });
    }
}

// Brings a component up through its stages: OnLiveAwake, Awake, OnEnable, then a place in the
// start queue. Each stage has its own flag, set before its callback, so calling this again, even
// from inside a callback, runs just the stages still missing.
void Player::WakeComponent(Component* c) {
    Ref<Component> ref(c);
    if (!c->m_liveAwoken) {
        c->m_liveAwoken = true;
        c->m_activeNotified = true;
        SafeCall([c] { c->OnLiveAwake(); });
    } else if (!c->m_activeNotified) {
        // Only a real change of the object's active state is reported, not a behaviour being enabled.
        c->m_activeNotified = true;
        SafeCall([c] { c->OnActiveChanged(true); });
    }
    if (ref.Get() == nullptr) return;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b == nullptr) return;
    if (!b->m_awoken) {
        b->m_awoken = true;
        // Recorded before Awake runs, so a behaviour destroyed within its own Awake can be taken
        // off the list.
        b->m_liveIndex = static_cast<int>(m_live.size());
        m_live.push_back(b);
        SafeCall([b] { b->Awake(); });
        if (ref.Get() == nullptr) return;
    }
    // Tested after Awake, which may have disabled the behaviour or its object, or may already have
    // delivered OnEnable through a nested call.
    if (b->m_enabled && !b->m_enableCalled && b->gameObject()->activeInHierarchy()) {
        b->m_enableCalled = true;
        SafeCall([b] { b->OnEnable(); });
        if (ref.Get() == nullptr) return;
        // A behaviour enabled again before its Start is not queued twice, and one that has started
        // is not started again.
        if (!b->m_started && !b->m_startQueued) {
            b->m_startQueued = true;
            m_pendingStarts.emplace_back(b);
        }
    }
}

// Wakes an object's own components before its children, walking snapshots of both.
void Player::ActivateTree(GameObject* go) {
    Ref<GameObject> self(go);
    for (auto& ref : ComponentRefs(go)) {
        // A callback may have destroyed or deactivated the object, in which case the remaining
        // components must not wake.
        if (self.Get() == nullptr || go->m_destroying || !go->activeInHierarchy()) return;
        if (Component* c = ref.Get()) WakeComponent(c);
    }
    if (self.Get() == nullptr) return;
    for (auto& child : ChildRefs(go)) {
        GameObject* g = child.Get();
        // A child whose own flag is off stays asleep with its whole subtree.
        if (g == nullptr || !g->m_activeSelf || !g->activeInHierarchy()) continue;
        ActivateTree(g);
        if (self.Get() == nullptr) return;
    }
}

// Mirrors ActivateTree with OnDisable ahead of OnActiveChanged(false). The behaviour's own enabled
// setting is untouched, so a later activation gives it OnEnable again.
void Player::DeactivateTree(GameObject* go) {
    Ref<GameObject> self(go);
    for (auto& ref : ComponentRefs(go)) {
        if (self.Get() == nullptr) return;
        Component* c = ref.Get();
        if (c == nullptr || !c->m_liveAwoken) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && b->m_enableCalled) {
            b->m_enableCalled = false;
            SafeCall([b] { b->OnDisable(); });
            if (ref.Get() == nullptr) continue;
        }
        if (c->m_activeNotified) {
            c->m_activeNotified = false;
            SafeCall([c] { c->OnActiveChanged(false); });
        }
    }
    if (self.Get() == nullptr) return;
    for (auto& child : ChildRefs(go)) {
        GameObject* g = child.Get();
        // A child switched off by itself was inactive already and has nothing to be told.
        if (g == nullptr || !g->m_activeSelf) continue;
        DeactivateTree(g);
        if (self.Get() == nullptr) return;
    }
}

// ---- destruction ------------------------------------------------------------

void Player::QueueDestroy(Object* obj) { m_destroyQueue.emplace_back(obj); }

void Player::ProcessDestroyQueue() {
    for (int round = 0; round < kMaxCascade && !m_destroyQueue.empty(); ++round) {
        std::vector<Ref<Object>> batch;
        // Objects queued by destroy callbacks land in the emptied member list and are handled in
        // the next round. An object queued twice, or freed along with its parent, shows up as a
        // null handle and is skipped.
        batch.swap(m_destroyQueue);
        for (auto& ref : batch) {
            Object* obj = ref.Get();
            if (obj == nullptr) continue;
            if (auto* go = dynamic_cast<GameObject*>(obj)) {
                DestroyGameObjectNow(go);
            } else if (auto* c = dynamic_cast<Component*>(obj)) {
                DestroyComponentNow(c);
            } else {
                Object::DestroyImmediate(obj);
            }
        }
    }
}

// Delivers the destroy callbacks for a subtree, parent before children, without freeing the
// objects itself. A behaviour that was not awoken gets no OnDestroy.
void Player::DestroyCallbacks(GameObject* go) {
    Ref<GameObject> self(go);
    for (auto& ref : ComponentRefs(go)) {
        if (self.Get() == nullptr) return;
        Component* c = ref.Get();
        if (c == nullptr) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && b->m_awoken) {
            b->m_awoken = false;
            SafeCall([b] { b->OnDestroy(); });
            if (ref.Get() == nullptr) continue;
            // Follows OnDestroy, and the check above guards it: a component freed in its own
            // callback must not be touched.
            Unregister(b);
        }
        if (c->m_liveAwoken) {
            c->m_liveAwoken = false;
            c->m_activeNotified = false;
            SafeCall([c] { c->OnLiveDestroy(); });
        }
    }
    if (self.Get() == nullptr) return;
    for (auto& child : ChildRefs(go)) {
        if (GameObject* g = child.Get(); g != nullptr && !g->m_destroying) {
            // Marked before descending, so a callback that destroys this child returns at once
            // from DestroyGameObjectNow, and components added to it meanwhile are not woken.
            g->m_destroying = true;
            DestroyCallbacks(g);
        }
    }
}

// Destroys in a fixed order: deactivation, destroy callbacks, removal from the owner, then
// freeing. OnDisable therefore comes before OnDestroy, and callbacks still find the object in its
// place in the hierarchy.
void Player::DestroyGameObjectNow(GameObject* go) {
    // Destroying an object again from its own callbacks ends here instead of recursing.
    if (go->IsDestroyed() || go->m_destroying) return;
    go->m_destroying = true;
    go->m_destroyQueued = true;
    Ref<GameObject> self(go);
    if (go->IsLive()) {
        if (go->activeInHierarchy()) DeactivateTree(go);
        if (self.Get() == nullptr) return;
        DestroyCallbacks(go);
        if (self.Get() == nullptr) return;
    }
    // Ownership lies with the parent transform, or with the scene for a root. Taking the pointer
    // out first means the owner no longer lists the object while its destructor runs.
    std::unique_ptr<GameObject> owned;
    if (Transform* parent = go->transform()->parent()) {
        owned = parent->TakeChild(go);
    } else if (go->scene() != nullptr) {
        owned = go->scene()->TakeRoot(go);
    }
    if (owned) {
        owned.reset();
    } else {
        go->MarkDestroyed(); // a template root: its owner frees it
    }
}

// Puts a single component through the same order and leaves the object in place. On an object that
// is not live, it is removed without callbacks.
void Player::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (dynamic_cast<Transform*>(c) != nullptr) {
        Debug::LogError("Destroying the transform component is not permitted. Destroy the GameObject instead.");
        return;
    }
    Ref<Component> ref(c);
    if (go->IsLive()) {
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            if (b->m_enableCalled) {
                b->m_enableCalled = false;
                SafeCall([b] { b->OnDisable(); });
                if (ref.Get() == nullptr) return;
            }
            if (b->m_awoken) {
                b->m_awoken = false;
                SafeCall([b] { b->OnDestroy(); });
                if (ref.Get() == nullptr) return;
            }
            Unregister(b);
        }
        if (c->m_liveAwoken) {
            c->m_liveAwoken = false;
            c->m_activeNotified = false;
            SafeCall([c] { c->OnLiveDestroy(); });
            if (ref.Get() == nullptr) return;
        }
    }
    go->RemoveComponent(c);
}

// ---- scenes -----------------------------------------------------------------

void Player::QueueSceneLoad(PendingLoad load, bool immediateWhenIdle) {
    // Requests made inside a frame, or not marked immediate, wait for the frame's load stage.
    // Outside a frame, an immediate one runs right here.
    if (!immediateWhenIdle || m_inFrame) {
        m_pendingLoads.push_back(std::move(load));
        return;
    }
    if (m_loadDepth > 0) {
        // Asked for from a callback of a load in progress: it follows that load instead of replacing the
        // scenes under it.
        m_immediateLoads.push_back(std::move(load));
        return;
    }
    PerformLoad(load);
    // Taken one at a time from the front, because a load performed here may append more and they
    // must run in the order asked.
    for (int round = 0; round < kMaxCascade && !m_immediateLoads.empty(); ++round) {
        PendingLoad next = std::move(m_immediateLoads.front());
        m_immediateLoads.erase(m_immediateLoads.begin());
        PerformLoad(next);
    }
}

void Player::ProcessSceneLoads() {
    for (int round = 0; round < kMaxCascade && !m_pendingLoads.empty(); ++round) {
        std::vector<PendingLoad> batch;
        batch.swap(m_pendingLoads);
        for (size_t i = 0; i < batch.size(); ++i) {
            PendingLoad& load = batch[i];
            if (load.operation && !load.operation->allowSceneActivation && !load.isUnload) {
                // A held load keeps its place, and the loads behind it wait for it.
                load.operation->SetProgress(kActivationHeldProgress);
                // With A, B and C batched and B held, A loads, then B and C go back ahead of
                // anything A's callbacks queued.
                m_pendingLoads.insert(m_pendingLoads.begin(), std::make_move_iterator(batch.begin() + i),
                                      std::make_move_iterator(batch.end()));
                return;
            }
            PerformLoad(load);
        }
    }
}

void Player::PerformLoad(PendingLoad& load) {
    // Tells QueueSceneLoad that a load is under way. The guard lowers it again on each way out,
    // including the early returns.
    ++m_loadDepth;
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } depthGuard{m_loadDepth};
    auto complete = [&] {
        if (load.operation) SafeCall([&] { load.operation->Complete(); });
    };
    if (load.isUnload) {
        Scene* target = load.unload.Get();
        // Looks the scene up among those loaded; one that is already gone unloads nothing, yet the
        // operation still completes. The break is needed because UnloadScene changes the vector
        // being walked.
        for (auto& s : m_scenes) {
            if (target != nullptr && s.get() == target) {
                UnloadScene(target);
                break;
            }
        }
        complete();
        return;
    }
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<bool> keepAcrossLoads; // per root: the scene file's "dontDestroyOnLoad"
    // Objects are built before any old scene is unloaded, so a missing or malformed file leaves
    // the current scenes running and fails just this operation.
    try {
        const nlohmann::json data =
            load.fromFile ? SceneFile::ReadJson(std::filesystem::path(Application::dataPath()) / load.path) : load.data;
        roots = SceneFile::BuildObjects(data, load.path.empty() ? load.name : load.path);
        keepAcrossLoads = SceneFile::KeptRoots(data, roots.size());
    } catch (const std::exception& e) {
        const std::string error = "Scene '" + load.name + "' could not be loaded: " + e.what();
        Debug::LogError(error);
        if (load.operation) SafeCall([&] { load.operation->Fail(error); });
        return;
    }
    // Kept objects survive this loop because their scene is held in m_dontDestroy, not in
    // m_scenes.
    if (load.mode == LoadSceneMode::Single) {
        while (!m_scenes.empty())
            UnloadScene(m_scenes.back().get());
    }
    auto owned = std::make_unique<Scene>(load.name, load.path, load.buildIndex);
    Scene* scene = owned.get();
    scene->m_isLoaded = true;
    m_scenes.push_back(std::move(owned));
    // Set before any object wakes, so Awake sees the new active scene. An additive load takes the
    // role only when there is no active scene.
    if (load.mode == LoadSceneMode::Single || activeScene == nullptr) activeScene = scene;

    // Handles, because waking one root may destroy another.
    std::vector<Ref<GameObject>> refs;
    for (size_t i = 0; i < roots.size(); ++i) {
        GameObject* go = roots[i].get();
        scene->AddRoot(std::move(roots[i]));
        go->SetSceneRecursive(scene);
        // Moved before waking, so an object's Awake already sees the scene it will live in.
        if (keepAcrossLoads[i]) Object::DontDestroyOnLoad(go);
        refs.emplace_back(go);
    }
    // Every object of the scene wakes here; none starts before the next frame's start stage.
    for (auto& ref : refs) {
        GameObject* go = ref.Get();
        if (go != nullptr && go->m_activeSelf) ActivateTree(go);
    }
    // Listeners run once the scene's active objects have awoken, and before the operation reports
    // completion.
    SafeCall([&] { SceneManager::sceneLoaded().Invoke(scene, load.mode); });
    complete();
}

void Player::UnloadScene(Scene* scene) {
    // Roots that destroy callbacks create get another pass; what still remains goes with the scene.
    for (int round = 0; round < kMaxCascade && !scene->m_roots.empty(); ++round) {
        std::vector<Ref<GameObject>> roots;
        for (const auto& root : scene->m_roots)
            roots.emplace_back(root.get());
        bool progressed = false;
        for (auto& ref : roots) {
            GameObject* go = ref.Get();
            // A root already being destroyed further up the call stack is left to that call. If no
            // other root remains, the loop stops instead of spinning.
            if (go == nullptr || go->m_destroying) continue;
            DestroyGameObjectNow(go);
            progressed = true;
        }
        if (!progressed) break;
    }
    // Taking ownership removes the scene from the player's lists but keeps it allocated until this
    // function returns, so the sceneUnloaded listeners get a valid pointer.
    std::unique_ptr<Scene> owned;
    if (scene == m_dontDestroy.get()) {
        owned = std::move(m_dontDestroy);
    } else {
        for (auto it = m_scenes.begin(); it != m_scenes.end(); ++it) {
            if (it->get() == scene) {
                owned = std::move(*it);
                m_scenes.erase(it);
                break;
            }
        }
    }
    // The role passes to the earliest loaded scene that remains, or to none.
    if (activeScene == scene) activeScene = m_scenes.empty() ? nullptr : m_scenes.front().get();
    if (!owned) return;
    owned->m_isLoaded = false;
    SafeCall([&] { SceneManager::sceneUnloaded().Invoke(scene); });
}

// Moves a root with its whole subtree into the kept scene, without any life-cycle callbacks.
// Objects already there, or in no scene, are left alone.
void Player::KeepAcrossLoads(GameObject* go) {
    if (go->transform()->parent() != nullptr) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    Scene* target = SceneManager::DontDestroyOnLoadScene();
    Scene* from = go->scene();
    if (from == target || from == nullptr) return;
    target->AddRoot(from->TakeRoot(go));
    go->SetSceneRecursive(target);
}

// Unloads the newest scene first and the kept scene last, so kept objects outlive the ones in
// ordinary scenes.
void Player::DestroyEverything() {
    while (!m_scenes.empty())
        UnloadScene(m_scenes.back().get());
    if (m_dontDestroy) UnloadScene(m_dontDestroy.get());
    activeScene = nullptr;
}

// The order matters: OnApplicationQuit runs while the objects still exist, and preferences are
// saved after destruction so that values set in OnDestroy are included. Log messages queued along
// the way are delivered last. From then on Frame does nothing until Reset.
void Player::DoQuit() {
    Broadcast([](Behaviour* b) { b->OnApplicationQuit(); });
    DestroyEverything();
    SafeCall([] { PlayerPrefs::Save(); });
    Debug::DeliverQueued();
    m_hasQuit = true;
}

} // namespace engine
