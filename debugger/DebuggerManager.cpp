/*
 * Keeps the debugger pages in a tree of named groups, addressed by paths such as
 * "Profiler/Memory/All". The manager hands each path to the root group; a group takes the first
 * segment itself and passes the remainder to the child group of that name. Groups are windows too,
 * so update, enter, leave and shutdown calls descend through the same virtual methods. Every group
 * holds its own selected index, and the chain of those indices decides which page is updated.
 * Pages are held as plain pointers and have to stay alive until they are unregistered or shut
 * down.
 */
#include "debugger/DebuggerManager.h"

#include <algorithm>

#include "framework/base/VovavAzuravException.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::IDebuggerManager, "VovavAzurav.IDebuggerManager")
ENGINE_REGISTER_TYPE(VovavAzurav::DebuggerManager, "VovavAzurav.DebuggerManager", VovavAzurav::ModuleImp,
                     VovavAzurav::IDebuggerManager)
ENGINE_TYPE_FLAG(VovavAzurav::DebuggerManager, VovavAzurav::UpdateModuleAttribute)

namespace {

// A path splits at its first '/' into a group name and the rest, unless that '/' is missing or last:
// then the whole path names one child.
struct PathSplit {
    std::string_view head;
    std::string_view rest;
    bool isLeaf = true;
};

// "Information/Input/Touch" gives head "Information" and rest "Input/Touch"; "Console" and
// "Other/" are leaves, the latter keeping its slash in the name. The views point into the caller's
// text, so they must not outlive it.
PathSplit Split(std::string_view path) {
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos || slash == path.size() - 1) return {path, {}, true};
    return {path.substr(0, slash), path.substr(slash + 1), false};
}

} // namespace

// ---- DebuggerManager ----

DebuggerManager::DebuggerManager() : _debuggerWindowRoot(std::make_unique<DebuggerWindowGroup>()) {}
DebuggerManager::~DebuggerManager() = default;

// Pages outside the selected branch get no update, because each group forwards to its selected
// child alone.
void DebuggerManager::Update(float elapseSeconds, float realElapseSeconds) {
    if (!_activeWindow) return;
    _debuggerWindowRoot->OnUpdate(elapseSeconds, realElapseSeconds);
}

void DebuggerManager::Shutdown() {
    SetActiveWindow(false);
    _debuggerWindowRoot->Shutdown();
}

IDebuggerWindowGroup* DebuggerManager::DebuggerWindowRoot() { return _debuggerWindowRoot.get(); }

void DebuggerManager::RegisterDebuggerWindow(std::string_view path, IDebuggerWindow* debuggerWindow,
                                             const std::vector<std::any>& args) {
    if (path.empty()) throw VovavAzuravException("Path is invalid.");
    if (debuggerWindow == nullptr) throw VovavAzuravException("Debugger window is invalid.");
    // Joining the tree comes first: a duplicate path throws before the page is initialised, and
    // Initialize can already find the page by its path.
    _debuggerWindowRoot->RegisterDebuggerWindow(path, debuggerWindow);
    debuggerWindow->Initialize(args);
}

bool DebuggerManager::UnregisterDebuggerWindow(std::string_view path) {
    return _debuggerWindowRoot->UnregisterDebuggerWindow(path);
}

IDebuggerWindow* DebuggerManager::GetDebuggerWindow(std::string_view path) {
    return _debuggerWindowRoot->GetDebuggerWindow(path);
}

bool DebuggerManager::SelectDebuggerWindow(std::string_view path) {
    return _debuggerWindowRoot->SelectDebuggerWindow(path);
}

// ---- DebuggerWindowGroup ----

IDebuggerWindow* DebuggerManager::DebuggerWindowGroup::SelectedWindow() const {
    // A negative index, which the writer allows, selects nothing as a too large one does.
    if (_selectedIndex < 0 || _selectedIndex >= DebuggerWindowCount()) return nullptr;
    return _debuggerWindows[static_cast<size_t>(_selectedIndex)].window;
}

const DebuggerManager::DebuggerWindowGroup::Child*
DebuggerManager::DebuggerWindowGroup::Find(std::string_view name) const {
    // Names are unique within a group because registration refuses duplicates, so the first match
    // is the sole one. The returned pointer goes into the vector and is invalid once a child is
    // added or removed.
    for (const Child& child : _debuggerWindows) {
        if (child.name == name) return &child;
    }
    return nullptr;
}

// Null covers both an unknown name and a name held by a plain page, so callers need one check to
// stop the descent.
DebuggerManager::DebuggerWindowGroup* DebuggerManager::DebuggerWindowGroup::FindGroup(std::string_view name) const {
    const Child* child = Find(name);
    return child != nullptr ? dynamic_cast<DebuggerWindowGroup*>(child->window) : nullptr;
}

