/*
 * Fills lists of component and object references from paths kept in the settings. LoadSettings
 * only stores the paths and the plain values; Awake then looks every path up below this object and
 * replaces the lists. Settings loaded after Awake therefore change the paths but not the lists
 * already resolved.
 */
#include "ui/guide/ExportComponent.h"

#include "engine/scene/Settings.h"
#include "ui/input/detail/SceneRefs.h"

ENGINE_REGISTER_TYPE(::ExportComponent, "ExportComponent", engine::Behaviour)

void ExportComponent::Awake() {
    using ui_detail::FindParts;
    // The text argument repeats the settings key that LoadSettings reads, so a new list needs the
    // same name in both methods.
    m_I18nTxtList = FindParts<engine::Text>(*this, "m_I18nTxtList", m_paths.i18nTxt);
    m_buttonList = FindParts<engine::Button>(*this, "m_buttonList", m_paths.button);
    ToggleList = FindParts<engine::Toggle>(*this, "ToggleList", m_paths.toggle);
    m_txtList = FindParts<engine::Text>(*this, "m_txtList", m_paths.txt);
    m_imgList = FindParts<engine::Image>(*this, "m_imgList", m_paths.img);
    m_sldList = FindParts<engine::Slider>(*this, "m_sldList", m_paths.sld);
    m_inputList = FindParts<engine::InputField>(*this, "m_inputList", m_paths.input);
    m_animList = FindParts<engine::Graphic>(*this, "m_animList", m_paths.anim);
    m_dotList = FindParts<RedDot>(*this, "m_dotList", m_paths.dot);
    // These three lists hold whole objects, so no component type is given for the lookup.
    m_objectList = ui_detail::FindObjects(*this, "m_objectList", m_paths.object);
    m_layoutList = ui_detail::FindObjects(*this, "m_layoutList", m_paths.layout);
    m_layoutList_bottom = ui_detail::FindObjects(*this, "m_layoutList_bottom", m_paths.layoutBottom);
}

void ExportComponent::LoadSettings(const engine::Settings& settings) {
    // The results go to m_paths and not to the public lists, which hold references and not texts.
    settings.Get("m_I18nTxtList", m_paths.i18nTxt);
    settings.Get("m_buttonList", m_paths.button);
    settings.Get("ToggleList", m_paths.toggle);
    settings.Get("m_txtList", m_paths.txt);
    settings.Get("m_imgList", m_paths.img);
    settings.Get("m_sldList", m_paths.sld);
    settings.Get("m_inputList", m_paths.input);
    settings.Get("m_animList", m_paths.anim);
    settings.Get("m_dotList", m_paths.dot);
    settings.Get("m_objectList", m_paths.object);
    settings.Get("m_layoutList", m_paths.layout);
    settings.Get("m_layoutList_bottom", m_paths.layoutBottom);
    // Flags and numbers need no lookup, so they go straight into the public fields.
    settings.Get("m_hideAnim", m_hideAnim);
    settings.Get("m_layer", m_layer);
    settings.Get("Type", Type);
    settings.Get("opentype", opentype);
    settings.Get("m_isBGTips", m_isBGTips);
    settings.Get("isShowBottom", isShowBottom);
}
