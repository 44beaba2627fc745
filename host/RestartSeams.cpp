#include "host/RestartSeams.h"

#include "framework/module/ModuleSystem.h"
#include "net/GameSession.h"
#include "resources/ResourceModule.h"
#include "ui/PoolManager.h"

namespace {

void DisposeSession() { GameSession::Instance()->Dispose(); }

// Making a manager only to dispose it would change nothing, so an absent one is left absent.
void DisposePool() {
    if (PoolManager::HasInstance()) PoolManager::Instance().Dispose();
}

void UnloadAllAssets() {
    if (VovavAzurav::ResourceModule* resource = VovavAzurav::ModuleSystem::GetModule<VovavAzurav::ResourceModule>())
        resource->ForceUnloadAllAssets();
}

} // namespace

std::function<void()> RestartSeams::DisposeGameSession = DisposeSession;
std::function<void()> RestartSeams::DisposePoolManager = DisposePool;
std::function<void()> RestartSeams::ForceUnloadAllAssets = UnloadAllAssets;

void RestartSeams::Reset() {
    DisposeGameSession = DisposeSession;
    DisposePoolManager = DisposePool;
    ForceUnloadAllAssets = UnloadAllAssets;
}
