#pragma once
// A button that keeps clicking while it is held: the first frame of the hold clicks (when the last click
// is older than the interval), then one click per reactInterval of real time (only one with reactOnce).
// A tap released before any frame could react clicks once through the pointer click. Pointer down, up and
// exit are also raised as events.

#include "engine/core/Event.h"
#include "engine/ui/Button.h"

class ConsecutiveReactButton : public engine::Button {
    ENGINE_TYPE(ConsecutiveReactButton)
public:
    static constexpr float kDefaultReactInterval = 0.1f; // seconds of real time between repeated clicks

    engine::Event<> onPointerDown;               // after the toolkit's press handling
    engine::Event<> onPointerUp;                 // after the toolkit's release handling
    engine::Event<> onPointerExit;               // after the toolkit's exit handling
    bool reactOnce = false;                      // one click per hold
    float reactInterval = kDefaultReactInterval; // seconds of real time
    bool _isReacted = false;                     // the current hold already clicked
    bool _isInsideBtn = false;                   // the pointer went down here and has not left
    float _lastReactTime = 0;                    // real time since start-up of the last click, seconds

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    // The toolkit's click, only when the hold has not clicked yet and the pointer stayed inside.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    // The repeat step.
    void Update() override;

    // "reactOnce", "reactInterval", then the button's settings.
    void LoadSettings(const engine::Settings& settings) override;
};
