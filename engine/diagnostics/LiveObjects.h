#pragma once
// The engine objects alive now (created and not destroyed): game objects, components, scenes and every
// asset. Walking them is costly, so it is meant for tools and debug pages, on demand. Main thread only.

#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class LiveObjects {
public:
    // Every live object of `kind` or a type derived from it, by ascending instance id. The objects are
    // borrowed: use them before anything is destroyed.
    static std::vector<Object*> FindObjectsOfType(const Type& kind);
    // The same for the type registered under `kindFullName` ("engine.Texture"); empty when no such
    // type is registered.
    static std::vector<Object*> FindObjectsOfType(std::string_view kindFullName);
    template <class T> static std::vector<Object*> FindObjectsOfType() { return FindObjectsOfType(T::StaticType()); }
};

} // namespace engine
