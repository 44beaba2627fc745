/*
 * Maps page paths to factories for the debugger's information, profiler and pool pages and
 * installs them in the shared map of DebuggerSeams. One static list serves both Create, which
 * looks a path up directly, and InstallFactories, which copies the entries into that map. A static
 * initializer calls InstallFactories, so the pages are in place without a call from other code. A
 * page itself is built only when its factory runs, and the caller then owns it.
 */
#include "debugger/pages/DebuggerPages.h"

#include <functional>
#include <string>

#include "debugger/DebuggerSeams.h"
#include "debugger/pages/EnvironmentInformationWindow.h"
#include "debugger/pages/GraphicsInformationWindow.h"
#include "debugger/pages/InputAccelerationInformationWindow.h"
#include "debugger/pages/InputCompassInformationWindow.h"
#include "debugger/pages/InputGyroscopeInformationWindow.h"
#include "debugger/pages/InputLocationInformationWindow.h"
#include "debugger/pages/InputSummaryInformationWindow.h"
#include "debugger/pages/InputTouchInformationWindow.h"
#include "debugger/pages/MemoryPoolPoolInformationWindow.h"
#include "debugger/pages/ObjectPoolInformationWindow.h"
#include "debugger/pages/PathInformationWindow.h"
#include "debugger/pages/ProfilerInformationWindow.h"
#include "debugger/pages/QualityInformationWindow.h"
#include "debugger/pages/RuntimeMemoryInformationWindow.h"
#include "debugger/pages/RuntimeMemorySummaryWindow.h"
#include "debugger/pages/SceneInformationWindow.h"
#include "debugger/pages/ScreenInformationWindow.h"
#include "debugger/pages/SystemInformationWindow.h"
#include "debugger/pages/TimeInformationWindow.h"

namespace VovavAzurav {

namespace {

using Factory = std::function<std::unique_ptr<IDebuggerWindow>()>;

// Page must be constructible without arguments. The lambda builds a new page at each call and
// returns it as the interface.
template <class Page> Factory Make() {
    return [] { return std::unique_ptr<IDebuggerWindow>(std::make_unique<Page>()); };
}

// The lambda keeps the two pointers, not copies of the text, so the strings must outlive the
// factory. The literals in the table last for the whole program.
Factory MakeMemory(const char* kindName, const char* kindTypeName) {
    return [kindName, kindTypeName] {
        return std::unique_ptr<IDebuggerWindow>(
            std::make_unique<RuntimeMemoryInformationWindow>(kindName, kindTypeName));
    };
}

struct PageEntry {
    const char* path;
    Factory factory;
};

// Kinds that no engine type is registered for yet (meshes, shaders, fonts, data assets) show empty samples.
const std::vector<PageEntry>& Pages() {
    // A static inside a function is built at the first call, so the list is ready even when that
    // call comes during static initialization.
    static const std::vector<PageEntry> pages = {
        {"Information/System", Make<SystemInformationWindow>()},
        {"Information/Environment", Make<EnvironmentInformationWindow>()},
        {"Information/Screen", Make<ScreenInformationWindow>()},
        {"Information/Graphics", Make<GraphicsInformationWindow>()},
        {"Information/Input/Summary", Make<InputSummaryInformationWindow>()},
        {"Information/Input/Touch", Make<InputTouchInformationWindow>()},
        {"Information/Input/Location", Make<InputLocationInformationWindow>()},
        {"Information/Input/Acceleration", Make<InputAccelerationInformationWindow>()},
        {"Information/Input/Gyroscope", Make<InputGyroscopeInformationWindow>()},
        {"Information/Input/Compass", Make<InputCompassInformationWindow>()},
        {"Information/Other/Scene", Make<SceneInformationWindow>()},
        {"Information/Other/Path", Make<PathInformationWindow>()},
        {"Information/Other/Time", Make<TimeInformationWindow>()},
        {"Information/Other/Quality", Make<QualityInformationWindow>()},
        {"Profiler/Summary", Make<ProfilerInformationWindow>()},
        {"Profiler/Memory/Summary", Make<RuntimeMemorySummaryWindow>()},
        {"Profiler/Memory/All", MakeMemory("Object", "engine.Object")},
        {"Profiler/Memory/Texture", MakeMemory("Texture", "engine.Texture")},
        {"Profiler/Memory/Mesh", MakeMemory("Mesh", "engine.Mesh")},
        {"Profiler/Memory/Material", MakeMemory("Material", "engine.Material")},
        {"Profiler/Memory/Shader", MakeMemory("Shader", "engine.Shader")},
        {"Profiler/Memory/AnimationClip", MakeMemory("AnimationClip", "engine.AnimationClip")},
        {"Profiler/Memory/AudioClip", MakeMemory("AudioClip", "engine.AudioClip")},
        {"Profiler/Memory/Font", MakeMemory("Font", "engine.Font")},
        {"Profiler/Memory/TextAsset", MakeMemory("TextAsset", "engine.TextAsset")},
        {"Profiler/Memory/ScriptableObject", MakeMemory("ScriptableObject", "engine.ScriptableObject")},
        {"Profiler/Object Pool", Make<ObjectPoolInformationWindow>()},
        {"Profiler/Reference Pool", Make<MemoryPoolPoolInformationWindow>()},
    };
    return pages;
}

// The comma expression exists for its side effect: it calls InstallFactories, then yields true.
// PageFactories also keeps its map as a static inside the function, so the map exists whichever
// source file is initialized first.
[[maybe_unused]] const bool s_installed = (DebuggerPages::InstallFactories(), true);

} // namespace

// Compares whole paths in table order: Information/Input/Touch gives a new page, while
// Information/Input, a group and not an entry, gives null. DebuggerSeams::CreatePage differs in
// falling back to an empty page.
std::unique_ptr<IDebuggerWindow> DebuggerPages::Create(std::string_view path) {
    for (const PageEntry& entry : Pages()) {
        if (path == entry.path) return entry.factory();
    }
    return nullptr;
}

// Assignment replaces a factory already installed under the same path, so a repeated call adds no
// duplicates.
void DebuggerPages::InstallFactories() {
    auto& factories = DebuggerSeams::PageFactories();
    for (const PageEntry& entry : Pages())
        factories[entry.path] = entry.factory;
}

} // namespace VovavAzurav
