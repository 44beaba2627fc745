#pragma once
// Conversions between C++ values and the Lua stack, used by every binding.
//
//   bool                      <-> boolean (any Lua value reads as its truth)
//   integers, floats, enums   <-> number
//   std::string, string_view  <-> string (byte-exact; numbers read as their text)
//   std::vector<uint8_t>      <-> string (byte arrays travel as Lua strings)
//   std::optional<T>          <-> nil or T
//   T* (T an engine::Object)  <-> userdata holding an engine::Ref<T>; nil for null or destroyed objects
//   engine::Ref<T>            <-> the same userdata
//
// Check functions throw luabind::ArgumentError; the bound C functions turn it into a Lua error.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <lua.hpp>

#include "engine/core/Object.h"
#include "packages/luabind/detail/StateCore.h"

namespace luabind {

// A value on the Lua stack was not what a binding expected.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

inline constexpr uint32_t kObjectBoxMagic = 0x4C424F58; // marks the layer's own object userdata

// The userdata of an engine object.
struct ObjectBox {
    uint32_t magic = kObjectBoxMagic;
    engine::Ref<engine::Object> ref;
    const ClassInfo* cls = nullptr; // the bound class it was pushed as
};

// The box at `index`; null when the value is not one of the layer's object userdata.
ObjectBox* ToBox(lua_State* L, int index);
// Pushes an engine object (nil for null or destroyed); the same object gives the same userdata while it lives.
// Throws std::runtime_error when no bound class covers the object's type.
void PushObject(lua_State* L, engine::Object* object);
// The live object at `index`; null for nil when `allowNil`. Throws "<Class> has been destroyed" for a dead one.
engine::Object* CheckObject(lua_State* L, int index, bool allowNil);
// Lua's name of the value's type ("number", "GameObject").
std::string TypeNameAt(lua_State* L, int index);
// Throws "bad argument #<index> (<expected> expected, got <actual>)".
[[noreturn]] void ThrowArgumentError(lua_State* L, int index, std::string_view expected);
// The bound name of a class, or the engine type name when it is not bound in this state.
std::string BoundName(lua_State* L, std::type_index type, const std::string& fallback);

} // namespace detail

template <class T, class Enable = void> struct Stack;

template <> struct Stack<bool> {
    static int Push(lua_State* L, bool value) {
        lua_pushboolean(L, value ? 1 : 0);
        return 1;
    }
    static bool Check(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
};

template <class T>
struct Stack<T, std::enable_if_t<(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static int Push(lua_State* L, T value) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
        return 1;
    }
    static T Check(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TNUMBER) detail::ThrowArgumentError(L, index, "number");
        const lua_Number n = lua_tonumber(L, index);
        if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(static_cast<std::underlying_type_t<T>>(n));
        } else {
            return static_cast<T>(n);
        }
    }
};

template <> struct Stack<std::string_view> {
    static int Push(lua_State* L, std::string_view value) {
        lua_pushlstring(L, value.data(), value.size());
        return 1;
    }
    // The view lives as long as the Lua value at `index` (the call's arguments: the whole call).
    static std::string_view Check(lua_State* L, int index) {
        const int type = lua_type(L, index);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) detail::ThrowArgumentError(L, index, "string");
        size_t size = 0;
        const char* data = lua_tolstring(L, index, &size);
        return {data, size};
    }
};

template <> struct Stack<std::string> {
    static int Push(lua_State* L, const std::string& value) { return Stack<std::string_view>::Push(L, value); }
    static std::string Check(lua_State* L, int index) { return std::string(Stack<std::string_view>::Check(L, index)); }
};

template <> struct Stack<const char*> {
    static int Push(lua_State* L, const char* value) {
        if (value == nullptr) {
            lua_pushnil(L);
        } else {
            lua_pushstring(L, value);
        }
        return 1;
    }
};

template <size_t N> struct Stack<char[N]> {
    static int Push(lua_State* L, const char (&value)[N]) { return Stack<const char*>::Push(L, value); }
};

template <> struct Stack<std::vector<uint8_t>> {
    static int Push(lua_State* L, const std::vector<uint8_t>& bytes) {
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return 1;
    }
    static std::vector<uint8_t> Check(lua_State* L, int index) {
        const std::string_view text = Stack<std::string_view>::Check(L, index);
        return {text.begin(), text.end()};
    }
};

template <> struct Stack<std::nullptr_t> {
    static int Push(lua_State* L, std::nullptr_t) {
        lua_pushnil(L);
        return 1;
    }
};

template <class T> struct Stack<std::optional<T>> {
    static int Push(lua_State* L, const std::optional<T>& value) {
        if (!value) {
            lua_pushnil(L);
            return 1;
        }
        return Stack<T>::Push(L, *value);
    }
    static std::optional<T> Check(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) return std::nullopt;
        return Stack<T>::Check(L, index);
    }
};

template <class T> struct Stack<T*, std::enable_if_t<std::is_base_of_v<engine::Object, std::remove_cv_t<T>>>> {
    using Plain = std::remove_cv_t<T>;
    static int Push(lua_State* L, T* object) {
        detail::PushObject(L, const_cast<Plain*>(object));
        return 1;
    }
    // Null for nil; throws for another type or a destroyed object.
    static T* Check(lua_State* L, int index) { return Cast(L, index, true); }
    // As Check, but nil is refused too (the receiver of a method call).
    static T* CheckSelf(lua_State* L, int index) { return Cast(L, index, false); }

private:
    static T* Cast(lua_State* L, int index, bool allowNil) {
        // Fast path: a userdata pushed as exactly this class holds a T (its nearest bound class is T).
        if (detail::ObjectBox* box = detail::ToBox(L, index); box != nullptr && box->cls->type == typeid(Plain)) {
            if (engine::Object* object = box->ref.Get()) return static_cast<T*>(object);
        }
        engine::Object* object = detail::CheckObject(L, index, allowNil);
        if (object == nullptr) return nullptr;
        if (auto* typed = dynamic_cast<T*>(object)) return typed;
        detail::ThrowArgumentError(L, index, detail::BoundName(L, typeid(Plain), engine::TypeOf<Plain>().Name()));
    }
};

template <class T> struct Stack<engine::Ref<T>> {
    static int Push(lua_State* L, const engine::Ref<T>& ref) { return Stack<T*>::Push(L, ref.Get()); }
    static engine::Ref<T> Check(lua_State* L, int index) { return engine::Ref<T>(Stack<T*>::Check(L, index)); }
};

// Pushes any supported value; returns the number of values pushed.
template <class T> int Push(lua_State* L, const T& value) { return Stack<std::remove_cvref_t<T>>::Push(L, value); }
inline int Push(lua_State* L, const char* value) { return Stack<const char*>::Push(L, value); }

} // namespace luabind
