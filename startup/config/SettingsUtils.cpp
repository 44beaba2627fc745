/*
 * Loads the global settings asset on demand, keeps it in one shared cache and answers lookups from
 * it. The part accessors go through Required(), which turns a missing asset into an exception, and
 * the lookups build on them. Returned references and pointers lead into the cached asset, so a
 * change made through one is seen by later readers, and none may be kept across ResetCache or a
 * reload.
 */
#include "startup/config/SettingsUtils.h"

#include <filesystem>
#include <stdexcept>

std::unique_ptr<EngineSettings>& SettingsUtils::Cache() {
    static std::unique_ptr<EngineSettings> cache;
    return cache;
}

void SettingsUtils::ResetCache() { Cache().reset(); }

EngineSettings* SettingsUtils::GlobalSettings() {
    auto& cache = Cache();
    // The cache may still own an object the engine has marked destroyed, hence the second test. A
    // failed load leaves the cache null, so the next call tries, and logs, again.
    if (!cache || cache->IsDestroyed()) cache = GetSingletonAssetsByResources<EngineSettings>(GlobalSettingsPath);
    return cache.get();
}

namespace {
EngineSettings& Required() {
    EngineSettings* settings = SettingsUtils::GlobalSettings();
    if (settings == nullptr) {
        throw std::logic_error(std::string("the global settings asset '") + SettingsUtils::GlobalSettingsPath +
                               "' is missing");
    }
    return *settings;
}
} // namespace

FrameworkGlobalSettings& SettingsUtils::GetFrameworkGlobalSettings() { return Required().m_FrameworkGlobalSettings; }

HotUpdateCustomGlobalSettings& SettingsUtils::GetHotUpdateCustomGlobalSettings() {
    return Required().m_HotUpdateCustomGlobalSettings;
}

ResourcesArea& SettingsUtils::GetResourcesArea() {
    auto& area = GetFrameworkGlobalSettings().m_ResourcesArea;
    // The area is created inside the cached asset, so later calls return the same one along with
    // any edits made to it.
    if (!area) area.emplace();
    return *area;
}

void SettingsUtils::SetHotUpdateAssemblies(const std::vector<std::string>& assemblies) {
    GetHotUpdateCustomGlobalSettings().HotUpdateAssemblies = assemblies;
}

void SettingsUtils::SetAOTMetaAssemblies(const std::vector<std::string>& assemblies) {
    GetHotUpdateCustomGlobalSettings().AOTMetaAssemblies = assemblies;
}

std::string SettingsUtils::CompleteDownLoadPath() {
    const ResourcesArea& area = GetResourcesArea();
    switch (area.m_ServerType) {
    case ServerTypeEnum::Extranet: return area.m_ExtraResourceSourceUrl;
    case ServerTypeEnum::Formal: return area.m_FormalResourceSourceUrl;
    // Covers Intranet and None, as well as a stored number that matches no enumerator.
    default: return area.m_InnerResourceSourceUrl;
    }
}

std::string SettingsUtils::GetResDownLoadPath(const std::string& fileName) {
    const ResourcesArea& area = GetResourcesArea();
    // With type "Default", code "0" and file "a.bin" this gives the base followed by
    // "/Default_0/Android/a.bin". fileName must be relative, since joining an absolute path drops
    // everything before it.
    std::string path = (std::filesystem::path(CompleteDownLoadPath()) /
                        (area.m_ResAdminType + "_" + area.m_ResAdminCode) / "Android" / fileName)
                           .string();
    // On Windows the path join inserts backslashes, while the result is used as a URL-style path.
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// An empty channelName means the asset's current channel. The server must carry the name the
// channel has selected; if it is not found there, the search goes on to later channels of the same
// name. The result is null when nothing matches.
const ServerIpAndPort* SettingsUtils::FindServerIpAndPort(const std::string& channelName) {
    const FrameworkGlobalSettings& settings = GetFrameworkGlobalSettings();
    const std::string& name = channelName.empty() ? settings.m_CurUseServerChannel : channelName;
    for (const auto& channel : settings.m_ServerChannelInfos) {
        if (channel.channelName != name) continue;
        for (const auto& server : channel.serverIpAndPorts) {
            if (server.serverName == channel.curUseServerName) return &server;
        }
    }
    return nullptr;
}

std::string SettingsUtils::GetServerIp(const std::string& channelName) {
    const ServerIpAndPort* server = FindServerIpAndPort(channelName);
    // An unmatched server and one stored without an ip both give an empty string;
    // FindServerIpAndPort tells them apart.
    return server ? server->ip : std::string();
}

int SettingsUtils::GetServerPort(const std::string& channelName) {
    const ServerIpAndPort* server = FindServerIpAndPort(channelName);
    return server ? server->port : 0;
}

const std::vector<ScriptGenerateRuler>& SettingsUtils::GetScriptGenerateRule() {
    return GetFrameworkGlobalSettings().scriptGenerateRule;
}

const std::string& SettingsUtils::GetUINameSpace() { return GetFrameworkGlobalSettings().namespace_; }
