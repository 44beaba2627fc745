/*
 * Turns a setting into the strict flag of MemoryPool. LoadSettings has to run before Start for the
 * configured value to count, because Start is where the stored choice becomes a flag; changing the
 * choice afterwards does not reach the pool by itself.
 */
#include "framework/memory/MemoryPoolModule.h"

#include "engine/app/Application.h"
#include "engine/scene/Settings.h"
#include "framework/log/Log.h"

ENGINE_REGISTER_TYPE(VovavAzurav::MemoryPoolModule, "VovavAzurav.MemoryPoolModule", VovavAzurav::Module)

namespace VovavAzurav {

void MemoryPoolModule::LoadSettings(const engine::Settings& settings) {
    settings.Get("m_EnableStrictCheck", m_EnableStrictCheck);
}

void MemoryPoolModule::Start() {
    switch (m_EnableStrictCheck) {
    case MemoryStrictCheckType::AlwaysEnable:
        SetEnableStrictCheck(true);
        break;
    case MemoryStrictCheckType::OnlyEnableWhenDevelopment:
        SetEnableStrictCheck(engine::Application::isDevelopmentBuild());
        break;
    case MemoryStrictCheckType::OnlyEnableInEditor:
        SetEnableStrictCheck(engine::Application::isEditor());
        break;
    // Any remaining value, including an integer outside the enumeration, ends here and switches
    // strict checking off.
    default:
        SetEnableStrictCheck(false);
        break;
    }
}

void MemoryPoolModule::SetEnableStrictCheck(bool value) {
    MemoryPool::SetEnableStrictCheck(value);
    if (value) Log::Info("Strict checking is enabled for the Memory Pool. It will drastically affect the performance.");
}

} // namespace VovavAzurav
