#pragma once
// Accessors of the global settings asset "EngineGlobalSettings".

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Resources.h"
#include "framework/log/Log.h"
#include "startup/config/EngineSettings.h"

class SettingsUtils {
public:
    static constexpr const char* GlobalSettingsPath = "EngineGlobalSettings";

    // The cached asset, loaded from the built-in resources on first use (or after it was destroyed);
    // null when there is none.
    static EngineSettings* GlobalSettings();
    // The parts below expect the asset to exist (they throw std::logic_error when it does not).
    static FrameworkGlobalSettings& GetFrameworkGlobalSettings();
    static HotUpdateCustomGlobalSettings& GetHotUpdateCustomGlobalSettings();
    static ResourcesArea& GetResourcesArea(); // created with its fallbacks when the asset has none
    static void SetHotUpdateAssemblies(const std::vector<std::string>& assemblies);
    static void SetAOTMetaAssemblies(const std::vector<std::string>& assemblies);
    static std::string CompleteDownLoadPath();
    static std::string GetResDownLoadPath(const std::string& fileName);
    static std::string GetPlatformName() { return "Android"; }
    static const ServerIpAndPort* FindServerIpAndPort(const std::string& channelName = "");
    static std::string GetServerIp(const std::string& channelName = "");
    static int GetServerPort(const std::string& channelName = "");
    static const std::vector<ScriptGenerateRuler>& GetScriptGenerateRule();
    static const std::string& GetUINameSpace();

    // The built-in resource "<path>.json" as a T; null, with an error line, when there is none.
    template <class T>
    static std::unique_ptr<T> GetSingletonAssetsByResources(const std::string& path) {
        auto text = engine::Resources::LoadText(path + ".json");
        if (!text) {
            VovavAzurav::Log::Error("Could not found " + T::StaticType().Name() + " asset，so auto create:" + path +
                                    ".");
            return nullptr;
        }
        try {
            return T::LoadFromJson(nlohmann::json::parse(*text));
        } catch (const std::exception& e) {
            VovavAzurav::Log::Error("Settings asset '{0}' is damaged: {1}", path, e.what());
            return nullptr;
        }
    }

    // Drops the cached asset (tests).
    static void ResetCache();

private:
    static std::unique_ptr<EngineSettings>& Cache();
};
