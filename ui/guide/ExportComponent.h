#pragma once
// Template data: lists of a template's exported parts for readers outside the client. Nothing in the client
// reads them. Lists start empty.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/guide/RedDot.h"

class ExportComponent : public engine::Behaviour {
    ENGINE_TYPE(ExportComponent)
public:
    std::vector<engine::Ref<engine::Text>> m_I18nTxtList;
    std::vector<engine::Ref<engine::Button>> m_buttonList;
    std::vector<engine::Ref<engine::Toggle>> ToggleList;
    std::vector<engine::Ref<engine::Text>> m_txtList;
    std::vector<engine::Ref<engine::Image>> m_imgList;
    std::vector<engine::Ref<engine::Slider>> m_sldList;
    std::vector<engine::Ref<engine::InputField>> m_inputList;
    std::vector<engine::Ref<engine::Graphic>> m_animList; // the animated graphics
    std::vector<engine::Ref<RedDot>> m_dotList;
    std::vector<engine::Ref<engine::GameObject>> m_objectList;
    std::vector<engine::Ref<engine::GameObject>> m_layoutList;
    std::vector<engine::Ref<engine::GameObject>> m_layoutList_bottom;
    bool m_hideAnim = false;
    int m_layer = 0;
    int Type = 0;
    int opentype = 0;
    bool m_isBGTips = false;
    bool isShowBottom = true;

    // Resolves the lists' paths.
    void Awake() override;
    // Each list under its field name as an array of paths below this object; the flags and numbers by name.
    void LoadSettings(const engine::Settings& settings) override;

private:
    struct Paths {
        std::vector<std::string> i18nTxt, button, toggle, txt, img, sld, input, anim, dot, object, layout, layoutBottom;
    } m_paths;
};
