/*
 * Turns the stored JSON settings into an EngineSettings object. LoadFromJson starts from a
 * default-made asset and passes the two top-level sections to their from_json overloads, which
 * overwrite fields through Read and ReadEnum. Nested records and lists come back to the smaller
 * overloads, because nlohmann's get finds from_json by argument type. Those overloads therefore
 * have to stay in the namespace of their records.
 */
#include "startup/config/EngineSettings.h"

ENGINE_REGISTER_TYPE(EngineSettings, "EngineSettings", engine::Object)

namespace {

// The skip on absent or null is what keeps a fallback in place. A value of the wrong kind makes
// get throw before the assignment, so out is then unchanged. Lists are replaced, not appended to:
// a stored HotUpdateAssemblies of one name leaves one entry, not the five fallbacks plus one.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    out = it->get<T>();
}

template <class E>
void ReadEnum(const nlohmann::json& j, const char* key, E& out) {
    // Enums are stored as numbers. Starting from the current value means a missing key casts back
    // to the same enumerator: Intranet goes in as 1 and comes out as Intranet.
    int value = static_cast<int>(out);
    Read(j, key, value);
    out = static_cast<E>(value);
}

} // namespace

void from_json(const nlohmann::json& j, ScriptGenerateRuler& r) {
    Read(j, "uiElementRegex", r.uiElementRegex);
    Read(j, "componentName", r.componentName);
}

void from_json(const nlohmann::json& j, ServerIpAndPort& s) {
    Read(j, "serverName", s.serverName);
    Read(j, "ip", s.ip);
    Read(j, "port", s.port);
}

void from_json(const nlohmann::json& j, ServerChannelInfo& c) {
    Read(j, "channelName", c.channelName);
    Read(j, "curUseServerName", c.curUseServerName);
    Read(j, "serverIpAndPorts", c.serverIpAndPorts);
}

void from_json(const nlohmann::json& j, ResourcesArea& a) {
    Read(j, "m_ResAdminType", a.m_ResAdminType);
    Read(j, "m_ResAdminCode", a.m_ResAdminCode);
    ReadEnum(j, "m_ServerType", a.m_ServerType);
    Read(j, "m_CleanCommitPathRes", a.m_CleanCommitPathRes);
    Read(j, "m_InnerResourceSourceUrl", a.m_InnerResourceSourceUrl);
    Read(j, "m_ExtraResourceSourceUrl", a.m_ExtraResourceSourceUrl);
    Read(j, "m_FormalResourceSourceUrl", a.m_FormalResourceSourceUrl);
}

void from_json(const nlohmann::json& j, FrameworkGlobalSettings& f) {
    Read(j, "m_ScriptAuthor", f.m_ScriptAuthor);
    Read(j, "m_ScriptVersion", f.m_ScriptVersion);
    ReadEnum(j, "mAppStageEnum", f.mAppStageEnum);
    Read(j, "m_DefaultFont", f.m_DefaultFont);
    // Read into a fresh area so that keys missing from the section get the ResourcesArea
    // fallbacks: a section holding only m_ResAdminCode "7" still has type "Default". Without the
    // section the optional stays empty, which GetResourcesArea relies on to fill it later.
    if (auto it = j.find("m_ResourcesArea"); it != j.end() && !it->is_null()) {
        ResourcesArea area;
        from_json(*it, area);
        f.m_ResourcesArea = area;
    }
    Read(j, "m_AtlasFolder", f.m_AtlasFolder);
    Read(j, "m_CurUseServerChannel", f.m_CurUseServerChannel);
    Read(j, "m_ServerChannelInfos", f.m_ServerChannelInfos);
    Read(j, "namespace", f.namespace_);
    Read(j, "scriptGenerateRule", f.scriptGenerateRule);
}

void from_json(const nlohmann::json& j, HotUpdateCustomGlobalSettings& h) {
    Read(j, "HotUpdateAssemblies", h.HotUpdateAssemblies);
    Read(j, "AOTMetaAssemblies", h.AOTMetaAssemblies);
    Read(j, "LogicMainDllName", h.LogicMainDllName);
    Read(j, "AssemblyTextAssetExtension", h.AssemblyTextAssetExtension);
    Read(j, "AssemblyTextAssetPath", h.AssemblyTextAssetPath);
    Read(j, "HotUpdateGlobalSettings", h.HotUpdateGlobalSettings);
}

// The entries are name prefixes, so order matters to a reader that takes the first match:
// "m_scrollBar" has to stand before "m_scroll", which is a prefix of it too. A stored
// scriptGenerateRule list replaces this whole table.
std::vector<ScriptGenerateRuler> FrameworkGlobalSettings::DefaultScriptGenerateRules() {
    return {{"m_go", "GameObject"},
            {"m_item", "GameObject"},
            {"m_tf", "Transform"},
            {"m_rect", "RectTransform"},
            {"m_text", "Text"},
            {"m_richText", "RichTextItem"},
            {"m_btn", "Button"},
            {"m_img", "Image"},
            {"m_rimg", "RawImage"},
            {"m_scrollBar", "Scrollbar"},
            {"m_scroll", "ScrollRect"},
            {"m_input", "InputField"},
            {"m_grid", "GridLayoutGroup"},
            {"m_hlay", "HorizontalLayoutGroup"},
            {"m_vlay", "VerticalLayoutGroup"},
            {"m_red", "RedDot"},
            {"m_slider", "Slider"},
            {"m_group", "ToggleGroup"},
            {"m_curve", "AnimationCurve"},
            {"m_canvasGroup", "CanvasGroup"}};
}

// Both parts are replaced as a whole, with no field-by-field merge. References handed out earlier
// by the getters stay valid and see the new values.
void EngineSettings::Set(FrameworkGlobalSettings framework, HotUpdateCustomGlobalSettings hotUpdate) {
    m_FrameworkGlobalSettings = std::move(framework);
    m_HotUpdateCustomGlobalSettings = std::move(hotUpdate);
}

std::unique_ptr<EngineSettings> EngineSettings::LoadFromJson(const nlohmann::json& data) {
    auto settings = std::make_unique<EngineSettings>();
    settings->SetName("EngineGlobalSettings");
    // Checked explicitly because find on a JSON array or number just returns end(), which would
    // pass off such input as an asset made only of fallbacks.
    if (!data.is_object()) throw std::invalid_argument("EngineGlobalSettings must be a JSON object");
    if (auto it = data.find("m_FrameworkGlobalSettings"); it != data.end() && !it->is_null()) {
        from_json(*it, settings->m_FrameworkGlobalSettings);
    }
    if (auto it = data.find("m_HotUpdateCustomGlobalSettings"); it != data.end() && !it->is_null()) {
        from_json(*it, settings->m_HotUpdateCustomGlobalSettings);
    }
    return settings;
}
