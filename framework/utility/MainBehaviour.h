#pragma once
// The relay component on the hidden "[Engine.Utility]" object: it runs listener lists on the engine's frame,
// physics-step, late-frame, destroy, editor-drawing and pause callbacks. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

namespace VovavAzurav {

// Names one listener in its list: functions cannot be compared, so a listener is removed by the id its
// addition returned. Ids are unique in the process; 0 is never one.
using ListenerId = uint64_t;

// An immutable sequence of callbacks, replaced as a whole on every change: a run in progress keeps the
// sequence it started with, so changes made by a callback show from the next run.
template <class... Args> class ListenerList {
public:
    using Callback = std::function<void(Args...)>;

    void Add(ListenerId id, Callback fun) {
        auto next = m_list ? std::make_shared<Entries>(*m_list) : std::make_shared<Entries>();
        next->emplace_back(id, std::make_shared<const Callback>(std::move(fun)));
        m_list = std::move(next);
    }
    // False when the id is not in the list.
    bool Remove(ListenerId id) {
        if (!m_list) return false;
        auto next = std::make_shared<Entries>(*m_list);
        const auto before = next->size();
        std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
        if (next->size() == before) return false;
        m_list = next->empty() ? nullptr : std::move(next);
        return true;
    }
    void Clear() { m_list.reset(); }
    size_t Count() const { return m_list ? m_list->size() : 0; }
    // Calls every callback in the order of addition; an exception ends the run and passes on.
    void Run(Args... args) const {
        const std::shared_ptr<const Entries> list = m_list;
        if (!list) return;
        for (const auto& [id, callback] : *list)
            (*callback)(args...);
    }

private:
    using Entries = std::vector<std::pair<ListenerId, std::shared_ptr<const Callback>>>;
    std::shared_ptr<const Entries> m_list; // null when empty
};

class MainBehaviour : public engine::Behaviour {
    ENGINE_TYPE(MainBehaviour)
public:
    using Callback = std::function<void()>;
    using PauseCallback = std::function<void(bool)>;

    // A fresh listener id.
    static ListenerId NewListenerId();

    // Each Add puts `fun` at the end of its list at once, under `id` (0: a fresh one), and returns the id;
    // each Remove takes the listener with that id out at once (nothing when it is absent).
    ListenerId AddUpdateListener(Callback fun, ListenerId id = 0) { return AddTo(UpdateEvent, std::move(fun), id); }
    void RemoveUpdateListener(ListenerId id) { UpdateEvent.Remove(id); }
    ListenerId AddFixedUpdateListener(Callback fun, ListenerId id = 0) {
        return AddTo(FixedUpdateEvent, std::move(fun), id);
    }
    void RemoveFixedUpdateListener(ListenerId id) { FixedUpdateEvent.Remove(id); }
    ListenerId AddLateUpdateListener(Callback fun, ListenerId id = 0) {
        return AddTo(LateUpdateEvent, std::move(fun), id);
    }
    void RemoveLateUpdateListener(ListenerId id) { LateUpdateEvent.Remove(id); }
    ListenerId AddDestroyListener(Callback fun, ListenerId id = 0) { return AddTo(DestroyEvent, std::move(fun), id); }
    void RemoveDestroyListener(ListenerId id) { DestroyEvent.Remove(id); }
    ListenerId AddOnDrawGizmosListener(Callback fun, ListenerId id = 0) {
        return AddTo(OnDrawGizmosEvent, std::move(fun), id);
    }
    void RemoveOnDrawGizmosListener(ListenerId id) { OnDrawGizmosEvent.Remove(id); }
    ListenerId AddOnApplicationPauseListener(PauseCallback fun, ListenerId id = 0) {
        return AddTo(OnApplicationPauseEvent, std::move(fun), id);
    }
    void RemoveOnApplicationPauseListener(ListenerId id) { OnApplicationPauseEvent.Remove(id); }
    // Empties every list.
    void Release();

    void Update() override { UpdateEvent.Run(); }
    void FixedUpdate() override { FixedUpdateEvent.Run(); }
    void LateUpdate() override { LateUpdateEvent.Run(); }
    void OnDestroy() override { DestroyEvent.Run(); }
    void OnApplicationPause(bool paused) override { OnApplicationPauseEvent.Run(paused); }
    // Called by an editor when it draws its scene helper graphics; never on a device.
    void OnDrawGizmos() { OnDrawGizmosEvent.Run(); }

    ListenerList<> UpdateEvent;
    ListenerList<> FixedUpdateEvent;
    ListenerList<> LateUpdateEvent;
    ListenerList<> DestroyEvent;
    ListenerList<> OnDrawGizmosEvent;
    ListenerList<bool> OnApplicationPauseEvent; // true when pausing

private:
    template <class List, class F> static ListenerId AddTo(List& list, F&& fun, ListenerId id) {
        if (id == 0) id = NewListenerId();
        list.Add(id, std::forward<F>(fun));
        return id;
    }
};

} // namespace VovavAzurav
