/*
 * Keeps the installed Java class definitions, the count of open class handles and the queue of
 * incoming messages in one state built on first use. JavaObject and JavaClass look definitions up
 * here by name on each call, and class handles report their opening and release. A message goes
 * from SendMessage into the queue, is taken out by DeliverMessages at the early update, and ends
 * in ReceiveMessage of the target's components. The mutex guards the queue alone; the definitions
 * and the handle count rely on being used from one thread.
 */
#include "engine/device/JavaBridge.h"

#include <deque>
#include <map>
#include <mutex>

#include "engine/app/Player.h"
#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

struct QueuedMessage {
    std::string objectName;
    std::string method;
    std::string text;
};

struct BridgeState {
    // std::map keeps every definition at its address while others are added (DefineClass hands out references).
    std::map<std::string, JavaClassDefinition, std::less<>> classes;
    int openHandles = 0;
    std::mutex queueMutex; // the Java side sends from its own threads
    std::deque<QueuedMessage> queue;
};

// The state is built by the first call, so static initialisers in other source files can define
// classes before this file's own initialisers have run.
BridgeState& State() {
    static BridgeState state;
    return state;
}

// Hooks delivery to the frame during static initialisation, with no start-up call needed. The
// constant is never read afterwards, hence maybe_unused.
[[maybe_unused]] const EventHandle s_deliveryHook =
    Player::AddStageHook(FrameStage::EarlyUpdate, [] { JavaBridge::DeliverMessages(); });

void Deliver(const QueuedMessage& message) {
    GameObject* target = GameObject::Find(message.objectName);
    if (target == nullptr) {
        Debug::LogWarning("Java message " + message.method + ": no active object named '" + message.objectName + "'");
        return;
    }
    bool received = false;
    // IMessageReceiver is not derived from Component, so all components are fetched and the cast
    // picks those that also implement it.
    for (Component* component : target->GetComponents<Component>()) {
        auto* receiver = dynamic_cast<IMessageReceiver*>(component);
        if (receiver == nullptr) continue;
        // The try sits inside the loop so that a receiver that throws does not keep the message
        // from the receivers after it.
        try {
            // The call must stay left of the ||. With the operands swapped, the first receiver
            // that accepts would short-circuit the rest and they would never be asked.
            received = receiver->ReceiveMessage(message.method, message.text) || received;
        } catch (const std::exception& e) {
            received = true; // it took the message and failed on it
            Debug::LogException(e);
        } catch (...) {
            received = true;
            Debug::LogException("Exception: unknown exception", "");
        }
    }
    if (!received) {
        Debug::LogWarning("Java message " + message.method + " on '" + message.objectName + "' has no receiver");
    }
}

} // namespace

// ---- definitions -----------------------------------------------------------

JavaClassDefinition& JavaClassDefinition::StaticMethod(const std::string& method, StaticHandler handler) {
    // An empty handler is stored too, but InvokeStatic treats it like a missing method, so
    // installing one takes the method away.
    m_statics[method] = std::move(handler);
    return *this;
}

JavaClassDefinition& JavaClassDefinition::Method(const std::string& method, InstanceHandler handler) {
    m_methods[method] = std::move(handler);
    return *this;
}

JavaClassDefinition& JavaClassDefinition::StaticField(const std::string& field, JavaValue value) {
    m_staticFields[field] = std::move(value);
    return *this;
}

const JavaClassDefinition::StaticHandler* JavaClassDefinition::FindStatic(const std::string& method) const {
    auto it = m_statics.find(method);
    // The pointer aims into the map. Adding other names leaves it valid, but installing the same
    // name again overwrites the function behind it, so callers copy the handler before running it.
    return it != m_statics.end() ? &it->second : nullptr;
}

const JavaClassDefinition::InstanceHandler* JavaClassDefinition::FindMethod(const std::string& method) const {
    auto it = m_methods.find(method);
    return it != m_methods.end() ? &it->second : nullptr;
}

const JavaValue* JavaClassDefinition::FindStaticField(const std::string& field) const {
    auto it = m_staticFields.find(field);
    return it != m_staticFields.end() ? &it->second : nullptr;
}

// ---- the bridge ------------------------------------------------------------

JavaClassDefinition& JavaBridge::DefineClass(const std::string& className) {
    auto& classes = State().classes;
    auto it = classes.find(className);
    // A second call for the same name returns the existing definition, so several places can each
    // add handlers to one class.
    if (it == classes.end()) it = classes.emplace(className, JavaClassDefinition(className)).first;
    return it->second;
}

const JavaClassDefinition* JavaBridge::FindClass(const std::string& className) {
    const auto& classes = State().classes;
    auto it = classes.find(className);
    return it != classes.end() ? &it->second : nullptr;
}

JavaObjectPtr JavaBridge::CurrentActivity() {
    // The local handle raises the open count by one and its destructor lowers it again, even when
    // GetStatic throws because the field was never set.
    JavaClass player(kPlayerClass);
    return player.GetStatic<JavaObjectPtr>(kCurrentActivityField);
}

void JavaBridge::SetCurrentActivity(JavaObjectPtr activity) {
    // A null activity is stored as a null object pointer, so CurrentActivity then returns null
    // instead of reporting a missing field.
    DefineClass(kPlayerClass).StaticField(kCurrentActivityField, std::move(activity));
}

int JavaBridge::OpenClassHandles() { return State().openHandles; }

void JavaBridge::HandleOpened() { ++State().openHandles; }

void JavaBridge::HandleReleased() {
    // A handle that outlived a Reset must not drive the count below zero.
    if (State().openHandles > 0) --State().openHandles;
}

void JavaBridge::SendMessage(std::string objectName, std::string method, std::string text) {
    BridgeState& state = State();
    std::lock_guard lock(state.queueMutex);
    state.queue.push_back({std::move(objectName), std::move(method), std::move(text)});
}

void JavaBridge::DeliverMessages() {
    BridgeState& state = State();
    // Only what was queued before this pass: a receiver that makes the Java side answer again gets the
    // answer next frame, as it would on a device.
    std::deque<QueuedMessage> batch;
    {
        // The lock ends with this block, before any receiver runs. A receiver may call
        // SendMessage, which would otherwise lock the same non-recursive mutex twice on one
        // thread.
        std::lock_guard lock(state.queueMutex);
        batch.swap(state.queue);
    }
    for (const QueuedMessage& message : batch)
        Deliver(message);
}

size_t JavaBridge::PendingMessages() {
    BridgeState& state = State();
    std::lock_guard lock(state.queueMutex);
    return state.queue.size();
}

void JavaBridge::Reset() {
    BridgeState& state = State();
    // Destroys the definitions, so references from DefineClass dangle from here on. A JavaClass
    // still open throws ClassNotFoundException at its next call unless the class is defined again.
    state.classes.clear();
    state.openHandles = 0;
    std::lock_guard lock(state.queueMutex);
    state.queue.clear();
}

} // namespace engine
