#pragma once
// Static, cached accessors of the framework's components. Each accessor
// resolves its component from ModuleSystem on first use and keeps it until
// GameModule::Shutdown.
//
// The accessors name components that later folders define; each accessor is
// defined next to its component (RootModule's here), so one whose component
// is not linked in does not exist.

#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "framework/log/Log.h"
#include "framework/module/ModuleSystem.h"
#include "framework/module/ShutdownType.h"

class ResourceExtComponent;

namespace VovavAzurav {

class RootModule;
class DebuggerModule;
class FsmModule;
class ProcedureModule;
class ObjectPoolModule;
class ResourceModule;
class AudioModule;
class SettingModule;
class UIModule;
class LocalizationModule;
class SceneModule;
class TimerModule;

class GameModule : public engine::Behaviour {
    ENGINE_TYPE(GameModule)
public:
    enum class Accessor { Base, Debugger, Fsm, Procedure, ObjectPool, Resource, Audio, Setting, UI, Localization,
                          Scene, Timer, ResourceExt, Count };

    // Logs "GameModule Active" and names this object "[GameModule]".
    void Start() override;

    // Component lookup with caching; a component that is not registered fails its assertion (raises).
    template <class T>
    static T* Get() {
        const engine::Type* key = &T::StaticType();
        auto& maps = ModuleMaps();
        if (auto it = maps.find(key); it != maps.end()) {
            if (engine::Object* cached = it->second.Get()) return dynamic_cast<T*>(cached);
        }
        T* module = ModuleSystem::GetModule<T>();
        Log::Assert(module != nullptr, std::string(key->FullName()) + " is null");
        maps[key] = engine::Ref<engine::Object>(module);
        return module;
    }

    static RootModule* Base();
    static void SetBase(RootModule* value);
    static DebuggerModule* Debugger();
    static void SetDebugger(DebuggerModule* value);
    static FsmModule* Fsm();
    static ProcedureModule* Procedure();
    static ObjectPoolModule* ObjectPool();
    static ResourceModule* Resource();
    static AudioModule* Audio();
    static SettingModule* Setting();
    static UIModule* UI();
    static LocalizationModule* Localization();
    static SceneModule* Scene();
    static TimerModule* Timer();
    static ::ResourceExtComponent* ResourceExt();

    // Logs "GameModule Shutdown", destroys the "[GameModule]" object and clears every cache.
    static void Shutdown(ShutdownType shutdownType);

    // The cache slot of one accessor (for the accessors defined with their components).
    static engine::Ref<engine::Object>& Cache(Accessor accessor);
    // Returns the cached T, resolving it through Get<T>() when the slot is empty.
    template <class T>
    static T* Cached(Accessor accessor) {
        auto& slot = Cache(accessor);
        if (engine::Object* cached = slot.Get()) return static_cast<T*>(cached);
        T* module = Get<T>();
        slot = engine::Ref<engine::Object>(module);
        return module;
    }

private:
    static std::unordered_map<const engine::Type*, engine::Ref<engine::Object>>& ModuleMaps();
    static inline engine::Ref<engine::GameObject> _gameModuleRoot;
};

} // namespace VovavAzurav
