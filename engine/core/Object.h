#pragma once
// Base of every engine object (game objects, components, assets) and the
// weak handle Ref<T> that stays safe after its object is destroyed.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Type.h"

namespace engine {

class Object;

namespace detail {
struct ObjectLife {
    Object* object = nullptr; // null once the object is destroyed
};
// Visits every Object constructed and not yet deleted, in no fixed order (destroyed ones included: callers
// check IsDestroyed). Holds the registry's lock while visiting, so `visit` must not create or delete
// objects. For the diagnostics' object walk (engine/diagnostics/LiveObjects.h).
void ForEachAllocatedObject(const std::function<void(const Object&)>& visit);
} // namespace detail

class Object : public Reflected {
    ENGINE_TYPE(Object)
public:
    Object();
    explicit Object(std::string name);
    // A copy is a new object: new id, same name.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    ~Object() override;

    int GetInstanceID() const { return m_instanceId; }
    const std::string& Name() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }
    bool IsDestroyed() const { return m_life->object == nullptr; }
    virtual std::string ToString() const;

    // Deferred destruction: game objects and components go at the end of the frame.
    static void Destroy(Object* obj);
    // Destroys at once; for tools and tests.
    static void DestroyImmediate(Object* obj);
    // Keeps a root game object (or a component's object) across single scene loads.
    static void DontDestroyOnLoad(Object* obj);

    const std::shared_ptr<detail::ObjectLife>& Life() const { return m_life; }

protected:
    // Called by Destroy; game objects and components override this with deferred destruction.
    virtual void RequestDestroy();
    virtual void DestroyNow();
    // Marks the object dead for every Ref (called by destructors and asset owners).
    void MarkDestroyed() { m_life->object = nullptr; }

private:
    int m_instanceId;
    std::string m_name;
    std::shared_ptr<detail::ObjectLife> m_life;
};

// Weak handle to an engine object, kept across frames. Compares equal to nullptr
// once the object is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) { Reset(obj); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : m_life(other.LifeBlock()), m_ptr(other.RawPointer()) {}

    void Reset(T* obj = nullptr) {
        if (obj == nullptr || obj->IsDestroyed()) {
            m_life.reset();
            m_ptr = nullptr;
            return;
        }
        m_life = static_cast<const Object*>(obj)->Life();
        m_ptr = obj;
    }

    // The object, or null once it is destroyed (or for an empty handle).
    T* Get() const { return (m_life && m_life->object) ? m_ptr : nullptr; }
    // The object; throws MissingReferenceError when it is destroyed or the handle is empty.
    T* operator->() const;
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    template <class U> bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    const std::shared_ptr<detail::ObjectLife>& LifeBlock() const { return m_life; }
    T* RawPointer() const { return m_ptr; }

private:
    std::shared_ptr<detail::ObjectLife> m_life;
    T* m_ptr = nullptr;
};

// Thrown when a destroyed object is used through a Ref.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T> T* Ref<T>::operator->() const {
    T* p = Get();
    if (p == nullptr) {
        // The object is gone, so the handle's own type names it.
        throw MissingReferenceError("The object of type '" + TypeOf<std::remove_cv_t<T>>().Name() +
                                    "' has been destroyed but you are still trying to access it.");
    }
    return p;
}

} // namespace engine
