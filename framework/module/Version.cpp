/*
 * Answers version queries through the installed helper, falling back to an empty string without
 * one, and copies the engine clock into GameTime's shared fields.
 */
#include "framework/module/Version.h"

#include "engine/app/Application.h"
#include "engine/app/Clock.h"
#include "framework/module/GameTime.h"

namespace VovavAzurav {

// The registered name of DefaultVersionHelper has to agree with RootModule's default
// m_VersionHelperTypeName, which is looked up as text.
ENGINE_REGISTER_TYPE(VovavAzurav::Version::IVersionHelper, "VovavAzurav.Version+IVersionHelper")
ENGINE_REGISTER_TYPE(VovavAzurav::DefaultVersionHelper, "VovavAzurav.DefaultVersionHelper", engine::Reflected,
                     VovavAzurav::Version::IVersionHelper)

std::string Version::GameVersion() { return s_VersionHelper ? s_VersionHelper->GameVersion() : std::string(); }

std::string Version::InternalGameVersion() {
    return s_VersionHelper ? s_VersionHelper->InternalGameVersion() : std::string();
}

void Version::SetVersionHelper(std::unique_ptr<IVersionHelper> versionHelper) {
    s_VersionHelper = std::move(versionHelper);
}

std::string DefaultVersionHelper::GameVersion() { return engine::Application::version(); }

// Readers of GameTime see this snapshot until the next call, not the live clock.
void GameTime::StartFrame() {
    time = engine::Time::time();
    deltaTime = engine::Time::deltaTime();
    unscaledDeltaTime = engine::Time::unscaledDeltaTime();
    fixedDeltaTime = engine::Time::fixedDeltaTime();
    // As a float, the count is exact for every whole number up to 16,777,216.
    frameCount = static_cast<float>(engine::Time::frameCount());
    unscaledTime = engine::Time::unscaledTime();
}

} // namespace VovavAzurav
