#pragma once
// One named pool of inactive clones of a scene object. The bottom of the stack is the pool's template,
// never handed out; every element above it is a clone ready to hand out. Main thread only.

#include <string>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "net/ThreadSafedQueue.h"

// How a pool grows when only its template is left.
enum class PoolInflationType : int {
    INCREMENT = 0, // one clone
    DOUBLE = 1,    // as many clones as are held plus handed out (at least one)
};

class Pool {
public:
    static constexpr const char* RootNamePrefix = "Pool: "; // the pool root is named this + the pool name
    static constexpr int MinimumInitialClones = 1;          // a new pool always holds at least one clone

    // Makes the root "Pool: " + name under `parentRoot` (local placement kept), stores `templateObject` as
    // the template and adds max(initialCount, 1) clones of it. The pool takes the template into its tree.
    Pool(std::string name, engine::GameObject* templateObject, engine::GameObject* parentRoot, int initialCount,
         PoolInflationType type);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Stores `go`: deactivates it, names it after the pool and re-parents it under the pool root keeping its
    // local position, rotation and scale.
    void PushObject(engine::GameObject* go);
    // True when `go` is an object that this pool handed out and has not had back, so Push would take it.
    bool Accepts(const engine::GameObject* go) const;
    // Takes back an object that this pool handed out (see Accepts); true when it was stored. Anything else
    // (another name, an object of another pool or none, one already stored) is left alone: false.
    bool Push(engine::GameObject* go);
    // True when the stack holds `go` (stored, or the template).
    bool Holds(const engine::GameObject* go) const;
    // Hands out the top clone, growing first when only the template is left; activates it when
    // `autoActive`. The clone stays a child of the pool root (inactive in the hierarchy) until the caller
    // moves it. Null only when the pool can no longer clone (its template was destroyed from outside).
    engine::GameObject* Pop(bool autoActive);
    // Pushes n clones of the object at the top of the stack.
    void Expand(int n);
    // Destroys the pool root, and with it the template and every stored clone (at the end of the frame).
    void Clear();

    const std::string& Name() const { return _name; }
    PoolInflationType Type() const { return _type; }
    // Objects handed out and not returned.
    int InUsed() const { return _inUsed; }
    // Clones ready to hand out (the template not counted).
    int StoredCount() const;
    // The pool root; null once destroyed.
    engine::GameObject* Root() const { return _root.Get(); }

private:
    Net::ThreadSafedStack<engine::Ref<engine::GameObject>> _stack;
    std::string _name;
    PoolInflationType _type;
    engine::Ref<engine::GameObject> _root;
    int _inUsed = 0;
    // Instance ids of the objects handed out and not returned: only they come back, so a foreign object
    // that carries the pool's name is refused and the in-use count stays exact.
    std::unordered_set<int> _handedOut;
};
