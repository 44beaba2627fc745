/*
 * Turns the path and type texts of a template into an indexed list of component references.
 * LoadSettings checks and stores the pairs; Awake later resolves them in the same order, so the
 * settings have to be loaded before Awake for the list to be filled. A failed lookup still adds an
 * entry, which keeps position 2 of the settings at position 2 of the list.
 */
#include "ui/guide/ComponentAutoBindTool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Type.h"
#include "engine/scene/Settings.h"
#include "ui/input/detail/SceneRefs.h"

ENGINE_REGISTER_TYPE(::ComponentAutoBindTool, "ComponentAutoBindTool", engine::Behaviour)

void ComponentAutoBindTool::Awake() {
    bindComponents.clear();
    for (const Entry& e : m_entries) {
        engine::Component* found = nullptr;
        engine::GameObject* go = ui_detail::FindObject(*this, "bindComponents", e.path);
        const engine::Type* type = engine::Type::Find(e.type);
        if (go != nullptr && type != nullptr) found = go->GetComponent(*type);
        // Covers an object that lacks the component and also a type name that is not registered; a
        // path without an object is not logged here.
        if (go != nullptr && found == nullptr)
            engine::Debug::LogError("ComponentAutoBindTool: 'bindComponents' at '" + e.path + "' has no " + e.type);
        bindComponents.emplace_back(found);
    }
}

void ComponentAutoBindTool::LoadSettings(const engine::Settings& settings) {
    // Without the key, the entries held so far stay as they are.
    if (!settings.Has("bindComponents")) return;
    nlohmann::json list;
    settings.Get("bindComponents", list);
    const char* expected = "an array of { \"path\": text, \"type\": text }";
    if (!list.is_array()) settings.Fail("bindComponents", expected);
    m_entries.clear();
    for (const nlohmann::json& item : list) {
        if (!item.is_object() || !item.contains("path") || !item["path"].is_string() || !item.contains("type") ||
            !item["type"].is_string())
            settings.Fail("bindComponents", expected);
        m_entries.push_back(Entry{item["path"].get<std::string>(), item["type"].get<std::string>()});
    }
}
