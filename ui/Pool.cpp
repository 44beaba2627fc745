/*
 * Recycles clones through a stack: construction and growth put objects in through PushObject, Pop
 * takes them out and Push brings them back. Pop and Push update _inUsed and _handedOut together.
 * PushObject does no such accounting, so a returned object has to come through Push.
 */
#include "ui/Pool.h"

#include <algorithm>
#include <utility>

Pool::Pool(std::string name, engine::GameObject* templateObject, engine::GameObject* parentRoot, int initialCount,
           PoolInflationType type)
    : _name(std::move(name)), _type(type) {
    _root = engine::GameObject::Create(RootNamePrefix + _name, parentRoot->transform());
    // The template goes in first, which makes it the bottom entry and the source that Expand
    // clones.
    PushObject(templateObject);
    Expand(std::max(initialCount, MinimumInitialClones));
}

void Pool::PushObject(engine::GameObject* go) {
    go->SetActive(false);
    go->SetName(_name);
    _stack.Push(engine::Ref<engine::GameObject>(go));
    go->transform()->SetParent(_root->transform(), false);
}

bool Pool::Accepts(const engine::GameObject* go) const {
    return go != nullptr && go->Name() == _name && _handedOut.contains(go->GetInstanceID()) && !Holds(go);
}

bool Pool::Push(engine::GameObject* go) {
    if (!Accepts(go)) return false;
    // Forgetting the id here makes a second return of the same object fail in Accepts.
    _handedOut.erase(go->GetInstanceID());
    --_inUsed;
    PushObject(go);
    return true;
}

bool Pool::Holds(const engine::GameObject* go) const {
    return go != nullptr && _stack.Contains(engine::Ref<engine::GameObject>(const_cast<engine::GameObject*>(go)));
}

engine::GameObject* Pool::Pop(bool autoActive) {
    if (_stack.Count() == 1) {
        if (_type == PoolInflationType::DOUBLE) {
            // With only the template stored and 3 objects out, this adds 4 clones; after the pop,
            // 3 are stored and 4 are out.
            Expand(1 + std::max(_inUsed, 0));
        } else {
            Expand(1);
        }
    }
    // The template stays at the bottom whatever happens.
    if (_stack.Count() <= 1) return nullptr;
    engine::Ref<engine::GameObject> top;
    _stack.TryPop(top);
    engine::GameObject* go = top.Get();
    if (go == nullptr) return nullptr;
    ++_inUsed;
    _handedOut.insert(go->GetInstanceID());
    if (autoActive) go->SetActive(true);
    return go;
}

void Pool::Expand(int n) {
    engine::Ref<engine::GameObject> top;
    if (!_stack.TryPeek(top) || top == nullptr || _root == nullptr) return;
    // top keeps referring to the same source object while each push puts a new entry above it.
    for (int i = 0; i < n; ++i) {
        // Cloned straight under the inactive pool root, so a clone never wakes before it is handed out.
        PushObject(engine::Instantiate(*top, _root->transform()));
    }
}

void Pool::Clear() { engine::Object::Destroy(_root.Get()); }

int Pool::StoredCount() const { return static_cast<int>(_stack.Count()) - 1; }
