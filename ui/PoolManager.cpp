// [SECTION] the manager
// [SECTION] script bindings

#include "ui/PoolManager.h"

#include <stdexcept>
#include <utility>

#include "engine/console/Debug.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/ClassBinding.h"
#include "packages/luabind/Delegate.h"
#include "packages/luabind/detail/Invoke.h"

// -----------------------------------------------------------------------------------------------------------
// [SECTION] the manager
// -----------------------------------------------------------------------------------------------------------

std::unique_ptr<PoolManager> PoolManager::_instance;

PoolManager::PoolManager() = default;

PoolManager::~PoolManager() = default;

PoolManager& PoolManager::Instance() {
    if (!_instance) {
        // The root is made first: without a loaded scene this throws and no half-built manager is left.
        engine::GameObject* root = engine::GameObject::Create(RootName);
        engine::Object::DontDestroyOnLoad(root);
        root->SetActive(false);
        _instance.reset(new PoolManager());
        _instance->_root = root;
    }
    return *_instance;
}

bool PoolManager::HasInstance() { return _instance != nullptr; }

bool PoolManager::InitPool(const std::string& name, engine::GameObject* go, int size, PoolInflationType type,
                           bool dontDestory) {
    bool created = false;
    if (!IsPoolExist(name)) {
        if (go == nullptr || go->IsDestroyed()) {
            // A pool without a template could never clone, so none is filed.
            engine::Debug::LogError(MissingPrefabText + name);
            return false;
        }
        // Cloned under the inactive root, so the template never wakes.
        engine::GameObject* templateObject = engine::Instantiate(*go, _root->transform());
        _str2Pool[name] = std::make_unique<Pool>(name, templateObject, _root.Get(), size, type);
        created = true;
    }
    if (dontDestory) _str2dontDestory.insert(name);
    if (created) RunWaiting(name);
    return true;
}

bool PoolManager::InitPool(const std::string&, int, PoolInflationType, bool) {
    throw std::runtime_error(NoTemplateText);
}

bool PoolManager::InitIncreamentPool(const std::string& name, int size) {
    return InitPool(name, size, PoolInflationType::INCREMENT, false);
}

void PoolManager::InitPoolAsync(const std::string& name, int, FinishCallback onFinish, PoolInflationType) {
    if (IsPoolExist(name)) {
        if (onFinish) onFinish();
        return;
    }
    std::vector<FinishCallback>& waiting = _str2load[name];
    if (onFinish) waiting.push_back(std::move(onFinish));
}

