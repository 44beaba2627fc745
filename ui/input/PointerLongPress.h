#pragma once
// Long press with an accelerating value: after durationThreshold seconds of holding, onLongPress reports
// every callIntervalTime seconds the distance covered under constant acceleration
// (t × (2 × startSpeed + t × addSpeed) / 2 for t seconds since the threshold), rounded down and capped at
// maxValue; with callIntervalTime 0 or less it reports 0 once. A click that did not turn into a long press
// raises onClick. Only the left mouse button and touches count; times are seconds of scaled time.

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"

class PointerLongPress : public engine::Behaviour,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerExitHandler,
                         public engine::IPointerClickHandler {
    ENGINE_TYPE(PointerLongPress)
public:
    using OnLongPressEvent = engine::Event<int>;

    static constexpr float kDefaultDurationThreshold = 1.0f; // seconds
    static constexpr float kDefaultStartSpeed = 3.0f;        // value per second at the threshold
    static constexpr float kDefaultAddSpeed = 2.0f;          // value per second, per second
    static constexpr float kDefaultMaxValue = 25.0f;
    static constexpr float kDefaultCallIntervalTime = 0.05f; // seconds

    float durationThreshold = kDefaultDurationThreshold;
    float startSpeed = kDefaultStartSpeed;
    float addSpeed = kDefaultAddSpeed;
    float maxValue = kDefaultMaxValue;
    float callIntervalTime = kDefaultCallIntervalTime;
    bool _isPointerDown = false;
    bool _longPressTriggered = false;
    bool _isGreaterMaxValue = false;
    float _curTime = 0;     // seconds held (before the threshold) or since it (after)
    float _curCallTime = 0; // seconds since the last report

    PointerLongPress() = default;
    // A copy starts with no listeners.
    PointerLongPress(const PointerLongPress& other);

    // The object's long press, added when missing; null for a null object.
    static PointerLongPress* Get(engine::GameObject* go);
    // Stores the five values.
    void SetLongPressParam(float durationThreshold, float startSpeed, float maxValue, float addSpeed,
                           float callIntervalTime);
    // Raised with each reported value; made on first use.
    OnLongPressEvent& onLongPress();
    // Raised by a click that did not end a long press; made on first use.
    engine::Event<>& onClick();

    void OnEnable() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void Update() override;

    // "durationThreshold", "startSpeed", "addSpeed", "maxValue", "callIntervalTime".
    void LoadSettings(const engine::Settings& settings) override;

private:
    std::unique_ptr<OnLongPressEvent> _onLongPress;
    std::unique_ptr<engine::Event<>> _onClick;
};
