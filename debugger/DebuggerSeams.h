#pragma once
// The debugger's information, profiler and pool pages come from other parts of the system: each installs
// a factory under its page path ("Information/System", "Profiler/Memory/Texture", ...) before the overlay
// component is created, e.g. from a static initializer in its own .cpp. A path with no factory gets an
// empty page, so the page tree always has all its tabs.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "debugger/IDebuggerWindow.h"

namespace VovavAzurav {

struct DebuggerSeams {
    using PageFactory = std::function<std::unique_ptr<IDebuggerWindow>()>;

    // Factories by page path.
    static std::unordered_map<std::string, PageFactory>& PageFactories() {
        static std::unordered_map<std::string, PageFactory> factories;
        return factories;
    }
    // A new page for the path: from its factory, else an empty page.
    static std::unique_ptr<IDebuggerWindow> CreatePage(const std::string& path);
};

} // namespace VovavAzurav
