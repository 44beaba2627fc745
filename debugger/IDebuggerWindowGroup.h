#pragma once
// A named, ordered group of debugger pages (which may be groups themselves), addressed by paths whose
// names are separated by '/' ("Information/Input/Touch").

#include <string>
#include <string_view>
#include <vector>

#include "debugger/IDebuggerWindow.h"

namespace VovavAzurav {

class IDebuggerWindowGroup : public IDebuggerWindow {
public:
    virtual int DebuggerWindowCount() const = 0;
    // Position of the selected child; writing it notifies no page.
    virtual int SelectedIndex() const = 0;
    virtual void SetSelectedIndex(int value) = 0;
    // The selected child; null when the index is not a child's position.
    virtual IDebuggerWindow* SelectedWindow() const = 0;
    // The children's names in order; empty before the first registration.
    virtual const std::vector<std::string>& GetDebuggerWindowNames() const = 0;
    // The page (or group) at the path; null when there is none.
    virtual IDebuggerWindow* GetDebuggerWindow(std::string_view path) const = 0;
    // Adds a page at the path, creating the groups on the way; the page is not owned.
    // Raises VovavAzuravException for an empty path or a name that is taken.
    virtual void RegisterDebuggerWindow(std::string_view path, IDebuggerWindow* debuggerWindow) = 0;
};

} // namespace VovavAzurav
