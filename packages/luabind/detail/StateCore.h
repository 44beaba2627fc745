#pragma once
// What a Lua state and everything that refers into it share: the raw state (null once disposed), the
// registry references the layer keeps and the class bindings. Internal to the binding layer.

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

namespace engine {
class Object;
}

namespace luabind {
class LuaState;
}

namespace luabind::detail {

// One bound class in one state.
struct ClassInfo {
    explicit ClassInfo(std::type_index t) : type(t) {}
    std::type_index type;            // the bound C++ class
    std::string name;                // the global table's name ("GameObject")
    const ClassInfo* base = nullptr; // bound base class; null for a root
    int metatableRef = LUA_NOREF;    // registry reference of the instances' metatable
    int methodsRef = LUA_NOREF;      // instance methods (inherits the base's through its metatable)
    int gettersRef = LUA_NOREF;      // instance property getters (likewise)
    int settersRef = LUA_NOREF;      // instance property setters (likewise)
    int tableRef = LUA_NOREF;        // the global class table
    int staticGettersRef = LUA_NOREF;
    int staticSettersRef = LUA_NOREF;
};

struct StateCore : std::enable_shared_from_this<StateCore> {
    lua_State* L = nullptr;         // the main thread; null once the state is closed
    bool disposed = false;          // no new calls; the state closes when the last running call returns
    int callDepth = 0;              // protected calls from C++ now running on this state
    LuaState* owner = nullptr;      // null once the owning object is gone
    int tracebackRef = LUA_NOREF;   // the error handler of every protected call
    int objectCacheRef = LUA_NOREF; // weak table: instance id -> userdata of a live engine object
    int internalsRef = LUA_NOREF;   // the table of helpers that the support script returns
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> classes;
    std::unordered_map<std::string, ClassInfo*> classesByName;
    bool disposing = false;
};

// Closes the raw state (runs pending finalizers) and marks the core closed.
void CloseState(StateCore& core);

// A call from C++ into the state: restores the stack top on every exit and closes a state that was
// disposed during the call once the outermost call has returned.
class CallScope {
public:
    explicit CallScope(StateCore& core) : m_core(core), m_top(lua_gettop(core.L)) { ++core.callDepth; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    ~CallScope() {
        lua_settop(m_core.L, m_top);
        if (--m_core.callDepth == 0 && m_core.disposed) CloseState(m_core);
    }
    int top() const { return m_top; } // the stack top before the call

private:
    StateCore& m_core;
    int m_top;
};

// Runs the function below `nargs` arguments on the stack with the traceback handler at `handlerIndex`;
// throws LuaException with the error text and the traceback when it fails.
void ProtectedCall(lua_State* L, int nargs, int nresults, int handlerIndex);

// The core of the state that `L` (the main thread or a coroutine) belongs to; null when the state was not
// made by the binding layer.
StateCore* Core(lua_State* L);
// The shared handle of that core, for objects that outlive a call (function references, delegates).
std::shared_ptr<StateCore> SharedCore(lua_State* L);

// The bound class for an engine object: its own class or the nearest bound base; null when none is bound.
const ClassInfo* ClassFor(const StateCore& core, const engine::Object& object);
// The bound class of a C++ type; null when it is not bound.
const ClassInfo* ClassOf(const StateCore& core, std::type_index type);

} // namespace luabind::detail
