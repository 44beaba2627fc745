/*
 * Exposes the engine's object, component, logging, time and application classes to Lua as global
 * tables. BindEngine runs BindObjects and then BindStatics, each declaring its classes through the
 * Class builder. Most entries point straight at engine members; the helpers adapt calls that need
 * a default, a plain receiver-and-value shape or direct access to the Lua stack.
 */
#include "packages/luabind/EngineBindings.h"

#include <optional>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "packages/luabind/ClassBinding.h"

namespace luabind {
namespace {

// Sections: [helpers] adapters of engine calls, [bind] the class tables.

// [helpers]
void SetParent(engine::Transform* self, engine::Transform* parent, std::optional<bool> worldPositionStays) {
    // Without a flag from the script the child keeps its world position.
    self->SetParent(parent, worldPositionStays.value_or(true));
}
// A property setter receives just the object and the new value, so this form has no room for the
// worldPositionStays flag; scripts that need it call the SetParent method.
void SetParentProperty(engine::Transform* self, engine::Transform* parent) { self->SetParent(parent); }
void SetName(engine::Object* self, std::string name) { self->SetName(std::move(name)); }

// Debug.Log and friends take any value and log its tostring text, as scripts expect of a logger.
template <void (*Write)(std::string_view)> int LogValue(lua_State* L) {
    return detail::Guarded(L, [L] {
        // Going through the global tostring honours __tostring, so an object named Hero that is
        // boxed as GameObject logs as "Hero (GameObject)". A script that replaces the global
        // changes the log text too.
        lua_getglobal(L, "tostring");
        // Only the first argument is logged.
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        size_t size = 0;
        // Asking for the length keeps embedded zero bytes. The result is null if a replaced
        // tostring returned neither a string nor a number, and "nil" is logged then. The text
        // belongs to Lua and is read while its value is still on the stack.
        const char* text = lua_tolstring(L, -1, &size);
        Write(text != nullptr ? std::string_view(text, size) : std::string_view("nil"));
        return 0;
    });
}

// [bind]
void BindObjects(LuaState& state) {
    // The classes below build on this one, so it has to come first; OpenClass throws when a named
    // base is not bound yet. They inherit its members, statics included, so GameObject.Destroy
    // finds Object's function.
    Class<engine::Object>(state, "Object")
        .Property<&engine::Object::Name, &SetName>("name")
        .Method<&engine::Object::GetInstanceID>("GetInstanceID")
        .Function<&engine::Object::Destroy>("Destroy");
    // Find is static and called with a dot, unlike Transform's Find, which is a method called with
    // a colon. The properties have no setters, so scripts change the active state through
    // SetActive.
    Class<engine::GameObject, engine::Object>(state, "GameObject")
        .Function<&engine::GameObject::Find>("Find")
        .Method<&engine::GameObject::SetActive>("SetActive")
        .Property<&engine::GameObject::activeSelf>("activeSelf")
        .Property<&engine::GameObject::activeInHierarchy>("activeInHierarchy")
        .Property<&engine::GameObject::transform>("transform");
    Class<engine::Component, engine::Object>(state, "Component")
        .Property<&engine::Component::gameObject>("gameObject")
        .Property<&engine::Component::transform>("transform");
    // Naming Component as the base lets a Transform answer gameObject and transform as well as
    // Object's members.
    Class<engine::Transform, engine::Component>(state, "Transform")
        .Method<&engine::Transform::Find>("Find")
        .Method<&SetParent>("SetParent")
        .Method<&engine::Transform::GetChild>("GetChild")
        .Property<&engine::Transform::parent, &SetParentProperty>("parent")
        .Property<&engine::Transform::childCount>("childCount");
}

void BindStatics(LuaState& state) {
    // Raw functions are used because Function would convert the argument to one fixed parameter
    // type, whereas these accept any Lua value.
    Class<engine::Debug>(state, "Debug")
        .RawFunction("Log", &LogValue<&engine::Debug::Log>)
        .RawFunction("LogWarning", &LogValue<&engine::Debug::LogWarning>)
        .RawFunction("LogError", &LogValue<&engine::Debug::LogError>);
    // These are getters, so each read asks the engine for the value at that moment. Only timeScale
    // is given a setter.
    Class<engine::Time>(state, "Time")
        .StaticProperty<&engine::Time::deltaTime>("deltaTime")
        .StaticProperty<&engine::Time::unscaledDeltaTime>("unscaledDeltaTime")
        .StaticProperty<&engine::Time::fixedDeltaTime>("fixedDeltaTime")
        .StaticProperty<&engine::Time::time>("time")
        .StaticProperty<&engine::Time::unscaledTime>("unscaledTime")
        .StaticProperty<&engine::Time::realtimeSinceStartup>("realtimeSinceStartup")
        .StaticProperty<&engine::Time::frameCount>("frameCount")
        .StaticProperty<&engine::Time::timeScale, &engine::Time::SetTimeScale>("timeScale");
    Class<engine::Application>(state, "Application")
        .StaticProperty<&engine::Application::platform>("platform")
        .StaticProperty<&engine::Application::isEditor>("isEditor")
        .StaticProperty<&engine::Application::version>("version")
        .Function<&engine::Application::Quit>("Quit");
    // The constants are pushed once, at bind time, and stored as plain fields, unlike the
    // getter-backed properties above.
    Class<engine::RuntimePlatform>(state, "RuntimePlatform")
        .Constant("LinuxPlayer", engine::RuntimePlatform::LinuxPlayer)
        .Constant("WindowsEditor", engine::RuntimePlatform::WindowsEditor)
        .Constant("LinuxEditor", engine::RuntimePlatform::LinuxEditor)
        .Constant("Android", engine::RuntimePlatform::Android)
        .Constant("IPhonePlayer", engine::RuntimePlatform::IPhonePlayer)
        .Constant("WebGLPlayer", engine::RuntimePlatform::WebGLPlayer);
}

} // namespace

void BindEngine(LuaState& state) {
    BindObjects(state);
    BindStatics(state);
}

} // namespace luabind
