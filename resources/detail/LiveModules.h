#pragma once
// Looks at the implementation modules registered right now, without creating one. A module pointer kept
// across frames is used only while it is still registered: ModuleImpSystem::Shutdown retires its modules
// and frees them at the next shutdown.

#include "framework/module/ModuleImpSystem.h"

namespace VovavAzurav::detail {

// The registered module that is a T; null when there is none.
template <class T> T* FindLiveModule() {
    for (ModuleImp* module : ModuleImpSystem::Modules()) {
        if (auto* typed = dynamic_cast<T*>(module)) return typed;
    }
    return nullptr;
}

// True when `candidate` (never dereferenced) is one of the registered modules.
template <class T> bool IsLiveModule(const T* candidate) {
    if (candidate == nullptr) return false;
    for (ModuleImp* module : ModuleImpSystem::Modules()) {
        if (dynamic_cast<const T*>(module) == candidate) return true;
    }
    return false;
}

} // namespace VovavAzurav::detail
