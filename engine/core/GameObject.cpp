/*
 * Builds, finds, copies and tears down the trees of game objects. A parent's transform owns its
 * child objects, a scene owns its roots, and each object owns its components, with the transform
 * in slot 0. New and cloned objects start in no scene; Place hands them to an owner, and if that
 * owner is in a scene, sets the scene through the subtree and then tells the Player. Having a
 * scene is what makes an object live: changes to live objects are reported to the Player, while
 * templates change silently.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/app/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Settings.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(engine::GameObject, "engine.GameObject", engine::Object)

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    // The transform is installed by hand because AddComponent refuses transforms.
    auto transform = std::make_unique<Transform>();
    m_transform = transform.get();
    transform->m_gameObject = this;
    transform->SetName(Name());
    m_components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    MarkDestroyed();
    // Children first (the transform owns them), then the other components, then the transform.
    Transform* transform = m_transform;
    // Each child leaves the list before it is freed, so its destructor never runs while it is
    // still listed. Testing for empty on every pass also frees children added during the teardown.
    while (!transform->m_children.empty()) {
        std::unique_ptr<GameObject> child = std::move(transform->m_children.back());
        transform->m_children.pop_back();
        child.reset();
    }
    // Slot 0 stays until last, so the other components can still reach the transform from their
    // destructors.
    while (m_components.size() > 1)
        m_components.pop_back();
    m_components.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Place(std::make_unique<GameObject>(std::move(name)), parent);
}

// Takes ownership and returns a plain pointer that the new owner keeps alive. Under a template
// parent the object joins the template and gets no callbacks. With neither a parent nor an active
// scene it throws, and the object is freed.
GameObject* GameObject::Place(std::unique_ptr<GameObject> owned, Transform* parent) {
    GameObject* go = owned.get();
    Scene* scene = nullptr;
    if (parent != nullptr) {
        scene = parent->gameObject()->scene();
        parent->AdoptChild(std::move(owned));
        if (scene == nullptr) return go; // part of a template
    } else {
        scene = SceneManager::GetActiveScene();
        if (scene == nullptr) throw std::logic_error("GameObject: no scene is loaded to place '" + go->Name() + "'");
        scene->AddRoot(std::move(owned));
    }
    // Covers the whole subtree, since a clone arrives with its children. It must precede the
    // Player call, because IsLive depends on the scene; false there means the object was not
    // active before.
    go->SetSceneRecursive(scene);
    Player::Instance().OnActiveChanged(go, false);
    return go;
}

void GameObject::SetName(std::string name) {
    for (const auto& c : m_components)
        c->SetName(name);
    Object::SetName(std::move(name));
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::make_unique<GameObject>(std::move(name));
}

GameObject* GameObject::CreateWithRect(std::string name, Transform* parent) {
    return Place(CreateDetachedWithRect(std::move(name)), parent);
}

std::unique_ptr<GameObject> GameObject::CreateDetachedWithRect(std::string name) {
    auto go = std::make_unique<GameObject>(std::move(name));
    go->ReplaceTransform(std::make_unique<RectTransform>());
    return go;
}

// The last assignment frees the old transform along with any children it owns, so this must run
// before children are added.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    transform->m_gameObject = this;
    transform->SetName(Name());
    m_transform = transform.get();
    m_components[0] = std::move(transform);
}

namespace {
// Searches depth first, parent before children. An inactive object hides its whole subtree, so a
// match is active all the way up.
GameObject* FindActiveInTree(GameObject* go, std::string_view name) {
    if (!go->activeSelf()) return nullptr;
    if (go->Name() == name) return go;
    for (const auto& child : go->transform()->Children()) {
        if (GameObject* found = FindActiveInTree(child.get(), name)) return found;
    }
    return nullptr;
}

GameObject* FindInScene(Scene* scene, std::string_view nameOrPath) {
    if (scene == nullptr) return nullptr;
    const size_t slash = nameOrPath.find('/');
    for (const auto& root : scene->Roots()) {
        if (slash == std::string_view::npos) {
            if (GameObject* found = FindActiveInTree(root.get(), nameOrPath)) return found;
        } else if (root->Name() == nameOrPath.substr(0, slash) && root->activeSelf()) {
            // For "Canvas/Menu/Play", the root must be named "Canvas" and its transform looks up
            // "Menu/Play". If that gives no active object, later roots of the same name are tried.
            Transform* t = root->transform()->Find(nameOrPath.substr(slash + 1));
            if (t != nullptr && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    }
    return nullptr;
}
} // namespace

// A leading slash is dropped, so "/Door" searches just like "Door". The scene of objects kept
// across loads comes last.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    std::string_view path = nameOrPath;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        if (GameObject* found = FindInScene(SceneManager::GetSceneAt(i), path)) return found;
    }
    return FindInScene(Player::Instance().DontDestroyScene().get(), path);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = m_transform; t != nullptr; t = t->parent()) {
        if (!t->gameObject()->m_activeSelf) return false;
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (m_activeSelf == value) return;
    // Must be read before the flag changes. Under an inactive parent it is false, and the object
    // stays inactive in the hierarchy whatever the new value.
    const bool wasActive = activeInHierarchy();
    m_activeSelf = value;
    if (IsLive()) Player::Instance().OnActiveChanged(this, wasActive);
}

Component* GameObject::AddComponent(const Type& type) {
    // This check is what makes the static_cast below valid.
    if (!TypeOf<Component>().IsAssignableFrom(type)) {
        throw std::invalid_argument("AddComponent: '" + type.FullName() + "' is not a component type");
    }
    std::unique_ptr<Reflected> instance = type.CreateInstance();
    if (!instance) throw std::invalid_argument("AddComponent: '" + type.FullName() + "' cannot be created");
    std::unique_ptr<Component> component(static_cast<Component*>(instance.release()));
    return AddComponent(std::move(component));
}

// The order matters: the component gets its owner and name first, then its settings, so OnAttached
// sees loaded fields, and the Player hears of it last. A null component gives null.
Component* GameObject::AddComponent(std::unique_ptr<Component> component, const Settings* settings) {
    if (!component) return nullptr;
    // The cast also catches derived transforms such as RectTransform.
    if (dynamic_cast<Transform*>(component.get()) != nullptr) {
        throw std::invalid_argument("AddComponent: an object has exactly one transform");
    }
    Component* c = component.get();
    c->m_gameObject = this;
    c->SetName(Name());
    m_components.push_back(std::move(component));
    if (settings != nullptr) c->LoadSettings(*settings);
    c->OnAttached();
    if (IsLive()) Player::Instance().OnComponentAdded(c);
    return c;
}

// Components waiting to be destroyed are passed over, though they stay in the list until freed.
Component* GameObject::GetComponent(const Type& type) const {
    for (const auto& c : m_components) {
        if (!c->m_destroyQueued && type.IsAssignableFrom(c->GetType())) return c.get();
    }
    return nullptr;
}

// A template goes at once; a live object is queued, and repeated requests are ignored.
void GameObject::RequestDestroy() {
    if (!IsLive()) {
        DestroyNow();
        return;
    }
    if (m_destroyQueued) return;
    m_destroyQueued = true;
    Player::Instance().QueueDestroy(this);
}

void GameObject::DestroyNow() { Player::Instance().DestroyGameObjectNow(this); }

void GameObject::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (const auto& child : m_transform->Children())
        child->SetSceneRecursive(scene);
}

void GameObject::RemoveComponent(Component* component) {
    auto it =
        std::find_if(m_components.begin(), m_components.end(), [&](const auto& c) { return c.get() == component; });
    if (it == m_components.end()) return;
    // Taken out of the list before it is freed, so its destructor sees a list without it.
    std::unique_ptr<Component> owned = std::move(*it);
    m_components.erase(it);
    owned.reset();
}

// The copy has no scene, so nothing here reaches the Player. Objects and components queued for
// destruction are left out, as are components whose type cannot be cloned.
std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject& original) {
    auto copy = std::make_unique<GameObject>(original.Name());
    copy->m_activeSelf = original.m_activeSelf;
    copy->m_layer = original.m_layer;
    copy->m_tag = original.m_tag;
    // The transform is cloned through its type so that a derived transform keeps its kind and fields.
    const Transform& sourceTransform = *original.m_transform;
    if (std::unique_ptr<Reflected> cloned = sourceTransform.GetType().Clone(sourceTransform)) {
        if (auto* clonedTransform = dynamic_cast<Transform*>(cloned.get())) {
            // Released only once the cast has succeeded; otherwise the clone is freed and the
            // plain transform from the constructor stays.
            cloned.release();
            clonedTransform->m_gameObject = copy.get();
            clonedTransform->SetName(copy->Name());
            copy->m_components[0].reset(clonedTransform);
            copy->m_transform = clonedTransform;
        }
    }
    // Read after the replacement, which freed the constructor's transform.
    Transform* t = copy->m_transform;
    for (size_t i = 1; i < original.m_components.size(); ++i) {
        const Component& source = *original.m_components[i];
        if (source.m_destroyQueued) continue;
        std::unique_ptr<Reflected> cloned = source.GetType().Clone(source);
        if (!cloned) continue;
        std::unique_ptr<Component> component(static_cast<Component*>(cloned.release()));
        Component* c = component.get();
        c->m_gameObject = copy.get();
        c->SetName(copy->Name());
        copy->m_components.push_back(std::move(component));
        // Runs before later components and the children have been copied. Fields come from the
        // clone, so LoadSettings is not called.
        c->OnAttached();
    }
    for (const auto& child : original.m_transform->Children()) {
        if (child->m_destroyQueued) continue;
        t->AdoptChild(CloneTree(*child));
    }
    return copy;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    std::unique_ptr<GameObject> copy = GameObject::CloneTree(original);
    // Renamed before placing, so callbacks already see "Door(Clone)" for a copy of "Door".
    // Children keep their names.
    copy->SetName(original.Name() + "(Clone)");
    return GameObject::Place(std::move(copy), parent);
}

} // namespace engine
