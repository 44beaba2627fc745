/*
 * Holds the storage behind the static accessors and ties it to one scene object. An accessor such
 * as Base looks in its own slot, then in the type map, and last in ModuleSystem, filling both
 * caches on the way back. Start remembers its object so that the static Shutdown can destroy it
 * later.
 */
#include "framework/module/GameModule.h"

#include <array>

#include "engine/core/GameObject.h"
#include "framework/module/RootModule.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::GameModule, "VovavAzurav.GameModule", engine::Behaviour)

namespace {
constexpr size_t kInitialMapCapacity = 16;
}

std::unordered_map<const engine::Type*, engine::Ref<engine::Object>>& GameModule::ModuleMaps() {
    static std::unordered_map<const engine::Type*, engine::Ref<engine::Object>> maps(kInitialMapCapacity);
    return maps;
}

engine::Ref<engine::Object>& GameModule::Cache(Accessor accessor) {
    // Sized by Accessor::Count, which therefore must stay the last enumerator.
    static std::array<engine::Ref<engine::Object>, static_cast<size_t>(Accessor::Count)> caches;
    return caches[static_cast<size_t>(accessor)];
}

void GameModule::Start() {
    Log::Info("GameModule Active");
    gameObject()->SetName("[GameModule]");
    _gameModuleRoot = gameObject();
}

RootModule* GameModule::Base() { return Cached<RootModule>(Accessor::Base); }

void GameModule::SetBase(RootModule* value) { Cache(Accessor::Base) = engine::Ref<engine::Object>(value); }

void GameModule::Shutdown(ShutdownType) {
    Log::Info("GameModule Shutdown");
    if (engine::GameObject* root = _gameModuleRoot.Get()) {
        engine::Object::Destroy(root);
        _gameModuleRoot = nullptr;
    }
    // Both levels must be emptied: Cached looks at its slot before the map, so a slot left filled
    // would bypass a cleared map.
    ModuleMaps().clear();
    for (size_t i = 0; i < static_cast<size_t>(Accessor::Count); ++i) Cache(static_cast<Accessor>(i)) = nullptr;
}

} // namespace VovavAzurav
