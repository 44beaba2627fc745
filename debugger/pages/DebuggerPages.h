#pragma once
// The debugger overlay's information, profiler, memory and pool pages, by page path. They are installed
// as page factories (debugger/DebuggerSeams.h) when the program starts, so the overlay component creates
// them in place of empty pages.

#include <memory>
#include <string_view>

#include "debugger/IDebuggerWindow.h"

namespace VovavAzurav {

struct DebuggerPages {
    // A new page for one of the paths "Information/...", "Profiler/..." this folder provides; null for
    // any other path.
    static std::unique_ptr<IDebuggerWindow> Create(std::string_view path);
    // Installs a factory for every such path; done once at start, again after a test cleared them.
    static void InstallFactories();
};

} // namespace VovavAzurav