// Keeps the names parallel to the children, index for index; the overlay's tabs rely on that. It
// must follow each change to the children.
void DebuggerManager::DebuggerWindowGroup::RefreshDebuggerWindowNames() {
    _debuggerWindowNames.clear();
    for (const Child& child : _debuggerWindows)
        _debuggerWindowNames.push_back(child.name);
}

IDebuggerWindow* DebuggerManager::DebuggerWindowGroup::GetDebuggerWindow(std::string_view path) const {
    if (path.empty()) return nullptr;
    const PathSplit split = Split(path);
    if (split.isLeaf) {
        const Child* child = Find(split.head);
        // The child may itself be a group: "Information/Input" answers the group, not one of its
        // pages.
        return child != nullptr ? child->window : nullptr;
    }
    const DebuggerWindowGroup* group = FindGroup(split.head);
    return group != nullptr ? group->GetDebuggerWindow(split.rest) : nullptr;
}

void DebuggerManager::DebuggerWindowGroup::RegisterDebuggerWindow(std::string_view path,
                                                                  IDebuggerWindow* debuggerWindow) {
    if (path.empty()) throw VovavAzuravException("Path is invalid.");
    const PathSplit split = Split(path);
    if (split.isLeaf) {
        if (Find(split.head) != nullptr) throw VovavAzuravException("Debugger window has been registered.");
        _debuggerWindows.push_back(Child{std::string(split.head), debuggerWindow, nullptr});
        RefreshDebuggerWindowNames();
        return;
    }
    DebuggerWindowGroup* group = nullptr;
    if (const Child* child = Find(split.head)) {
        group = dynamic_cast<DebuggerWindowGroup*>(child->window);
        // A name held by a plain page cannot also serve as a group, so "Console/Extra" throws
        // while "Console" is a page.
        if (group == nullptr) {
            throw VovavAzuravException("Debugger window has been registered, can not create debugger window group.");
        }
    } else {
        auto created = std::make_unique<DebuggerWindowGroup>();
        // The raw pointer is taken before ownership moves into the child. The group lives on the
        // heap, so its address survives later growth of the vector.
        group = created.get();
        _debuggerWindows.push_back(Child{std::string(split.head), group, std::move(created)});
        RefreshDebuggerWindowNames();
    }
    group->RegisterDebuggerWindow(split.rest, debuggerWindow);
}

bool DebuggerManager::DebuggerWindowGroup::UnregisterDebuggerWindow(std::string_view path) {
    if (path.empty()) return false;
    const PathSplit split = Split(path);
    if (!split.isLeaf) {
        DebuggerWindowGroup* group = FindGroup(split.head);
        // A nested group that loses its last child stays in the tree under its name.
        return group != nullptr && group->UnregisterDebuggerWindow(split.rest);
    }
    auto it = std::find_if(_debuggerWindows.begin(), _debuggerWindows.end(),
                           [&](const Child& child) { return child.name == split.head; });
    if (it == _debuggerWindows.end()) return false;
    // Moving the child out keeps an owned group alive past the erase, until its Shutdown has run
    // and this method returns.
    Child removed = std::move(*it);
    _debuggerWindows.erase(it);
    removed.window->Shutdown();
    RefreshDebuggerWindowNames();
    return true;
}

bool DebuggerManager::DebuggerWindowGroup::SelectDebuggerWindow(std::string_view path) {
    if (path.empty()) return false;
    const PathSplit split = Split(path);
    for (size_t i = 0; i < _debuggerWindows.size(); ++i) {
        if (_debuggerWindows[i].name != split.head) continue;
        if (split.isLeaf) {
            _selectedIndex = static_cast<int>(i);
            return true;
        }
        auto* group = dynamic_cast<DebuggerWindowGroup*>(_debuggerWindows[i].window);
        if (group == nullptr) return false;
        // The outer index is set before the rest of the path is tried: "Profiler/Nope" leaves
        // Profiler selected and still returns false. No enter or leave call is made here.
        _selectedIndex = static_cast<int>(i);
        return group->SelectDebuggerWindow(split.rest);
    }
    return false;
}

void DebuggerManager::DebuggerWindowGroup::Shutdown() {
    // A child group shuts down its own children first, so the whole subtree is finished before
    // clear() frees the owned groups.
    for (Child& child : _debuggerWindows)
        child.window->Shutdown();
    _debuggerWindows.clear();
    RefreshDebuggerWindowNames();
}

void DebuggerManager::DebuggerWindowGroup::OnEnter() {
    // When the selected child is a group, the call continues to that group's own selection, down
    // to a page or an empty group.
    if (IDebuggerWindow* selected = SelectedWindow()) selected->OnEnter();
}

void DebuggerManager::DebuggerWindowGroup::OnLeave() {
    if (IDebuggerWindow* selected = SelectedWindow()) selected->OnLeave();
}

void DebuggerManager::DebuggerWindowGroup::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    if (IDebuggerWindow* selected = SelectedWindow()) selected->OnUpdate(elapseSeconds, realElapseSeconds);
}

} // namespace VovavAzurav
