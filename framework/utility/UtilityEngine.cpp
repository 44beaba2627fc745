/*
 * Lets code without a component hook into the frame loop by keeping one hidden relay object and
 * forwarding listeners and routines to its component. MakeRelay finds or builds that relay, and
 * the add, remove and start operations go through it. Update, fixed-update and late-update
 * additions wait in a map keyed by listener id until a small task moves them to the relay at the
 * chosen stage; the other lists change at once. The relay references and the map are shared,
 * unlocked state, which is why callers must stay on the main thread.
 */
#include "framework/utility/UtilityEngine.h"

#include <cassert>
#include <thread>
#include <unordered_map>

#include "framework/base/VovavAzuravException.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/module/RootModule.h"
#include "packages/tasks/Awaitables.h"

namespace VovavAzurav::Utility {

namespace {

enum class DeferredList { Update, FixedUpdate, LateUpdate };

// A queued listener carries the list it is meant for, so one map serves all three deferred lists.
struct PendingAddition {
    DeferredList list;
    Engine::Callback fun;
};

engine::Ref<engine::GameObject> _entity;
engine::Ref<MainBehaviour> _behaviour;
std::unordered_map<ListenerId, PendingAddition> _pending; // additions waiting for their frame stage

void AssertMainThread() {
#ifndef NDEBUG
    // The first call fixes which thread counts as the main one, so that call must itself come from
    // the main thread.
    static const std::thread::id mainThread = std::this_thread::get_id();
    assert(std::this_thread::get_id() == mainThread && "Utility::Engine is main-thread only");
#endif
}

MainBehaviour& MakeRelay() {
    AssertMainThread();
    // Both references must be alive for reuse; an object left without its component is destroyed
    // below and replaced, so two relays are not kept side by side.
    if (_entity.Get() != nullptr && _behaviour.Get() != nullptr) return *_behaviour.Get();
    RootModule* root = GameModule::Base();
    if (root == nullptr) throw VovavAzuravException("The root module is missing; the engine relay needs it.");
    if (engine::GameObject* stale = _entity.Get()) engine::Object::Destroy(stale); // lost its component
    engine::GameObject* entity = engine::GameObject::Create(Engine::RelayName, root->transform());
    entity->SetActive(true);
    _entity = entity;
    _behaviour = entity->AddComponent<MainBehaviour>();
    return *_behaviour.Get();
}

void ApplyAddition(ListenerId id) {
    auto it = _pending.find(id);
    if (it == _pending.end()) return; // removed before its turn, or dropped by Shutdown
    // The callback is moved out before the erase destroys its entry. From here on the id no longer
    // counts as pending, so a later removal goes to the relay's own list.
    PendingAddition addition = std::move(it->second);
    _pending.erase(it);
    // The relay is looked up again because the one present when the addition was queued may have
    // been destroyed since.
    MainBehaviour& relay = MakeRelay();
    switch (addition.list) {
    case DeferredList::Update:
        relay.AddUpdateListener(std::move(addition.fun), id);
        break;
    case DeferredList::FixedUpdate:
        relay.AddFixedUpdateListener(std::move(addition.fun), id);
        break;
    case DeferredList::LateUpdate:
        relay.AddLateUpdateListener(std::move(addition.fun), id);
        break;
    }
}

tasks::Task<> AddLater(ListenerId id, tasks::Timing timing) {
    co_await tasks::Yield(timing);
    ApplyAddition(id);
}

ListenerId Defer(DeferredList list, Engine::Callback fun, tasks::Timing timing) {
    // Comes before anything is queued, so a missing root module raises to the caller and leaves no
    // pending entry.
    MakeRelay();
    // The id is issued now and handed to the relay later, so the caller's id works both before and
    // after the listener has joined its list.
    const ListenerId id = MainBehaviour::NewListenerId();
    _pending.emplace(id, PendingAddition{list, std::move(fun)});
    AddLater(id, timing).Forget();
    return id;
}

// A pending addition is cancelled; otherwise the listener leaves its list.
template <class RemoveNow> void RemoveDeferred(ListenerId id, RemoveNow removeNow) {
    MainBehaviour& relay = MakeRelay();
    // A pending listener is not in the relay's list yet, so erasing the entry is the whole
    // removal; its task later finds nothing to apply.
    if (_pending.erase(id) > 0) return;
    removeNow(relay);
}

} // namespace

ListenerId Engine::AddUpdateListener(Callback fun) {
    return Defer(DeferredList::Update, std::move(fun), tasks::Timing::NextUpdate);
}
ListenerId Engine::AddFixedUpdateListener(Callback fun) {
    return Defer(DeferredList::FixedUpdate, std::move(fun), tasks::Timing::EarlyUpdateEnd);
}
ListenerId Engine::AddLateUpdateListener(Callback fun) {
    return Defer(DeferredList::LateUpdate, std::move(fun), tasks::Timing::NextUpdate);
}

void Engine::RemoveUpdateListener(ListenerId id) {
    RemoveDeferred(id, [id](MainBehaviour& relay) { relay.RemoveUpdateListener(id); });
}
void Engine::RemoveFixedUpdateListener(ListenerId id) {
    RemoveDeferred(id, [id](MainBehaviour& relay) { relay.RemoveFixedUpdateListener(id); });
}
void Engine::RemoveLateUpdateListener(ListenerId id) {
    RemoveDeferred(id, [id](MainBehaviour& relay) { relay.RemoveLateUpdateListener(id); });
}

ListenerId Engine::AddDestroyListener(Callback fun) { return MakeRelay().AddDestroyListener(std::move(fun)); }
void Engine::RemoveDestroyListener(ListenerId id) { MakeRelay().RemoveDestroyListener(id); }
ListenerId Engine::AddOnDrawGizmosListener(Callback fun) { return MakeRelay().AddOnDrawGizmosListener(std::move(fun)); }
void Engine::RemoveOnDrawGizmosListener(ListenerId id) { MakeRelay().RemoveOnDrawGizmosListener(id); }
ListenerId Engine::AddOnApplicationPauseListener(PauseCallback fun) {
    return MakeRelay().AddOnApplicationPauseListener(std::move(fun));
}
void Engine::RemoveOnApplicationPauseListener(ListenerId id) { MakeRelay().RemoveOnApplicationPauseListener(id); }

tasks::Routine Engine::StartRoutine(tasks::Task<> routine) {
    // Tested before MakeRelay, so an empty task neither creates the relay nor needs the root
    // module.
    if (!routine.IsValid()) return {};
    return tasks::StartRoutine(&MakeRelay(), std::move(routine));
}

tasks::Routine Engine::StartRoutine(std::string_view methodName) {
    if (methodName.empty()) return {};
    MakeRelay();
    Log::Warning("MainBehaviour has no routine named '{0}'.", std::string(methodName));
    return {};
}

tasks::Routine Engine::StartRoutine(std::string_view methodName, const std::any&) { return StartRoutine(methodName); }

void Engine::StopRoutine(std::string_view) { AssertMainThread(); }

void Engine::StopRoutine(tasks::Routine routine) {
    AssertMainThread();
    if (_entity.Get() == nullptr) return;
    routine.Stop();
}

void Engine::StopAllRoutines() {
    AssertMainThread();
    if (_entity.Get() == nullptr) return;
    if (MainBehaviour* relay = _behaviour.Get()) tasks::StopAllRoutines(relay);
}

void Engine::Shutdown() {
    AssertMainThread();
    _pending.clear();
    if (MainBehaviour* relay = _behaviour.Get()) relay->Release();
    if (engine::GameObject* entity = _entity.Get()) engine::Object::Destroy(entity);
    // Destruction is delayed, so the reference is cleared at once and the next MakeRelay builds a
    // new object instead of reusing the dying one. _behaviour can stay set because MakeRelay,
    // Behaviour and StopAllRoutines test _entity first.
    _entity = nullptr;
}

engine::GameObject* Engine::Entity() { return _entity.Get(); }

MainBehaviour* Engine::Behaviour() { return _entity.Get() != nullptr ? _behaviour.Get() : nullptr; }

size_t Engine::PendingAdditionCount() { return _pending.size(); }

} // namespace VovavAzurav::Utility
