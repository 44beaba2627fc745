#pragma once
// Fades and gates a UI subtree: the alpha multiplies the subtree's drawing, and interactable and
// blocksRaycasts are combined with every group above it up to one that ignores its parents.

#include "engine/core/Behaviour.h"

namespace engine {

class CanvasGroup : public Behaviour {
    ENGINE_TYPE(CanvasGroup)
public:
    // 0 transparent .. 1 opaque; clamped (NaN counts as 0).
    float alpha() const { return m_Alpha; }
    void SetAlpha(float value);
    // False makes every selectable of the subtree non-interactable.
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    // False lets pointer rays pass through the subtree's graphics.
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    // True stops the combination with the groups above this one.
    bool ignoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

    // The product of the alphas of the enabled groups from `go` up to the first that ignores its parents.
    static float EffectiveAlpha(const GameObject* go);
    // False when an enabled group from `go` up to the first that ignores its parents is not interactable.
    static bool AllowsInteraction(const GameObject* go);
    // False when such a group does not block raycasts.
    static bool AllowsRaycasts(const GameObject* go);

    void LoadSettings(const Settings& settings) override;

private:
    float m_Alpha = 1;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

} // namespace engine
