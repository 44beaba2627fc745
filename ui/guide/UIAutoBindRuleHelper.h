#pragma once
// The naming rule of bound UI objects: "<prefix>_..._<field>", where the prefix is the uiElementRegex of a
// script generation rule (the first rule whose prefix the whole name begins with names the component type)
// and the last '_'-separated piece is the field name.

#include "ui/guide/IAutoBindRuleHelper.h"

class UIAutoBindRuleHelper : public IAutoBindRuleHelper {
public:
    static constexpr char kSeparator = '_';

    // A name without '_' gives false silently; a name no rule matches gives false with a warning
    // name + "的命名中" + name + "不存在对应的组件类型，绑定失败" on the engine's warning channel. A null
    // transform gives false.
    bool IsValidBind(engine::Transform* targetTransform, std::vector<std::string>& filedNames,
                     std::vector<std::string>& componentTypeNames) override;
};

// Plain classes with no behaviour, kept for the template data that names them.
class EngineStartListener {};
