/*
 * Holds the process-wide table of run-time types and answers lookups by name, assignability tests
 * and flag queries from it. Static initialisers made by ENGINE_REGISTER_TYPE call a class's
 * StaticType, which first obtains its base and interfaces, registering them if needed, and then
 * reaches Type::Register. Types are not removed one by one, so other types can link to them by
 * plain pointer.
 */
#include "engine/core/Type.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace engine {
namespace {

struct Registry {
    // Owns the types in registration order; each is allocated separately, so pointers to it
    // survive growth of the vector.
    std::vector<std::unique_ptr<Type>> types;
    std::unordered_map<std::string, const Type*> byName;
    std::vector<std::string> modules;
};

Registry& GetRegistry() {
    // Built on first use, so static initialisers in other .cpp files can register in whatever
    // order they run.
    static Registry registry;
    return registry;
}

} // namespace

const Type& Reflected::StaticType() {
    static const Type& type = Type::Register("engine.Reflected", "engine", nullptr, {}, false, nullptr, nullptr, 0);
    return type;
}

bool Type::IsAssignableFrom(const Type& other) const {
    for (const Type* t = &other; t != nullptr; t = t->m_base) {
        if (t == this) return true;
        for (const Type* i : t->m_interfaces) {
            // Recursing also covers the interfaces that an interface itself extends.
            if (IsAssignableFrom(*i)) return true;
        }
    }
    return false;
}

std::unique_ptr<Reflected> Type::Clone(const Reflected& source) const {
    // Types registered through RegisterClass lack a cloner only when they are interfaces; those
    // have no factory either, so the result is null.
    return m_cloner ? m_cloner(source) : CreateInstance();
}

bool Type::HasFlag(std::string_view flag) const {
    for (const Type* t = this; t != nullptr; t = t->m_base) {
        if (std::find(t->m_flags.begin(), t->m_flags.end(), flag) != t->m_flags.end()) return true;
        for (const Type* i : t->m_interfaces) {
            if (i->HasFlag(flag)) return true;
        }
    }
    return false;
}

void Type::AddFlag(std::string flag) {
    if (std::find(m_flags.begin(), m_flags.end(), flag) == m_flags.end()) m_flags.push_back(std::move(flag));
}

const Type* Type::Find(std::string_view fullName) {
    Registry& registry = GetRegistry();
    if (auto it = registry.byName.find(std::string(fullName)); it != registry.byName.end()) return it->second;
    // "Full.Name, Module": the module must be the one that registered the type.
    const auto comma = fullName.find(',');
    if (comma == std::string_view::npos) return nullptr;
    std::string_view name = fullName.substr(0, comma);
    std::string_view module = fullName.substr(comma + 1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    while (!module.empty() && module.front() == ' ')
        module.remove_prefix(1);
    while (!module.empty() && module.back() == ' ')
        module.remove_suffix(1);
    auto it = registry.byName.find(std::string(name));
    // Spaces around the module and after the name are already trimmed, so "engine.Reflected,
    // engine" matches, while a wrong module gives null even though the name exists.
    if (it == registry.byName.end() || it->second->Module() != module) return nullptr;
    return it->second;
}

std::vector<const Type*> Type::All() {
    std::vector<const Type*> all;
    for (const auto& t : GetRegistry().types)
        all.push_back(t.get());
    return all;
}

std::vector<std::string> Type::Modules() { return GetRegistry().modules; }

Type& Type::Register(std::string fullName, std::string module, const Type* base, std::vector<const Type*> interfaces,
                     bool isInterface, Factory factory, Cloner cloner, uint32_t callbackMask,
                     std::type_index typeIndex) {
    Registry& registry = GetRegistry();
    // Checked before anything is stored, so a throw leaves the registry unchanged.
    if (registry.byName.count(fullName) != 0) {
        throw std::logic_error("type '" + fullName + "' is registered twice");
    }
    auto type = std::unique_ptr<Type>(new Type());
    // Splits at the last dot: "engine.Reflected" gives namespace "engine" and name "Reflected".
    // Both are cut out before fullName is moved from.
    const auto dot = fullName.rfind('.');
    type->m_name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    type->m_namespace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    type->m_fullName = std::move(fullName);
    type->m_module = std::move(module);
    type->m_base = base;
    type->m_interfaces = std::move(interfaces);
    type->m_isInterface = isInterface;
    type->m_factory = factory;
    type->m_cloner = cloner;
    type->m_callbackMask = callbackMask;
    type->m_typeIndex = typeIndex;
    if (std::find(registry.modules.begin(), registry.modules.end(), type->m_module) == registry.modules.end()) {
        registry.modules.push_back(type->m_module);
    }
    // The reference stays valid after the move below, which transfers ownership but not the Type
    // itself.
    Type& result = *type;
    registry.byName.emplace(result.m_fullName, &result);
    registry.types.push_back(std::move(type));
    return result;
}

} // namespace engine
