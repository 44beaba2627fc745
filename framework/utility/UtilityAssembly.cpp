/*
 * Finds registered types by name and lists them by module. Both work from one state built on first
 * use: the captured module names, which set the search and listing order, and a name-to-type map
 * that GetType consults first and fills after a successful search.
 */
#include "framework/utility/UtilityAssembly.h"

#include <map>

#include "framework/base/VovavAzuravException.h"
#include "framework/utility/UtilityText.h"

namespace VovavAzurav::Utility::Assembly {
namespace {

// Main thread only, as every lookup by name happens there.
struct AssemblyState {
    std::vector<std::string> _assemblies = engine::Type::Modules();
    // The transparent comparator lets find() take a string_view without building a string.
    std::map<std::string, const engine::Type*, std::less<>> _cachedTypes; // ordinal keys
};

AssemblyState& State() {
    static AssemblyState state;
    return state;
}

} // namespace

const std::vector<std::string>& GetAssemblies() { return State()._assemblies; }

std::vector<const engine::Type*> GetTypes() {
    std::vector<const engine::Type*> results;
    GetTypes(results);
    return results;
}

void GetTypes(std::vector<const engine::Type*>& results) {
    results.clear();
    // One snapshot is scanned once per module, which groups the results by module.
    const std::vector<const engine::Type*> all = engine::Type::All();
    for (const std::string& assembly : GetAssemblies()) {
        for (const engine::Type* type : all) {
            if (type->Module() == assembly) results.push_back(type);
        }
    }
}

const engine::Type* GetType(std::string_view typeName) {
    if (typeName.empty()) throw VovavAzuravException("Type name is invalid.");
    AssemblyState& state = State();
    if (auto it = state._cachedTypes.find(typeName); it != state._cachedTypes.end()) return it->second;

    const engine::Type* type = engine::Type::Find(typeName);
    if (type == nullptr) {
        const std::string name(typeName);
        // With module "client", the name "A.B" is tried as "A.B, client"; the first module that
        // matches wins.
        for (const std::string& assembly : state._assemblies) {
            type = engine::Type::Find(Text::Format("{0}, {1}", name, assembly));
            if (type != nullptr) break;
        }
    }
    // Misses are left out so that a later call searches again.
    if (type != nullptr) state._cachedTypes.emplace(std::string(typeName), type);
    return type;
}

} // namespace VovavAzurav::Utility::Assembly
