#pragma once
// The program's code modules (the libraries that registered types with engine::Type) and type lookup by full
// name with a cache. The module list is captured once, on first use; modules seen later are not searched.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Type.h"

namespace VovavAzurav::Utility::Assembly {

// The captured code-module names ("engine", "tasks", "client", ...) in first-registration order; the list itself.
const std::vector<std::string>& GetAssemblies();

// A new list of every registered type, module by module in capture order, registration order within a module.
std::vector<const engine::Type*> GetTypes();

// Clears `results`, then fills it as GetTypes() does.
void GetTypes(std::vector<const engine::Type*>& results);

// The type of that full name ("VovavAzurav.DefaultJsonHelper", or "Full.Name, module"); null when none.
// Found types are cached under the name as asked; a miss is not cached. An empty name raises
// VovavAzuravException "Type name is invalid.".
const engine::Type* GetType(std::string_view typeName);

} // namespace VovavAzurav::Utility::Assembly
