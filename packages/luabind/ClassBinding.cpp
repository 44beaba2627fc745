/*
 * Builds the Lua side of a bound class: lookup tables for its members, a metatable for its
 * instances and a global class table. OpenClass creates these once per native type and records
 * them in the StateCore; AddToClass and SetClassField then fill them through registry references.
 * Instance members are inherited by chaining each table to the base's, static ones by handing the
 * base's class table to the staticIndex factory. That is why a base has to be bound first.
 */
#include "packages/luabind/ClassBinding.h"

#include <stdexcept>

namespace luabind::detail {
namespace {

int BoxGc(lua_State* L) {
    if (ObjectBox* box = ToBox(L, 1)) {
        // Lua owns the userdata's memory, so the box is destroyed in place and not deleted.
        box->~ObjectBox();
        box->magic = 0;
    }
    return 0;
}

int BoxToString(lua_State* L) {
    ObjectBox* box = ToBox(L, 1);
    if (box == nullptr) return 0;
    // A script can hold the userdata longer than the engine object lives, so a null here is a
    // normal case and still yields a readable text.
    engine::Object* object = box->ref.Get();
    if (object == nullptr) {
        lua_pushfstring(L, "%s (destroyed)", box->cls->name.c_str());
    } else {
        lua_pushfstring(L, "%s (%s)", object->Name().c_str(), box->cls->name.c_str());
    }
    return 1;
}

// A new table whose look-ups fall back to the table `baseRef` refers to; returns its registry reference.
int NewInheritingTable(lua_State* L, int baseRef) {
    lua_newtable(L);
    // The base table is linked, not copied, so entries added to the base later are found through
    // the subclass too.
    if (baseRef != LUA_NOREF) {
        lua_newtable(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, baseRef);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
    }
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Calls internals[factory] with the tables of `refs` (and the class name when `withName`), leaving the
// metamethod it returns on the stack.
void MakeMetamethod(lua_State* L, int internals, const char* factory, std::initializer_list<int> refs,
                    const std::string* name) {
    lua_getfield(L, internals, factory);
    int nargs = 0;
    for (int ref : refs) {
        // A nil holds the place of an absent table so that later arguments keep their positions:
        // without a base, staticIndex receives its getters and then nil.
        if (ref == LUA_NOREF) {
            lua_pushnil(L);
        } else {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        }
        ++nargs;
    }
    if (name != nullptr) {
        lua_pushlstring(L, name->data(), name->size());
        ++nargs;
    }
    lua_call(L, nargs, 1);
}

// Static functions go straight into the class table, while static properties have tables of their
// own. Lua consults __index and __newindex only for keys absent from the table, so a property
// stored in it would bypass its getter and setter.
int SlotRef(const ClassInfo& info, Slot slot) {
    switch (slot) {
    case Slot::Method:
        return info.methodsRef;
    case Slot::Getter:
        return info.gettersRef;
    case Slot::Setter:
        return info.settersRef;
    case Slot::Static:
        return info.tableRef;
    case Slot::StaticGetter:
        return info.staticGettersRef;
    case Slot::StaticSetter:
        return info.staticSettersRef;
    }
    return LUA_NOREF;
}

} // namespace

ClassInfo& OpenClass(lua_State* L, std::type_index type, const std::string& name, const std::type_index* base) {
    StateCore* core = L != nullptr ? Core(L) : nullptr;
    if (core == nullptr || core->disposed) throw std::logic_error("cannot bind " + name + ": the Lua state is closed");
    // Reopening is decided by type alone: the first binding is returned, and the name and base
    // passed this time are ignored.
    if (auto it = core->classes.find(type); it != core->classes.end()) return *it->second;
    const ClassInfo* baseInfo = nullptr;
    if (base != nullptr) {
        baseInfo = ClassOf(*core, *base);
        if (baseInfo == nullptr) throw std::logic_error("the base class of " + name + " must be bound before it");
    }
    const int top = lua_gettop(L);
    auto info = std::make_unique<ClassInfo>(type);
    info->name = name;
    info->base = baseInfo;
    info->methodsRef = NewInheritingTable(L, baseInfo ? baseInfo->methodsRef : LUA_NOREF);
    info->gettersRef = NewInheritingTable(L, baseInfo ? baseInfo->gettersRef : LUA_NOREF);
    info->settersRef = NewInheritingTable(L, baseInfo ? baseInfo->settersRef : LUA_NOREF);
    // These have no base link because staticIndex is given the base's class table below.
    info->staticGettersRef = NewInheritingTable(L, LUA_NOREF);
    info->staticSettersRef = NewInheritingTable(L, LUA_NOREF);

    lua_rawgeti(L, LUA_REGISTRYINDEX, core->internalsRef);
    const int internals = lua_gettop(L);

    lua_newtable(L); // instance metatable
    MakeMetamethod(L, internals, "instanceIndex", {info->methodsRef, info->gettersRef}, nullptr);
    lua_setfield(L, -2, "__index");
    MakeMetamethod(L, internals, "instanceNewIndex", {info->settersRef, info->gettersRef}, &info->name);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, &BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, &BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushlstring(L, name.data(), name.size());
    lua_setfield(L, -2, "__name");
    info->metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_newtable(L); // the class table
    lua_newtable(L); // its metatable
    MakeMetamethod(L, internals, "staticIndex", {info->staticGettersRef, baseInfo ? baseInfo->tableRef : LUA_NOREF},
                   nullptr);
    lua_setfield(L, -2, "__index");
    MakeMetamethod(L, internals, "staticNewIndex", {info->staticSettersRef, info->staticGettersRef}, &info->name);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    // Both lua_setglobal and luaL_ref pop what they store, so the table is duplicated to serve
    // both.
    lua_pushvalue(L, -1);
    lua_setglobal(L, name.c_str());
    info->tableRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);

    ClassInfo& result = *info;
    // Moving the unique_ptr leaves the ClassInfo at its address, so this plain pointer, the
    // returned reference and the base pointers of subclasses stay valid.
    core->classesByName[name] = info.get();
    core->classes.emplace(type, std::move(info));
    return result;
}

void AddToClass(lua_State* L, ClassInfo& info, Slot slot, const char* key, lua_CFunction function) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, SlotRef(info, slot));
    lua_pushstring(L, key);
    lua_pushcfunction(L, function);
    // A raw write is needed for the Static slot, since an ordinary one would trigger the class
    // table's own __newindex.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Expects the value on top of the stack and consumes it.
void SetClassField(lua_State* L, ClassInfo& info, const char* key) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, info.tableRef);
    // The two inserts turn value, table into table, value and then table, key, value, the order
    // lua_rawset needs.
    lua_insert(L, -2);
    lua_pushstring(L, key);
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

} // namespace luabind::detail
