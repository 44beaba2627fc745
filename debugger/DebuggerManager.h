#pragma once
// The debugger overlay's implementation module: holds the page tree and passes each frame to the shown
// page while the overlay is active. Updated last of the per-frame modules.

#include <memory>
#include <string>
#include <vector>

#include "debugger/IDebuggerManager.h"
#include "framework/module/ModuleImp.h"

namespace VovavAzurav {

class DebuggerManager : public ModuleImp, public IDebuggerManager {
    ENGINE_TYPE(DebuggerManager)
public:
    class DebuggerWindowGroup;

    DebuggerManager();
    ~DebuggerManager() override;

    int Priority() const override { return -1; }
    // Passes the frame to the root group while the overlay is active.
    void Update(float elapseSeconds, float realElapseSeconds) override;
    // Deactivates, then shuts every page down in tree order and empties every group.
    void Shutdown() override;

    bool ActiveWindow() const override { return _activeWindow; }
    void SetActiveWindow(bool value) override { _activeWindow = value; }
    IDebuggerWindowGroup* DebuggerWindowRoot() override;
    void RegisterDebuggerWindow(std::string_view path, IDebuggerWindow* debuggerWindow,
                                const std::vector<std::any>& args) override;
    bool UnregisterDebuggerWindow(std::string_view path) override;
    IDebuggerWindow* GetDebuggerWindow(std::string_view path) override;
    bool SelectDebuggerWindow(std::string_view path) override;

private:
    std::unique_ptr<DebuggerWindowGroup> _debuggerWindowRoot;
    bool _activeWindow = false;
};

// A group of pages; the groups it creates on the way of a registration belong to it, the pages do not.
class DebuggerManager::DebuggerWindowGroup : public IDebuggerWindowGroup {
public:
    int DebuggerWindowCount() const override { return static_cast<int>(_debuggerWindows.size()); }
    int SelectedIndex() const override { return _selectedIndex; }
    void SetSelectedIndex(int value) override { _selectedIndex = value; }
    IDebuggerWindow* SelectedWindow() const override;
    const std::vector<std::string>& GetDebuggerWindowNames() const override { return _debuggerWindowNames; }
    IDebuggerWindow* GetDebuggerWindow(std::string_view path) const override;
    void RegisterDebuggerWindow(std::string_view path, IDebuggerWindow* debuggerWindow) override;
    // Removes the child at the path and shuts it down; false when there is none.
    bool UnregisterDebuggerWindow(std::string_view path);
    // Moves the selections along the path; false when it does not end at a child.
    bool SelectDebuggerWindow(std::string_view path);

    void Initialize(const std::vector<std::any>& args) override {}
    // Shuts every child down in order, then empties the group.
    void Shutdown() override;
    void OnEnter() override;
    void OnLeave() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnDraw() override {}

private:
    struct Child {
        std::string name;
        IDebuggerWindow* window = nullptr;
        std::unique_ptr<DebuggerWindowGroup> ownedGroup; // set when this group created the child group
    };

    void RefreshDebuggerWindowNames();
    const Child* Find(std::string_view name) const;
    DebuggerWindowGroup* FindGroup(std::string_view name) const;

    std::vector<Child> _debuggerWindows;
    int _selectedIndex = 0;
    std::vector<std::string> _debuggerWindowNames;
};

} // namespace VovavAzurav
