#pragma once
// Sizes that an object asks of the layout group it sits in, over what its other components say (priority 1
// by default; the groups themselves have 0). A negative size gives no opinion. A change marks the layout.

#include "engine/core/Behaviour.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

class RectTransform;

class LayoutElement : public Behaviour, public ILayoutElement, public ILayoutIgnorer {
    ENGINE_TYPE(LayoutElement)
public:
    static constexpr float kUnset = -1;        // a size that gives no opinion
    static constexpr int kDefaultPriority = 1; // above the groups' own values

    // Nothing to work out: the values are set. Derived elements extend these.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}

    // True while enabled and set: the parent's layout group leaves this object alone.
    bool ignoreLayout() const override;
    void SetIgnoreLayout(bool value);
    float minWidth() const override { return m_MinWidth; }
    void SetMinWidth(float value);
    float minHeight() const override { return m_MinHeight; }
    void SetMinHeight(float value);
    float preferredWidth() const override { return m_PreferredWidth; }
    void SetPreferredWidth(float value);
    float preferredHeight() const override { return m_PreferredHeight; }
    void SetPreferredHeight(float value);
    float flexibleWidth() const override { return m_FlexibleWidth; }
    void SetFlexibleWidth(float value);
    float flexibleHeight() const override { return m_FlexibleHeight; }
    void SetFlexibleHeight(float value);
    int layoutPriority() const override { return m_LayoutPriority; }
    void SetLayoutPriority(int value);

    // The object's rect transform; null when it has a plain transform.
    RectTransform* rectTransform() const;

    void OnEnable() override;
    void OnDisable() override;
    // "m_IgnoreLayout", "m_MinWidth", "m_MinHeight", "m_PreferredWidth", "m_PreferredHeight",
    // "m_FlexibleWidth", "m_FlexibleHeight", "m_LayoutPriority".
    void LoadSettings(const Settings& settings) override;

protected:
    // Marks the layout this element belongs to (nothing while the element is not active and enabled).
    void SetDirty();

private:
    void Change(float& field, float value);

    bool m_IgnoreLayout = false;
    float m_MinWidth = kUnset;
    float m_MinHeight = kUnset;
    float m_PreferredWidth = kUnset;
    float m_PreferredHeight = kUnset;
    float m_FlexibleWidth = kUnset;
    float m_FlexibleHeight = kUnset;
    int m_LayoutPriority = kDefaultPriority;
};

} // namespace engine
