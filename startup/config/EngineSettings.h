#pragma once
// The global settings asset "EngineGlobalSettings": build and tooling values.
// A freshly made record holds the fallback values; a stored asset's values
// replace them field by field, so a field the asset lacks keeps its fallback.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

enum class AppStageEnum { Debug = 1, Alpha = 2, Beta = 3, Rc = 4, Release = 5 };
enum class ServerTypeEnum { None = 0, Intranet = 1, Extranet = 2, Formal = 3 };

struct ScriptGenerateRuler {
    std::string uiElementRegex; // a field-name prefix
    std::string componentName;  // the type name of the component kind such a field binds
};

struct ServerIpAndPort {
    std::string serverName;
    std::string ip;
    int port = 0;
};

struct ServerChannelInfo {
    std::string channelName;
    std::string curUseServerName;
    std::vector<ServerIpAndPort> serverIpAndPorts;
};

struct ResourcesArea {
    static constexpr const char* DefaultSourceUrl = "http://127.0.0.1:8088"; // the local host, port 8088
    std::string m_ResAdminType = "Default";
    std::string m_ResAdminCode = "0";
    ServerTypeEnum m_ServerType = ServerTypeEnum::Intranet;
    bool m_CleanCommitPathRes = true;
    std::string m_InnerResourceSourceUrl = DefaultSourceUrl;
    std::string m_ExtraResourceSourceUrl = DefaultSourceUrl;
    std::string m_FormalResourceSourceUrl = DefaultSourceUrl;
};

struct FrameworkGlobalSettings {
    std::string m_ScriptAuthor = "Default";
    std::string m_ScriptVersion = "0.1";
    AppStageEnum mAppStageEnum = AppStageEnum::Debug;
    std::string m_DefaultFont = "Arial";
    std::optional<ResourcesArea> m_ResourcesArea; // none by fallback
    std::string m_AtlasFolder = "Assets/AssetRaw/Atlas";
    std::string m_CurUseServerChannel;
    std::vector<ServerChannelInfo> m_ServerChannelInfos;
    std::string namespace_ = "GameLogic"; // "namespace" in the stored asset
    std::vector<ScriptGenerateRuler> scriptGenerateRule = DefaultScriptGenerateRules();

    // The 20 UI auto-bind rules, in order.
    static std::vector<ScriptGenerateRuler> DefaultScriptGenerateRules();
};

struct HotUpdateCustomGlobalSettings {
    std::vector<std::string> HotUpdateAssemblies = {"GameBase", "GameProto", "BattleCore", "GameLogic", "GameMain"};
    std::vector<std::string> AOTMetaAssemblies = {"mscorlib", "System", "System.Core"};
    std::string LogicMainDllName = "GameMain";
    std::string AssemblyTextAssetExtension = ".bytes";
    std::string AssemblyTextAssetPath = "AssetRaw/DLL";
    std::string HotUpdateGlobalSettings;
};

class EngineSettings : public engine::Object {
    ENGINE_TYPE(EngineSettings)
public:
    FrameworkGlobalSettings m_FrameworkGlobalSettings;
    HotUpdateCustomGlobalSettings m_HotUpdateCustomGlobalSettings;

    FrameworkGlobalSettings& GetFrameworkGlobalSettings() { return m_FrameworkGlobalSettings; }
    HotUpdateCustomGlobalSettings& GetHotUpdateCustomGlobalSettings() { return m_HotUpdateCustomGlobalSettings; }
    void Set(FrameworkGlobalSettings framework, HotUpdateCustomGlobalSettings hotUpdate);

    // The asset from its stored JSON form; throws nlohmann::json::exception naming a field of the wrong kind.
    static std::unique_ptr<EngineSettings> LoadFromJson(const nlohmann::json& data);
};
