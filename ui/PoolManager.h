#pragma once
// Named pools of inactive clones of scene objects, so that the scripts and the recycling scroll views take a
// ready clone by pool name and give it back instead of creating and destroying objects. Every stored clone
// lives under one hidden, inactive root object kept across scene loads. Main thread only.
//
//   PoolManager::Instance().InitPool("Bullet", bulletTemplate, 8, PoolInflationType::DOUBLE, false);
//   engine::GameObject* bullet = PoolManager::Instance().GetObjectFromPool("Bullet", true, 0, nullptr);
//   PoolManager::Instance().Collect(bullet);

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "ui/Pool.h"

class PoolManager {
public:
    static constexpr const char* RootName = "PoolManager"; // the hidden root of every pool
    static constexpr const char* MissingPrefabText = "InitPool failed, cause cannot find prefab :";
    static constexpr const char* NoTemplateText = "这个 InitPoll 不能用......";
    static constexpr const char* NullGameObjectText = "GameObject to collect cannot be null.";
    static constexpr const char* NullTransformText = "Transform to collect cannot be null.";
    static constexpr const char* ClearedText = "--- 缓存池 清理 .. ";

    using FinishCallback = std::function<void()>;
    using ObjectCallback = std::function<void(engine::GameObject*)>;

    // The manager; the first call creates it with its root "PoolManager" (kept across scene loads, then
    // deactivated), so a scene must be loaded. Lives until Dispose.
    static PoolManager& Instance();
    // True while an instance exists (Instance was called and Dispose was not since).
    static bool HasInstance();

    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;
    ~PoolManager();

    // Makes the pool `name` from a clone of `go` (the clone becomes its template) holding max(size, 1)
    // clones, unless a pool of that name exists (left as it is). `dontDestory` records the keep flag. True
    // when the pool exists afterwards; a null or destroyed `go` for a new pool logs
    // "InitPool failed, cause cannot find prefab :" + name on the error channel, files no pool and gives
    // false. A new pool then serves, in order, the callbacks that were waiting for it (InitPoolAsync,
    // GetObjectFromPoolAsync); an exception from one of them is logged and the others still run.
    bool InitPool(const std::string& name, engine::GameObject* go, int size, PoolInflationType type, bool dontDestory);
    // There is no template to clone: always throws std::runtime_error "这个 InitPoll 不能用......".
    bool InitPool(const std::string& name, int size, PoolInflationType type, bool dontDestory);
    // As the form above with INCREMENT: always throws.
    bool InitIncreamentPool(const std::string& name, int size);
    // Runs `onFinish` (when given) at once when the pool exists; otherwise records the name and keeps
    // `onFinish` until InitPool makes that pool. `size` and `type` are not used. Waiting callbacks are
    // dropped, never called, by ClearPool() and Dispose.
    void InitPoolAsync(const std::string& name, int size, FinishCallback onFinish, PoolInflationType type);
    // An object of the pool `name`, also handed to `onFinish` when given; null (and no callback) when there
    // is no such pool and `autoCreate` <= 0. No pool with `autoCreate` >= 1 throws "这个 InitPoll 不能用......".
    engine::GameObject* GetObjectFromPool(const std::string& name, bool autoActive, int autoCreate,
                                          ObjectCallback onFinish);
    // When the pool exists, takes an object and hands it to `onFinish` at once. When it does not and
    // `autoCreate` > 0, the take waits until InitPool makes the pool (see InitPoolAsync). Otherwise nothing.
    void GetObjectFromPoolAsync(const std::string& name, bool autoActive, int autoCreate, ObjectCallback onFinish);
    // A pool of that name exists.
    bool IsPoolExist(const std::string& name) const;
    // Gives an object back to the pool named like it. True when that pool now holds it (also when it already
    // did: a second return stores nothing); false, leaving the object alone, when no pool has its name or
    // the pool of that name did not hand it out. Null throws std::invalid_argument
    // "GameObject to collect cannot be null.".
    bool Collect(engine::GameObject* go);
    // As Collect of the transform's object; an object that is taken back first gets local scale (1, 1, 1), is
    // deactivated and detached (keeping local values). A refused object is left as it was. Null throws
    // std::invalid_argument "Transform to collect cannot be null.".
    bool Collect(engine::Transform* t);
    // Destroys the pool `name` with its template and stored clones (objects handed out and moved away by
    // their takers are not touched) and logs "--- 缓存池 清理 .. " + name. Nothing when there is no such pool.
    void ClearPool(const std::string& name);
    // Destroys every pool and forgets every recorded name and waiting callback; no log line.
    void ClearPool();
    // ClearPool(), destroys the root and ends this instance: the next Instance builds a fresh manager.
    // References to this manager are invalid afterwards.
    void Dispose();

    // The pool `name`; null when absent. For inspection; the pool belongs to the manager.
    const Pool* FindPool(const std::string& name) const;
    // Whether `name` was given the keep flag (forgotten with its pool); pooling does not depend on it.
    bool IsDontDestory(const std::string& name) const { return _str2dontDestory.contains(name); }
    // Whether InitPoolAsync recorded `name` and its pool has not been made since.
    bool IsLoading(const std::string& name) const { return _str2load.contains(name); }
    // The hidden root; null once destroyed.
    engine::GameObject* Root() const { return _root.Get(); }

private:
    PoolManager();
    // Runs the callbacks that waited for the pool `name`; false when one of them disposed the manager.
    bool RunWaiting(const std::string& name);

    static std::unique_ptr<PoolManager> _instance;
    static inline int s_generation = 0; // counts disposals, so a callback that disposed the manager is noticed

    std::map<std::string, std::unique_ptr<Pool>> _str2Pool;
    // Names handed to InitPoolAsync while no such pool existed, with the callbacks that wait for it.
    std::map<std::string, std::vector<FinishCallback>> _str2load;
    std::set<std::string> _str2dontDestory;
    engine::Ref<engine::GameObject> _root;
};
