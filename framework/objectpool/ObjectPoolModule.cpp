/*
 * Ties the scene component to the pool manager and to the framework's low-memory step. Awake must
 * run before either release method, since both go through the pointer it stores.
 */
#include "framework/objectpool/ObjectPoolModule.h"

#include "framework/log/Log.h"
#include "framework/module/FrameworkSeams.h"
#include "framework/module/GameModule.h"
#include "framework/module/ModuleImpSystem.h"
#include "framework/module/ModuleSystem.h"

namespace VovavAzurav {

ENGINE_REGISTER_TYPE(VovavAzurav::ObjectPoolModule, "VovavAzurav.ObjectPoolModule", VovavAzurav::Module)

ObjectPoolModule* GameModule::ObjectPool() { return Cached<ObjectPoolModule>(Accessor::ObjectPool); }

void ObjectPoolModule::Awake() {
    Module::Awake();
    _objectPoolManager = ModuleImpSystem::GetModule<IObjectPoolManager>();
    if (_objectPoolManager == nullptr) {
        Log::Fatal("Object pool manager is invalid.");
        return;
    }
    // Looked up at each call: the step outlives this component.
    FrameworkSeams::releaseUnusedObjectPools = [] {
        // The lambda captures nothing, so it holds no pointer to a destroyed component; when the
        // lookup gives null, the step does nothing.
        if (auto* module = ModuleSystem::GetModule<ObjectPoolModule>()) module->ReleaseAllUnused();
    };
}

void ObjectPoolModule::Release() {
    Log::Info("Object pool release...");
    _objectPoolManager->Release();
}

void ObjectPoolModule::ReleaseAllUnused() {
    Log::Info("Object pool release all unused...");
    _objectPoolManager->ReleaseAllUnused();
}

} // namespace VovavAzurav
