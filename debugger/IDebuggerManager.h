#pragma once
// The debugger overlay's implementation module: the page tree and whether the overlay is active.

#include <any>
#include <string_view>
#include <vector>

#include "debugger/IDebuggerWindowGroup.h"
#include "engine/core/Type.h"

namespace VovavAzurav {

class IDebuggerManager {
    ENGINE_INTERFACE(IDebuggerManager)
public:
    virtual ~IDebuggerManager() = default;
    // While false the pages get no per-frame step.
    virtual bool ActiveWindow() const = 0;
    virtual void SetActiveWindow(bool value) = 0;
    // The root group; owned by the manager.
    virtual IDebuggerWindowGroup* DebuggerWindowRoot() = 0;
    // Adds the page (not owned) at the path, then initialises it with `args`. Raises VovavAzuravException
    // "Path is invalid." for an empty path and "Debugger window is invalid." for a null page.
    virtual void RegisterDebuggerWindow(std::string_view path, IDebuggerWindow* debuggerWindow,
                                        const std::vector<std::any>& args) = 0;
    // Removes the page or group at the path and shuts it down; false when there is none.
    virtual bool UnregisterDebuggerWindow(std::string_view path) = 0;
    virtual IDebuggerWindow* GetDebuggerWindow(std::string_view path) = 0;
    // Selects the path in every group it passes; false when it does not lead to a child (the groups
    // passed on the way stay selected).
    virtual bool SelectDebuggerWindow(std::string_view path) = 0;
};

} // namespace VovavAzurav
