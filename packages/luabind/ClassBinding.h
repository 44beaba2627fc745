#pragma once
// Registration of native classes. A bound class is a global table named after it: static functions and
// static properties are its fields ('.'), instance methods are called with ':' and instance properties
// read and write as fields. Instances are engine objects travelling as userdata (see Stack.h).
//
//   luabind::Class<engine::GameObject, engine::Object>(state, "GameObject")
//       .Function<&engine::GameObject::Find>("Find")
//       .Method<&engine::GameObject::SetActive>("SetActive")
//       .Property<&engine::GameObject::activeSelf>("activeSelf");

#include <string>
#include <type_traits>
#include <typeindex>

#include <lua.hpp>

#include "packages/luabind/Delegate.h"
#include "packages/luabind/LuaState.h"
#include "packages/luabind/detail/Invoke.h"

namespace luabind {

namespace detail {

// Creates the class's tables and its global (or returns the existing binding of `type`). Throws
// std::logic_error when `base` is given but not bound yet.
ClassInfo& OpenClass(lua_State* L, std::type_index type, const std::string& name, const std::type_index* base);
enum class Slot { Method, Getter, Setter, Static, StaticGetter, StaticSetter };
// Stores `function` under `key` in one of the class's tables; a method also reaches bound subclasses.
void AddToClass(lua_State* L, ClassInfo& info, Slot slot, const char* key, lua_CFunction function);
// Sets a plain field of the class table (constants).
void SetClassField(lua_State* L, ClassInfo& info, const char* key);

} // namespace detail

template <class T, class Base = void> class Class {
public:
    // Binds T under the global `name` in `state` (reopens it when bound already). Base, when given, must be
    // bound before; T's instances then answer Base's methods and properties, and its table Base's statics.
    Class(LuaState& state, const std::string& name) : m_L(state.L()) {
        if constexpr (std::is_void_v<Base>) {
            m_info = &detail::OpenClass(m_L, typeid(T), name, nullptr);
        } else {
            static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
            const std::type_index base = typeid(Base);
            m_info = &detail::OpenClass(m_L, typeid(T), name, &base);
        }
    }

    // A static function `Class.key(...)`: every parameter comes from Lua.
    template <auto F> Class& Function(const char* key) {
        detail::AddToClass(m_L, *m_info, detail::Slot::Static, key, &detail::CallFunction<F>);
        return *this;
    }
    // A static function written against the Lua C API itself.
    Class& RawFunction(const char* key, lua_CFunction function) {
        detail::AddToClass(m_L, *m_info, detail::Slot::Static, key, function);
        return *this;
    }
    // An instance method `obj:key(...)`: a member function of T (or a base), or a free function taking T*
    // first. A nil or destroyed receiver is a Lua error.
    template <auto F> Class& Method(const char* key) {
        detail::AddToClass(m_L, *m_info, detail::Slot::Method, key, &detail::CallMethod<F>);
        return *this;
    }
    // An instance method written against the Lua C API (receiver at index 1).
    Class& RawMethod(const char* key, lua_CFunction function) {
        detail::AddToClass(m_L, *m_info, detail::Slot::Method, key, function);
        return *this;
    }
    // An instance property `obj.key`: Get reads it (T* -> value); Set, when given, writes it (T*, value).
    template <auto Get, auto Set = nullptr> Class& Property(const char* key) {
        detail::AddToClass(m_L, *m_info, detail::Slot::Getter, key, &detail::CallMethod<Get>);
        if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>) {
            detail::AddToClass(m_L, *m_info, detail::Slot::Setter, key, &detail::CallMethod<Set>);
        }
        return *this;
    }
    // A static property `Class.key`: Get () -> value; Set, when given, (value).
    template <auto Get, auto Set = nullptr> Class& StaticProperty(const char* key) {
        detail::AddToClass(m_L, *m_info, detail::Slot::StaticGetter, key, &detail::CallFunction<Get>);
        if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>) {
            detail::AddToClass(m_L, *m_info, detail::Slot::StaticSetter, key, &detail::CallFunction<Set>);
        }
        return *this;
    }
    // A constant field `Class.key`.
    template <class V> Class& Constant(const char* key, const V& value) {
        luabind::Push(m_L, value);
        detail::SetClassField(m_L, *m_info, key);
        return *this;
    }

private:
    lua_State* m_L;
    detail::ClassInfo* m_info;
};

} // namespace luabind
