/*
 * Keeps the list of scene components and drives the teardown of the whole framework. Components
 * add themselves through Module::Awake, and lookups scan the list in registration order. Shutdown
 * runs the root component's own shutdown, drops the registrations and the GameModule caches, and
 * only then quits, reloads the scene or simply returns.
 */
#include "framework/module/ModuleSystem.h"

#include "engine/app/Application.h"
#include "engine/scene/Scene.h"
#include "framework/log/Log.h"
#include "framework/module/GameModule.h"
#include "framework/module/RootModule.h"
#include "framework/utility/UtilityEngine.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::Module, "VovavAzurav.Module", engine::Behaviour)

const char* EnumName(ShutdownType type) {
    switch (type) {
    case ShutdownType::None: return "None";
    case ShutdownType::Restart: return "Restart";
    case ShutdownType::Quit: return "Quit";
    }
    // Reached only by a value outside the three enumerators; callers get null instead of a name.
    return nullptr;
}

void Module::Awake() { ModuleSystem::RegisterModule(this); }

VovavAzuravLinkedList<ModuleSystem::Entry>& ModuleSystem::Modules() {
    static VovavAzuravLinkedList<Entry> modules;
    return modules;
}

void ModuleSystem::RegisterModule(Module* module) {
    if (module == nullptr) {
        Log::Error("Engine Module is invalid.");
        return;
    }
    const engine::Type& type = module->GetType();
    for (const Entry& entry : Modules()) {
        // Compares type descriptors by address, so only the exact concrete type counts as a
        // duplicate; a subclass of a registered type gets its own entry.
        if (entry.type == &type) {
            Log::Error("VovavAzurav component type '{0}' is already exist.", type.FullName());
            return;
        }
    }
    Modules().AddLast(Entry{engine::Ref<Module>(module), &type});
}

Module* ModuleSystem::GetModule(const engine::Type& type) {
    for (const Entry& entry : Modules()) {
        if (entry.type == &type) return entry.module.Get();
    }
    return nullptr;
}

Module* ModuleSystem::GetModule(std::string_view typeName) {
    for (const Entry& entry : Modules()) {
        // When two types share a short name, the one registered first is returned; the full name
        // tells them apart.
        if (entry.type->FullName() == typeName || entry.type->Name() == typeName) return entry.module.Get();
    }
    return nullptr;
}

int ModuleSystem::Count() { return Modules().Count(); }

void ModuleSystem::Shutdown(ShutdownType shutdownType) {
    Log::Info("Shutdown VovavAzurav ({0})...", shutdownType);
    Utility::Engine::Shutdown();
    // Must precede the Clear below, after which the lookup would return null and the root's
    // shutdown would be skipped.
    if (auto* root = GetModule<RootModule>()) root->Shutdown();
    // RegisterModule refuses a type that is still listed, so without this the components of a
    // reloaded scene could not register.
    Modules().Clear();
    GameModule::Shutdown(shutdownType);
    switch (shutdownType) {
    case ShutdownType::Quit: engine::Application::Quit(); break;
    case ShutdownType::Restart: engine::SceneManager::LoadScene(VovavAzuravSceneId); break;
    case ShutdownType::None: break;
    }
}

} // namespace VovavAzurav
