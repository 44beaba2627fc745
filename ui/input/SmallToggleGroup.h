#pragma once
// A small group of toggles that fades in one after another and slides their "Background" images into
// place when shown, and hides at once. Bind OnClickedToggle to a toggle's value change in the scene.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Toggle.h"
#include "packages/tween/Tween.h"

class SmallToggleGroup : public engine::Behaviour {
    ENGINE_TYPE(SmallToggleGroup)
public:
    static constexpr float kDefaultFadeTime = 0.1f; // seconds per toggle fade
    static constexpr float kDefaultMoveTime = 0.1f; // seconds of each slide in
    static constexpr float kHideMoveTime = 0.01f;   // seconds of the slide out
    static constexpr float kHiddenStep = 46;        // local y of toggle i's background when hidden: step × (i + 1)
    static constexpr const char* kBackgroundName = "Background";

    std::vector<engine::Ref<engine::Toggle>> smallToggles; // rebuilt from the direct children when started
    float fadeTime = kDefaultFadeTime;
    float moveTime = kDefaultMoveTime;

    SmallToggleGroup() = default;
    // A copy starts with no running tweens.
    SmallToggleGroup(const SmallToggleGroup& other);

    // true: shows the group (alpha 1), fades the toggles in one after another and slides every background to
    // local y 0 at once; false: hides the group and its toggles (alpha 0), slides the backgrounds out and
    // deactivates the group's object. A new call stops the tweens of the previous one.
    void OnClickedToggle(bool flag);

    void Start() override;
    // Deactivates its own object.
    void OnDisable() override;
    void OnDestroy() override;
    // "fadeTime", "moveTime".
    void LoadSettings(const engine::Settings& settings) override;

private:
    void KillTweens();
    void FadeFrom(size_t index);

    std::vector<tween::Tween> m_tweens;
};
