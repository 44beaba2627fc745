#pragma once
// Process-wide registry of the framework's scene components, by concrete type.

#include <string_view>

#include "engine/core/Object.h"
#include "framework/collections/VovavAzuravLinkedList.h"
#include "framework/module/Module.h"
#include "framework/module/ShutdownType.h"

namespace VovavAzurav {

class ModuleSystem {
public:
    static constexpr int VovavAzuravSceneId = 0; // build index of the scene that Restart loads

    // Appends the component; a null one or a second of the same concrete type is refused with an error line.
    static void RegisterModule(Module* module);
    // First registered component whose concrete type is exactly T; null when none (or destroyed).
    template <class T>
    static T* GetModule() {
        return static_cast<T*>(GetModule(T::StaticType()));
    }
    static Module* GetModule(const engine::Type& type);
    // By full ("VovavAzurav.RootModule") or short ("RootModule") type name.
    static Module* GetModule(std::string_view typeName);
    // Framework teardown, then quit, reload scene 0, or stop.
    static void Shutdown(ShutdownType shutdownType);
    static int Count();

private:
    struct Entry {
        engine::Ref<Module> module;
        const engine::Type* type; // kept: a destroyed component still blocks its type until teardown
        bool operator==(const Entry& other) const { return type == other.type && module == other.module; }
    };
    static VovavAzuravLinkedList<Entry>& Modules();
};

} // namespace VovavAzurav
