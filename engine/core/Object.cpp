/*
 * Gives each engine object an id, a name and a shared life block. Destruction nulls the pointer in
 * that block, which is how a Ref learns that its object is gone. Destroy and DestroyImmediate drop
 * null and already destroyed objects, then pass the rest to virtual hooks that subclasses may
 * override. Construction and deletion keep a locked set of allocated objects up to date.
 */
#include "engine/core/Object.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "engine/app/Player.h"
#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
std::atomic<int> s_nextInstanceId{0};
int NextId() { return ++s_nextInstanceId; }

// Every allocated object, for the diagnostics' walk. Never freed: objects held by statics may outlive
// any static registry.
struct ObjectRegistry {
    std::mutex mutex;
    std::unordered_set<const Object*> objects;
};
ObjectRegistry& Registry() {
    static ObjectRegistry* registry = new ObjectRegistry();
    return *registry;
}
void Track(const Object* obj) {
    ObjectRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.objects.insert(obj);
}
void Untrack(const Object* obj) {
    ObjectRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.objects.erase(obj);
}
} // namespace

void detail::ForEachAllocatedObject(const std::function<void(const Object&)>& visit) {
    ObjectRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    for (const Object* obj : r.objects) visit(*obj);
}

ENGINE_REGISTER_TYPE(engine::Object, "engine.Object", engine::Reflected)

Object::Object() : Object(std::string()) {}

// The other constructors delegate here, so a copy also gets its own id, life block and registry
// entry.
Object::Object(std::string name)
    : m_instanceId(NextId()), m_name(std::move(name)), m_life(std::make_shared<detail::ObjectLife>()) {
    m_life->object = this;
    Track(this);
}

Object::Object(const Object& other) : Object(other.m_name) {}

Object::~Object() {
    // Refs may keep the life block alive after this object, so its pointer must not be left
    // dangling.
    m_life->object = nullptr;
    Untrack(this);
}

std::string Object::ToString() const { return m_name + " (" + GetType().FullName() + ")"; }

void Object::Destroy(Object* obj) {
    if (obj == nullptr || obj->IsDestroyed()) return;
    obj->RequestDestroy();
}

void Object::DestroyImmediate(Object* obj) {
    if (obj == nullptr || obj->IsDestroyed()) return;
    obj->DestroyNow();
}

// Without an override, Destroy acts at once: it marks the object dead but does not free it.
void Object::RequestDestroy() { DestroyNow(); }

void Object::DestroyNow() { MarkDestroyed(); }

void Object::DontDestroyOnLoad(Object* obj) {
    if (obj == nullptr || obj->IsDestroyed()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (go == nullptr) {
        // A component stands for its game object; other kinds of object leave go null and are
        // ignored.
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    }
    if (go == nullptr || !go->IsLive()) return;
    Player::Instance().KeepAcrossLoads(go);
}

} // namespace engine
