#pragma once
// Members by name. C++ has no run-time reflection, so a class registers the fields, properties and methods it
// wants reachable by name in a member table keyed by its engine::Type; lookups search the type, then its base
// types. Values travel as std::any holding exactly the member's type. Beyond the two exceptions below, an instance
// member given an object of another type raises std::invalid_argument, writing a read-only (or reading a
// write-only) property raises std::logic_error, and a member's own failure reaches the caller unchanged.

#include <any>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Type.h"

namespace VovavAzurav::Utility::Reflection {

// The object, or the named member of a type, is missing ("Obj is invalid !", "Type : T can not find field: f !").
class MissingMemberException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A required argument (type, base type or member name) is absent or empty ("Type is invalid !").
class ArgumentNullException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a member of `obj`; `obj` is null for a static member.
using Getter = std::function<std::any(engine::Reflected* obj)>;
// Writes a member of `obj` (null for a static member); raises std::bad_any_cast on a value of another type.
using Setter = std::function<void(engine::Reflected* obj, const std::any& value)>;
// Calls a method on `obj` (null for a static method) and returns its result (empty for none).
using Invoker = std::function<std::any(engine::Reflected* obj, const std::vector<std::any>& parameters)>;

// A registered field.
struct FieldInfo {
    std::string name;
    std::type_index type; // the field's value type
    bool isStatic = false;
    Getter get;
    Setter set;
};

// A registered property; a missing getter or setter makes it write-only or read-only.
struct PropertyInfo {
    std::string name;
    std::type_index type; // the property's value type
    bool isStatic = false;
    Getter get;
    Setter set;
};

// A registered method; one per name and type.
struct MethodInfo {
    std::string name;
    bool isStatic = false;
    Invoker invoke;
};

// Registration: adds the member to `type`'s table, replacing one of the same name and kind.
void AddField(const engine::Type& type, FieldInfo field);
void AddProperty(const engine::Type& type, PropertyInfo property);
void AddMethod(const engine::Type& type, MethodInfo method);

// Registers the instance field `member` of the registered class C under `name`.
template <class C, class V> void AddField(std::string name, V C::*member) {
    AddField(C::StaticType(),
             FieldInfo{std::move(name), typeid(V), false,
                       [member](engine::Reflected* obj) -> std::any { return dynamic_cast<C&>(*obj).*member; },
                       [member](engine::Reflected* obj, const std::any& value) {
                           dynamic_cast<C&>(*obj).*member = std::any_cast<const V&>(value);
                       }});
}

// Registers the static variable `variable` as a static field of `type` under `name`.
template <class V> void AddStaticField(const engine::Type& type, std::string name, V* variable) {
    AddField(type, FieldInfo{std::move(name), typeid(V), true,
                             [variable](engine::Reflected*) -> std::any { return *variable; },
                             [variable](engine::Reflected*, const std::any& value) {
                                 *variable = std::any_cast<const V&>(value);
                             }});
}

// Invokes the method `methodName` of the base type of `obj`'s type on `obj` (the object's own type is not
// searched) and returns its result.
std::any InvokeMethod(engine::Reflected* obj, std::string_view methodName, const std::vector<std::any>& parameters);
// Invokes the method `methodName` of `type` on `obj` and returns its result; `obj` must be present.
std::any InvokeMethod(const engine::Type* type, engine::Reflected* obj, std::string_view methodName,
                      const std::vector<std::any>& parameters);

// Sets the property of `obj`'s type.
void SetPropertyValue(engine::Reflected* obj, std::string_view propertyName, const std::any& newValue);
// Sets the property of `type` on `obj`; `obj` must be present.
void SetPropertyValue(const engine::Type* type, engine::Reflected* obj, std::string_view propertyName,
                      const std::any& value);

// Sets the field of `type` on `obj`; `obj` may be null for a static field.
void SetFieldValue(const engine::Type* type, engine::Reflected* obj, std::string_view fieldName, const std::any& value);
// Sets the field of `obj`'s type.
void SetFieldValue(engine::Reflected* obj, std::string_view fieldName, const std::any& value);

// The value of the property of `obj`'s type.
std::any GetPropertyValue(engine::Reflected* obj, std::string_view propertyName);
// The value of a static property of `type` (instance properties are not found).
std::any GetNonInstancePropertyValue(const engine::Type* type, std::string_view propertyName);
// A copy of the description of the property of `type`.
PropertyInfo GetProperty(const engine::Type* type, std::string_view propertyName);
// The value of the field of `obj`'s type.
std::any GetFieldValue(engine::Reflected* obj, std::string_view fieldName);

// Names of all fields / properties of `type` and its bases: the type's own in registration order first; a name
// hidden by a derived member appears once.
std::vector<std::string> GetTypeAllFields(const engine::Type* type);
std::vector<std::string> GetTypeAllProperties(const engine::Type* type);
template <class T> std::vector<std::string> GetTypeAllFields() { return GetTypeAllFields(&engine::TypeOf<T>()); }
template <class T> std::vector<std::string> GetTypeAllProperties() {
    return GetTypeAllProperties(&engine::TypeOf<T>());
}

// Field / property name to value type, for `type` and its bases (a derived member wins).
std::map<std::string, std::type_index> GetTypeFieldsNameAndTypeMapping(const engine::Type* type);
std::map<std::string, std::type_index> GetTypePropertyNameAndTypeMapping(const engine::Type* type);

} // namespace VovavAzurav::Utility::Reflection
