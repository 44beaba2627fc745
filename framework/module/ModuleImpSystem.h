#pragma once
// Creates each implementation module on its first request, keeps it for the
// framework's life, updates the marked ones by descending priority and shuts
// them all down in reverse order.

#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/base/VovavAzuravException.h"
#include "framework/collections/VovavAzuravLinkedList.h"
#include "framework/module/ModuleImp.h"

namespace VovavAzurav {

class ModuleImpSystem {
public:
    static constexpr int DesignModuleCount = 16;                // initial capacity of the registries
    static constexpr const char* ModuleRootNameSpace = "VovavAzurav."; // prefix of every requested type's full name

    // Implementation for interface or class T, created on first request; null when it is not a T.
    template <class T>
    static T* GetModule() {
        return dynamic_cast<T*>(GetModule(ResolveImplementationType(T::StaticType())));
    }
    // The type that a request for `requested` creates (the interface-name rule, then the class itself).
    static const engine::Type& ResolveImplementationType(const engine::Type& requested);
    static ModuleImp* GetModule(const engine::Type& implementationType);
    static ModuleImp* CreateModule(const engine::Type& implementationType);
    // One update pass over the marked implementations; times in seconds.
    static void Update(float elapseSeconds, float realElapseSeconds);
    // Shuts every implementation down (lowest priority first) and empties the registries.
    static void Shutdown();

    static int Count();
    static std::vector<ModuleImp*> Modules();       // by descending priority
    static std::vector<ModuleImp*> UpdateModules(); // the marked ones, same order

private:
    static void RebuildExecuteList();
};

} // namespace VovavAzurav
