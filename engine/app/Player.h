#pragma once
// The frame loop. One frame runs: time update, early-update hooks, pending
// starts, fixed steps, update, update hooks (task resumption), late update,
// GUI pass, end-of-frame hooks, destroy queue, scene switch, quit.

#include <functional>
#include <memory>
#include <vector>

#include "engine/app/Clock.h"
#include "engine/console/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

enum class FrameStage {
    EarlyUpdate = 0, // after the time update, before pending starts
    FixedUpdate,     // after each fixed step's behaviours
    Update,          // after all Update callbacks
    LateUpdate,      // after all LateUpdate callbacks
    GUI,             // after all OnGUI callbacks
    EndOfFrame,      // after rendering would happen, before the destroy queue
    PostFrame,       // after the destroy queue and the scene switch
    Count
};

class Player {
public:
    static Player& Instance();

    // Destroys every scene and object (with their callbacks) and resets the loop and its clock.
    static void Reset();

    void Frame();
    // Runs up to n frames; stops early when the application quits. Returns the frames run.
    int RunFrames(int n);
    // Runs frames until the predicate holds (checked before each frame); false when maxFrames ran out.
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames);
    // Real-time loop paced to the target frame rate until quit or maxFrames (-1: no limit).
    int Run(int maxFrames = -1);

    Clock& clock() { return m_clock; }
    bool InFrame() const { return m_inFrame; }
    bool HasQuit() const { return m_hasQuit; }

    // Hooks run at a frame stage; they persist across Reset (packages register once).
    static EventHandle AddStageHook(FrameStage stage, std::function<void()> hook);
    static void RemoveStageHook(FrameStage stage, EventHandle handle);

    // Application events, broadcast to every active and enabled behaviour.
    void SetFocus(bool hasFocus);
    void SetPaused(bool paused);

    // Runs a callback, turning an escaping exception into an exception-type console message.
    template <class F> static void SafeCall(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogException("Exception: unknown exception", "");
        }
    }

    // ---- engine-internal ----
    void QueueDestroy(Object* obj);
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void OnComponentAdded(Component* c);
    void OnActiveChanged(GameObject* go, bool wasActive);
    void OnBehaviourEnabledChanged(Behaviour* b);
    struct PendingLoad {
        nlohmann::json data;
        bool fromFile = true;
        std::string name, path;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> operation;
        bool isUnload = false; // unloads `unload` instead of loading
        Ref<Scene> unload;
    };
    void QueueSceneLoad(PendingLoad load, bool immediateWhenIdle = false);
    void Unregister(Behaviour* b);
    void KeepAcrossLoads(GameObject* go);
    std::vector<std::unique_ptr<Scene>>& Scenes() { return m_scenes; }
    Scene* activeScene = nullptr;
    std::unique_ptr<Scene>& DontDestroyScene() { return m_dontDestroy; }

private:
    Player();
    ~Player();
    void ActivateTree(GameObject* go);
    void DeactivateTree(GameObject* go);
    void WakeComponent(Component* c);
    void DestroyCallbacks(GameObject* go);
    void AddToLists(Behaviour* b);
    void Compact(int list);
    void CompactLive();
    void ProcessPendingStarts();
    void RunList(int list);
    void RunHooks(FrameStage stage);
    void ProcessDestroyQueue();
    void ProcessSceneLoads();
    void PerformLoad(PendingLoad& load);
    void UnloadScene(Scene* scene);
    void DoQuit();
    void DestroyEverything();
    template <class F> void Broadcast(F&& f);

    Clock m_clock;
    bool m_inFrame = false;
    bool m_hasQuit = false;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::unique_ptr<Scene> m_dontDestroy;
    std::vector<Ref<Behaviour>> m_pendingStarts;
    std::vector<Behaviour*> m_lists[4];
    bool m_listDirty[4] = {};
    std::vector<Behaviour*> m_live;
    bool m_liveDirty = false;
    int m_liveWalkDepth = 0;
    int m_listWalkDepth[4] = {};
    std::vector<Ref<Object>> m_destroyQueue;
    std::vector<PendingLoad> m_pendingLoads;
    std::vector<PendingLoad> m_immediateLoads; // synchronous loads asked for during another load
    int m_loadDepth = 0;
};

} // namespace engine