bool PoolManager::RunWaiting(const std::string& name) {
    const auto it = _str2load.find(name);
    if (it == _str2load.end()) return true;
    // Taken out first: a callback may wait again, clear pools or dispose the manager.
    std::vector<FinishCallback> waiting = std::move(it->second);
    _str2load.erase(it);
    const int generation = s_generation;
    for (FinishCallback& callback : waiting) {
        try {
            callback();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
        if (s_generation != generation) return false;
    }
    return true;
}

engine::GameObject* PoolManager::GetObjectFromPool(const std::string& name, bool autoActive, int autoCreate,
                                                   ObjectCallback onFinish) {
    const auto it = _str2Pool.find(name);
    if (it == _str2Pool.end()) {
        if (autoCreate >= 1) InitPool(name, autoCreate, PoolInflationType::INCREMENT, false);
        return nullptr;
    }
    const engine::Ref<engine::GameObject> go = it->second->Pop(autoActive);
    if (onFinish) onFinish(go.Get());
    return go.Get();
}

void PoolManager::GetObjectFromPoolAsync(const std::string& name, bool autoActive, int autoCreate,
                                         ObjectCallback onFinish) {
    if (IsPoolExist(name)) {
        GetObjectFromPool(name, autoActive, 0, std::move(onFinish));
        return;
    }
    if (autoCreate <= 0) return;
    FinishCallback take;
    // Without a receiver nothing is taken: an object nobody holds would stay counted as in use.
    if (onFinish) {
        take = [this, name, autoActive, autoCreate, onFinish = std::move(onFinish)] {
            GetObjectFromPoolAsync(name, autoActive, autoCreate, onFinish);
        };
    }
    InitPoolAsync(name, 0, std::move(take), PoolInflationType::INCREMENT);
}

bool PoolManager::IsPoolExist(const std::string& name) const { return _str2Pool.contains(name); }

bool PoolManager::Collect(engine::GameObject* go) {
    if (go == nullptr) throw std::invalid_argument(NullGameObjectText);
    const auto it = _str2Pool.find(go->Name());
    if (it == _str2Pool.end()) return false;
    Pool& pool = *it->second;
    return pool.Push(go) || pool.Holds(go);
}

bool PoolManager::Collect(engine::Transform* t) {
    if (t == nullptr) throw std::invalid_argument(NullTransformText);
    engine::GameObject* go = t->gameObject();
    const auto it = _str2Pool.find(go->Name());
    if (it == _str2Pool.end()) return false;
    Pool& pool = *it->second;
    // Only an object that the pool takes back is reset and detached; a refused one stays as it was.
    if (!pool.Accepts(go)) return pool.Holds(go);
    t->SetLocalScale(engine::Vector3::One());
    go->SetActive(false);
    t->SetParent(nullptr, false);
    return pool.Push(go);
}

void PoolManager::ClearPool(const std::string& name) {
    const auto it = _str2Pool.find(name);
    if (it == _str2Pool.end()) return;
    it->second->Clear();
    _str2Pool.erase(it);
    _str2dontDestory.erase(name);
    engine::Debug::Log(ClearedText + name);
}

void PoolManager::ClearPool() {
    for (auto& [name, pool] : _str2Pool)
        pool->Clear();
    _str2Pool.clear();
    _str2load.clear();
    _str2dontDestory.clear();
}

void PoolManager::Dispose() {
    ClearPool();
    engine::Object::Destroy(_root.Get());
    _root.Reset();
    ++s_generation;
    // Last: this object goes with the singleton.
    if (_instance.get() == this) _instance.reset();
}

const Pool* PoolManager::FindPool(const std::string& name) const {
    const auto it = _str2Pool.find(name);
    return it != _str2Pool.end() ? it->second.get() : nullptr;
}

// -----------------------------------------------------------------------------------------------------------
// [SECTION] script bindings
// -----------------------------------------------------------------------------------------------------------
// The manager is not an engine object, so it cannot travel as userdata: its operations are static functions
// of the `PoolManager` table, and `PoolManager.Instance` is a table whose methods forward to them, so that
// the scripts' `PoolManager.Instance:GetObjectFromPool(...)` works.

namespace {

constexpr const char* kInstanceKey = "ui.PoolManager.Instance"; // registry field of the forwarding table
constexpr int kReceiver = 1;                                    // stack index of the Instance table in a ':' call

using luabind::detail::Guarded;
template <class T> T Arg(lua_State* L, int index) { return luabind::Stack<T>::Check(L, index); }

// A prefab argument: nil and destroyed objects both read as null, so InitPool can name the pool in its error.
engine::GameObject* PrefabArg(lua_State* L, int index) {
    if (luabind::detail::ObjectBox* box = luabind::detail::ToBox(L, index); box != nullptr && !box->ref.Get()) {
        return nullptr;
    }
    return Arg<engine::GameObject*>(L, index);
}

PoolManager& Manager() { return PoolManager::Instance(); }

// InitPool(name, go, size, type, dontDestory) or InitPool(name, size, type, dontDestory).
int LuaInitPool(lua_State* L) {
    return Guarded(L, [L] {
        const std::string name = Arg<std::string>(L, 1);
        if (lua_type(L, 2) == LUA_TNUMBER) {
            return luabind::Push(
                L, Manager().InitPool(name, Arg<int>(L, 2), Arg<PoolInflationType>(L, 3), Arg<bool>(L, 4)));
        }
        return luabind::Push(L, Manager().InitPool(name, PrefabArg(L, 2), Arg<int>(L, 3), Arg<PoolInflationType>(L, 4),
                                                   Arg<bool>(L, 5)));
    });
}

// Collect(gameObject) or Collect(transform); nil is the game-object form.
int LuaCollect(lua_State* L) {
    return Guarded(L, [L] {
        if (auto* box = luabind::detail::ToBox(L, 1);
            box != nullptr && dynamic_cast<engine::Transform*>(box->ref.Get()) != nullptr) {
            return luabind::Push(L, Manager().Collect(Arg<engine::Transform*>(L, 1)));
        }
        return luabind::Push(L, Manager().Collect(Arg<engine::GameObject*>(L, 1)));
    });
}

// ClearPool(name) or ClearPool().
int LuaClearPool(lua_State* L) {
    return Guarded(L, [L] {
        if (lua_isnoneornil(L, 1)) {
            Manager().ClearPool();
        } else {
            Manager().ClearPool(Arg<std::string>(L, 1));
        }
        return 0;
    });
}

bool InitIncreamentPool(const std::string& name, int size) { return Manager().InitIncreamentPool(name, size); }
void InitPoolAsync(const std::string& name, int size, PoolManager::FinishCallback onFinish, PoolInflationType type) {
    Manager().InitPoolAsync(name, size, std::move(onFinish), type);
}
engine::GameObject* GetObjectFromPool(const std::string& name, bool autoActive, int autoCreate,
                                      PoolManager::ObjectCallback onFinish) {
    return Manager().GetObjectFromPool(name, autoActive, autoCreate, std::move(onFinish));
}
void GetObjectFromPoolAsync(const std::string& name, bool autoActive, int autoCreate,
                            PoolManager::ObjectCallback onFinish) {
    Manager().GetObjectFromPoolAsync(name, autoActive, autoCreate, std::move(onFinish));
}
bool IsPoolExist(const std::string& name) { return Manager().IsPoolExist(name); }
// Disposing a manager that was never made would only make one to end it.
void Dispose() {
    if (PoolManager::HasInstance()) PoolManager::Instance().Dispose();
}

// A method of the Instance table: drops the receiver and runs the static function in upvalue 1 in this same
// frame, so that its errors still name the calling script's line.
int ForwardWithoutReceiver(lua_State* L) {
    const lua_CFunction function = lua_tocfunction(L, lua_upvalueindex(1));
    lua_remove(L, kReceiver);
    return function(L);
}

// `PoolManager.Instance`: makes the manager when needed and gives the forwarding table.
int LuaInstance(lua_State* L) {
    return Guarded(L, [L] {
        Manager();
        lua_getfield(L, LUA_REGISTRYINDEX, kInstanceKey);
        return 1;
    });
}

struct Operation {
    const char* name;
    lua_CFunction function;
};

} // namespace

LUABIND_BINDINGS(BindPoolManager, luabind::kSystemBindingOrder) {
    luabind::DelegateRegistry::Register<engine::GameObject*>("Action<GameObject>");
    luabind::Class<PoolInflationType>(state, "PoolInflationType")
        .Constant("INCREMENT", static_cast<int>(PoolInflationType::INCREMENT))
        .Constant("DOUBLE", static_cast<int>(PoolInflationType::DOUBLE));

    const Operation operations[] = {
        {"InitIncreamentPool", &luabind::detail::CallFunction<&InitIncreamentPool>},
        {"InitPool", &LuaInitPool},
        {"InitPoolAsync", &luabind::detail::CallFunction<&InitPoolAsync>},
        {"GetObjectFromPool", &luabind::detail::CallFunction<&GetObjectFromPool>},
        {"GetObjectFromPoolAsync", &luabind::detail::CallFunction<&GetObjectFromPoolAsync>},
        {"IsPoolExist", &luabind::detail::CallFunction<&IsPoolExist>},
        {"Collect", &LuaCollect},
        {"ClearPool", &LuaClearPool},
        {"Dispose", &luabind::detail::CallFunction<&Dispose>},
    };
    luabind::Class<PoolManager> cls(state, "PoolManager");
    for (const Operation& op : operations)
        cls.RawFunction(op.name, op.function);

    lua_State* L = state.L();
    const int top = lua_gettop(L);
    lua_newtable(L); // the Instance table
    lua_newtable(L); // its metatable
    lua_newtable(L); // the forwarding methods
    for (const Operation& op : operations) {
        lua_pushcfunction(L, op.function);
        lua_pushcclosure(L, &ForwardWithoutReceiver, 1);
        lua_setfield(L, -2, op.name);
    }
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, "PoolManager");
    lua_setfield(L, -2, "__name");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kInstanceKey);
    lua_settop(L, top);

    luabind::detail::ClassInfo& info = luabind::detail::OpenClass(L, typeid(PoolManager), "PoolManager", nullptr);
    luabind::detail::AddToClass(L, info, luabind::detail::Slot::StaticGetter, "Instance", &LuaInstance);
}
