/*
 * Derives a field name and a component type name from an object's name by matching it against the
 * script generation rules.
 */
#include "ui/guide/UIAutoBindRuleHelper.h"

#include "engine/console/Debug.h"
#include "engine/core/GameObject.h"
#include "startup/config/SettingsUtils.h"

bool UIAutoBindRuleHelper::IsValidBind(engine::Transform* targetTransform, std::vector<std::string>& filedNames,
                                       std::vector<std::string>& componentTypeNames) {
    if (targetTransform == nullptr) return false;
    const std::string& name = targetTransform->gameObject()->Name();
    const size_t lastSeparator = name.rfind(kSeparator);
    if (lastSeparator == std::string::npos) return false;

    for (const ScriptGenerateRuler& rule : SettingsUtils::GetScriptGenerateRule()) {
        // A literal prefix comparison, not a pattern match. The first hit ends the search, so a
        // longer prefix has to stand before a shorter one that it begins with.
        if (name.starts_with(rule.uiElementRegex)) {
            // For "a_b_Close" this is "Close".
            filedNames.push_back(name.substr(lastSeparator + 1));
            componentTypeNames.push_back(rule.componentName);
            return true;
        }
    }
    engine::Debug::LogWarning(name + "的命名中" + name + "不存在对应的组件类型，绑定失败");
    return false;
}
