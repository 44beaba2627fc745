/*
 * Keeps a table of members registered per engine type, and reads, writes, calls or lists them by
 * name at run time. AddField, AddProperty and AddMethod fill the table. The other public calls
 * check their arguments first; a lookup by name then walks from a starting type up its base types,
 * and TargetOf checks the object before the member's accessor runs. Members have to be registered
 * before they are used, since a lookup that finds none raises MissingMemberException.
 */
#include "framework/utility/UtilityReflection.h"

#include <algorithm>
#include <unordered_map>

#include "framework/utility/UtilityText.h"

namespace VovavAzurav::Utility::Reflection {
namespace {

// The three kinds are kept apart, so a field and a property of one type may share a name. Within a
// kind AddOrReplace keeps names unique, which means that overloads of a method can not coexist.
struct TypeMembers {
    std::vector<FieldInfo> fields;
    std::vector<PropertyInfo> properties;
    std::vector<MethodInfo> methods;
};

// Main thread only, like the rest of the utility library.
std::unordered_map<const engine::Type*, TypeMembers>& MemberTable() {
    static std::unordered_map<const engine::Type*, TypeMembers> table;
    return table;
}

template <class Info> void AddOrReplace(std::vector<Info>& members, Info info) {
    auto same = std::find_if(members.begin(), members.end(), [&](const Info& m) { return m.name == info.name; });
    // A replaced member keeps its place, so registering a name again does not change the order in
    // which AllMembers lists it.
    if (same != members.end()) {
        *same = std::move(info);
    } else {
        members.push_back(std::move(info));
    }
}

// The member of `type` or of its nearest base that has one; null when none has.
template <class Info>
const Info* FindMember(const engine::Type& type, std::string_view name, std::vector<Info> TypeMembers::*kind) {
    const auto& table = MemberTable();
    for (const engine::Type* t = &type; t != nullptr; t = t->BaseType()) {
        auto entry = table.find(t);
        // A type without registered members is skipped, not treated as the end of the chain,
        // because its bases may still have entries.
        if (entry == table.end()) continue;
        const std::vector<Info>& members = entry->second.*kind;
        auto hit = std::find_if(members.begin(), members.end(), [&](const Info& m) { return m.name == name; });
        // The pointer reaches into the type's vector, so it must not be kept across a later
        // registration of the same kind on that type: growth can move the elements.
        if (hit != members.end()) return &*hit;
    }
    return nullptr;
}

template <class Info>
std::vector<const Info*> AllMembers(const engine::Type& type, std::vector<Info> TypeMembers::*kind) {
    std::vector<const Info*> result;
    const auto& table = MemberTable();
    for (const engine::Type* t = &type; t != nullptr; t = t->BaseType()) {
        auto entry = table.find(t);
        if (entry == table.end()) continue;
        for (const Info& member : entry->second.*kind) {
            // The walk goes from derived to base, so the first member seen under a name wins, as
            // in FindMember. With A and B on the type and B and C on its base, the result is A, B,
            // C, and B is the derived one.
            const bool hidden =
                std::any_of(result.begin(), result.end(), [&](const Info* seen) { return seen->name == member.name; });
            if (!hidden) result.push_back(&member);
        }
    }
    return result;
}

void RequireObject(const engine::Reflected* obj) {
    // A null object raises the exception type of a missing member, while a null type or an empty
    // name raises ArgumentNullException.
    if (obj == nullptr) throw MissingMemberException("Obj is invalid !");
}

void RequireType(const engine::Type* type) {
    if (type == nullptr) throw ArgumentNullException("Type is invalid !");
}

void RequireName(std::string_view name, const char* message) {
    if (name.empty()) throw ArgumentNullException(message);
}

[[noreturn]] void RaiseNotFound(const char* format, const engine::Type& type, std::string_view name) {
    throw MissingMemberException(Text::Format(format, type.FullName(), std::string(name)));
}

// The object an instance member acts on: present and of `type`; a static member takes none.
engine::Reflected* TargetOf(const engine::Type& type, engine::Reflected* obj, bool isStatic) {
    // A static member skips both checks, so obj may be null here and is handed on as it came.
    if (isStatic) return obj;
    RequireObject(obj);
    // The object is checked against the type where the lookup began, not the base that declared
    // the member. This stops an accessor from being run on an object of a foreign type.
    if (!type.IsAssignableFrom(obj->GetType())) {
        throw std::invalid_argument(Text::Format("Object of type '{0}' does not match target type '{1}'.",
                                                 obj->GetType().FullName(), type.FullName()));
    }
    return obj;
}

constexpr const char* MethodNameInvalid = "MethodName is invalid !";
constexpr const char* PropertyNameInvalid = "PropertyName is invalid !";
constexpr const char* FieldNameInvalid = "FieldName is invalid !";
constexpr const char* MethodNotFound = "Type : {0} can not find method : {1} !";
// Used when writing a property; reading one and GetProperty use the text below.
constexpr const char* PropNotFound = "Type : {0} can not find prop: {1} !";
constexpr const char* PropertyNotFound = "Type : {0} can not find property: {1} !";
constexpr const char* FieldNotFound = "Type : {0} can not find field: {1} !";

std::any Invoke(const engine::Type& type, engine::Reflected* obj, std::string_view methodName,
                const std::vector<std::any>& parameters) {
    const MethodInfo* method = FindMember(type, methodName, &TypeMembers::methods);
    if (method == nullptr) RaiseNotFound(MethodNotFound, type, methodName);
    // The lookup has to come first, because the method found decides through isStatic whether an
    // object is needed.
    return method->invoke(TargetOf(type, obj, method->isStatic), parameters);
}

void WriteProperty(const engine::Type& type, engine::Reflected* obj, std::string_view propertyName,
                   const std::any& value) {
    const PropertyInfo* property = FindMember(type, propertyName, &TypeMembers::properties);
    if (property == nullptr) RaiseNotFound(PropNotFound, type, propertyName);
    // The target is checked before the setter, so a wrong object is reported even when the
    // property can not be written.
    engine::Reflected* target = TargetOf(type, obj, property->isStatic);
    if (!property->set) {
        throw std::logic_error(
            Text::Format("Property '{0}' of type '{1}' can not be written.", property->name, type.FullName()));
    }
    property->set(target, value);
}

// Takes a property that is already found, so that each caller can apply its own rule for a missing
// one before reading.
std::any ReadProperty(const PropertyInfo& property, const engine::Type& type, engine::Reflected* obj) {
    engine::Reflected* target = TargetOf(type, obj, property.isStatic);
    if (!property.get) {
        throw std::logic_error(
            Text::Format("Property '{0}' of type '{1}' can not be read.", property.name, type.FullName()));
    }
    return property.get(target);
}

void WriteField(const engine::Type& type, engine::Reflected* obj, std::string_view fieldName, const std::any& value) {
    const FieldInfo* field = FindMember(type, fieldName, &TypeMembers::fields);
    if (field == nullptr) RaiseNotFound(FieldNotFound, type, fieldName);
    // The setter is called without a test for its presence, so a field has to be registered with
    // one.
    field->set(TargetOf(type, obj, field->isStatic), value);
}

template <class Info> std::vector<std::string> NamesOf(const engine::Type* type, std::vector<Info> TypeMembers::*kind) {
    RequireType(type);
    std::vector<std::string> names;
    // Names are copied, so the list stays valid when the table changes. A type with nothing
    // registered along its chain gives an empty list.
    for (const Info* member : AllMembers(*type, kind))
        names.push_back(member->name);
    return names;
}

template <class Info>
std::map<std::string, std::type_index> TypesOf(const engine::Type* type, std::vector<Info> TypeMembers::*kind) {
    RequireType(type);
    std::map<std::string, std::type_index> mapping;
    for (const Info* member : AllMembers(*type, kind))
        mapping.emplace(member->name, member->type);
    return mapping;
}

} // namespace

void AddField(const engine::Type& type, FieldInfo field) {
    // Indexing the table creates the type's entry on its first member. The key is the address of
    // the Type object, so that object has to stay in place while the table is used.
    AddOrReplace(MemberTable()[&type].fields, std::move(field));
}

void AddProperty(const engine::Type& type, PropertyInfo property) {
    AddOrReplace(MemberTable()[&type].properties, std::move(property));
}

void AddMethod(const engine::Type& type, MethodInfo method) {
    AddOrReplace(MemberTable()[&type].methods, std::move(method));
}

std::any InvokeMethod(engine::Reflected* obj, std::string_view methodName, const std::vector<std::any>& parameters) {
    RequireObject(obj);
    RequireName(methodName, MethodNameInvalid);
    // The lookup starts at the base of the object's type, so a method registered only on the
    // object's own type is not found here. The overload that takes a type can start there.
    const engine::Type* baseType = obj->GetType().BaseType();
    if (baseType == nullptr) throw ArgumentNullException("BaseType is invalid !");
    return Invoke(*baseType, obj, methodName, parameters);
}

std::any InvokeMethod(const engine::Type* type, engine::Reflected* obj, std::string_view methodName,
                      const std::vector<std::any>& parameters) {
    RequireType(type);
    // The object is required even when the method turns out to be static.
    RequireObject(obj);
    RequireName(methodName, MethodNameInvalid);
    return Invoke(*type, obj, methodName, parameters);
}

void SetPropertyValue(engine::Reflected* obj, std::string_view propertyName, const std::any& newValue) {
    RequireObject(obj);
    RequireName(propertyName, PropertyNameInvalid);
    WriteProperty(obj->GetType(), obj, propertyName, newValue);
}

void SetPropertyValue(const engine::Type* type, engine::Reflected* obj, std::string_view propertyName,
                      const std::any& value) {
    RequireType(type);
    RequireObject(obj);
    RequireName(propertyName, PropertyNameInvalid);
    WriteProperty(*type, obj, propertyName, value);
}

void SetFieldValue(const engine::Type* type, engine::Reflected* obj, std::string_view fieldName,
                   const std::any& value) {
    // No object check here: a static field can be set with a null obj, while an instance field
    // makes TargetOf raise.
    RequireType(type);
    RequireName(fieldName, FieldNameInvalid);
    WriteField(*type, obj, fieldName, value);
}

void SetFieldValue(engine::Reflected* obj, std::string_view fieldName, const std::any& value) {
    RequireObject(obj);
    RequireName(fieldName, FieldNameInvalid);
    WriteField(obj->GetType(), obj, fieldName, value);
}

std::any GetPropertyValue(engine::Reflected* obj, std::string_view propertyName) {
    RequireObject(obj);
    RequireName(propertyName, PropertyNameInvalid);
    const engine::Type& type = obj->GetType();
    const PropertyInfo* property = FindMember(type, propertyName, &TypeMembers::properties);
    if (property == nullptr) RaiseNotFound(PropertyNotFound, type, propertyName);
    return ReadProperty(*property, type, obj);
}

std::any GetNonInstancePropertyValue(const engine::Type* type, std::string_view propertyName) {
    RequireType(type);
    RequireName(propertyName, PropertyNameInvalid);
    const PropertyInfo* property = FindMember(*type, propertyName, &TypeMembers::properties);
    // Only the nearest match counts. If a type has an instance property Count and its base a
    // static one, the call raises instead of going on to the base.
    if (property == nullptr || !property->isStatic) RaiseNotFound(PropertyNotFound, *type, propertyName);
    return ReadProperty(*property, *type, nullptr);
}

PropertyInfo GetProperty(const engine::Type* type, std::string_view propertyName) {
    RequireType(type);
    RequireName(propertyName, PropertyNameInvalid);
    const PropertyInfo* property = FindMember(*type, propertyName, &TypeMembers::properties);
    if (property == nullptr) RaiseNotFound(PropertyNotFound, *type, propertyName);
    // Returns a copy, which later registrations do not affect.
    return *property;
}

std::any GetFieldValue(engine::Reflected* obj, std::string_view fieldName) {
    RequireObject(obj);
    RequireName(fieldName, FieldNameInvalid);
    const engine::Type& type = obj->GetType();
    const FieldInfo* field = FindMember(type, fieldName, &TypeMembers::fields);
    if (field == nullptr) RaiseNotFound(FieldNotFound, type, fieldName);
    // The target is checked before the getter runs; a static field gets the object too, unchecked.
    return field->get(TargetOf(type, obj, field->isStatic));
}

std::vector<std::string> GetTypeAllFields(const engine::Type* type) { return NamesOf(type, &TypeMembers::fields); }

std::vector<std::string> GetTypeAllProperties(const engine::Type* type) {
    return NamesOf(type, &TypeMembers::properties);
}

std::map<std::string, std::type_index> GetTypeFieldsNameAndTypeMapping(const engine::Type* type) {
    return TypesOf(type, &TypeMembers::fields);
}

std::map<std::string, std::type_index> GetTypePropertyNameAndTypeMapping(const engine::Type* type) {
    return TypesOf(type, &TypeMembers::properties);
}

} // namespace VovavAzurav::Utility::Reflection
