/*
 * Scans the allocated objects, drops the destroyed ones and those of other types, and sorts the
 * rest; the lookup by name resolves the type and then takes the same path.
 */
#include "engine/diagnostics/LiveObjects.h"

#include <algorithm>

namespace engine {

std::vector<Object*> LiveObjects::FindObjectsOfType(const Type& kind) {
    std::vector<Object*> found;
    detail::ForEachAllocatedObject([&](const Object& object) {
        if (object.IsDestroyed() || !kind.IsAssignableFrom(object.GetType())) return;
        found.push_back(const_cast<Object*>(&object));
    });
    // Sorting by id keeps the result independent of the order of the walk.
    std::sort(found.begin(), found.end(),
              [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return found;
}

std::vector<Object*> LiveObjects::FindObjectsOfType(std::string_view kindFullName) {
    const Type* kind = Type::Find(kindFullName);
    if (kind == nullptr) return {};
    return FindObjectsOfType(*kind);
}

} // namespace engine
