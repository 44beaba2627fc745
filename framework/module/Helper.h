#pragma once
// Helper components chosen by type name in scene settings, or given as a custom instance.

#include <string>

#include "engine/core/GameObject.h"
#include "framework/log/Log.h"
#include "framework/utility/UtilityAssembly.h"

namespace VovavAzurav {

class Helper {
public:
    // A component of the named type on a new root object, or the custom helper (cloned when it
    // is not in a loaded scene, or when index > 0). Null, with a warning, when neither works.
    // The caller names and parents the object.
    template <class T>
    static T* CreateHelper(const std::string& helperTypeName, T* customHelper, int index = 0) {
        const engine::Type& wanted = T::StaticType();
        if (helperTypeName.empty()) {
            if (customHelper == nullptr) {
                Log::Warning("You must set custom helper with '{0}' type first.", wanted.FullName());
                return nullptr;
            }
            if (InLoadedScene(customHelper->gameObject()) && index <= 0) return customHelper;
            return engine::Instantiate(*customHelper);
        }
        const engine::Type* type = Utility::Assembly::GetType(helperTypeName);
        if (type == nullptr) {
            Log::Warning("Can not find helper type '{0}'.", helperTypeName);
            return nullptr;
        }
        if (!wanted.IsAssignableFrom(*type)) {
            Log::Warning("Type '{0}' is not assignable from '{1}'.", wanted.FullName(), type->FullName());
            return nullptr;
        }
        engine::GameObject* go = engine::GameObject::Create();
        return dynamic_cast<T*>(go->AddComponent(*type));
    }

private:
    static bool InLoadedScene(const engine::GameObject* go);
};

} // namespace VovavAzurav
