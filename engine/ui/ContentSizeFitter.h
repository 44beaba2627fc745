#pragma once
// Sizes its own rect on each axis to the minimum or preferred layout size of its object (what its layout
// group or other layout elements say), keeping the current anchors. Runs in the layout pass, before the
// groups of its object place their children.

#include "engine/core/Behaviour.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

class RectTransform;

class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
    ENGINE_TYPE(ContentSizeFitter)
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    // Unconstrained leaves the axis alone.
    FitMode horizontalFit() const { return m_HorizontalFit; }
    void SetHorizontalFit(FitMode value);
    FitMode verticalFit() const { return m_VerticalFit; }
    void SetVerticalFit(FitMode value);

    void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
    void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }

    // The object's rect transform; null when it has a plain transform (the fitter then does nothing).
    RectTransform* rectTransform() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // "m_HorizontalFit", "m_VerticalFit".
    void LoadSettings(const Settings& settings) override;

protected:
    void SetDirty();

private:
    void HandleSelfFittingAlongAxis(int axis);

    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
};

} // namespace engine
