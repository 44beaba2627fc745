/*
 * Carries engine objects into and out of Lua as userdata, and words the errors for values that do
 * not fit. PushObject reuses the userdata cached under the instance id or builds a new ObjectBox,
 * while CheckObject returns the object only as long as the box's reference is live. Misfits leave
 * as C++ exceptions, not as Lua errors.
 */
#include "packages/luabind/Stack.h"

#include <new>

namespace luabind::detail {

ObjectBox* ToBox(lua_State* L, int index) {
    // The size is tested before the magic is read, so a smaller foreign userdata is not read past
    // its end.
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(ObjectBox)) return nullptr;
    auto* box = static_cast<ObjectBox*>(lua_touserdata(L, index));
    return box->magic == kObjectBoxMagic ? box : nullptr;
}

void PushObject(lua_State* L, engine::Object* object) {
    if (object == nullptr || object->IsDestroyed()) {
        lua_pushnil(L);
        return;
    }
    StateCore* core = Core(L);
    const ClassInfo* cls = core != nullptr ? ClassFor(*core, *object) : nullptr;
    // Thrown before anything is pushed, so the caller's stack is unchanged.
    if (cls == nullptr) throw std::runtime_error("no Lua binding covers type '" + object->GetType().FullName() + "'");
    const int id = object->GetInstanceID();
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->objectCacheRef);
    lua_rawgeti(L, -1, id);
    // A matching id is not enough: the box must still refer to this very object, otherwise a new
    // box replaces the entry.
    if (ObjectBox* box = ToBox(L, -1); box != nullptr && box->ref.Get() == object) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* memory = lua_newuserdata(L, sizeof(ObjectBox));
    auto* box = new (memory) ObjectBox();
    box->ref.Reset(object);
    box->cls = cls;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    // The stack holds the cache, the userdata and its copy, so -3 is the cache. Storing pops the
    // copy, and the remove leaves just the userdata.
    lua_rawseti(L, -3, id);
    lua_remove(L, -2);
}

engine::Object* CheckObject(lua_State* L, int index, bool allowNil) {
    if (lua_isnoneornil(L, index)) {
        if (allowNil) return nullptr;
        ThrowArgumentError(L, index, "object");
    }
    ObjectBox* box = ToBox(L, index);
    if (box == nullptr) ThrowArgumentError(L, index, "object");
    engine::Object* object = box->ref.Get();
    // The box keeps its class after the object is gone, so the message can still name it.
    if (object == nullptr) throw ArgumentError(box->cls->name + " has been destroyed");
    return object;
}

std::string TypeNameAt(lua_State* L, int index) {
    if (ObjectBox* box = ToBox(L, index)) return box->cls->name;
    return luaL_typename(L, index);
}

void ThrowArgumentError(lua_State* L, int index, std::string_view expected) {
    throw ArgumentError("bad argument #" + std::to_string(index) + " (" + std::string(expected) + " expected, got " +
                        TypeNameAt(L, index) + ")");
}

std::string BoundName(lua_State* L, std::type_index type, const std::string& fallback) {
    const StateCore* core = Core(L);
    const ClassInfo* cls = core != nullptr ? ClassOf(*core, type) : nullptr;
    return cls != nullptr ? cls->name : fallback;
}

} // namespace luabind::detail
