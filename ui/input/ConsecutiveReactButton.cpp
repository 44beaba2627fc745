/*
 * Pointer events set two flags that Update and OnPointerClick both read: going down opens a hold,
 * leaving ends it, and a click raised by Update marks it as reacted. OnPointerClick passes the
 * toolkit's click on only for a hold Update has not served, so one hold is not counted by both
 * paths.
 */
#include "ui/input/ConsecutiveReactButton.h"

#include "engine/app/Clock.h"
#include "engine/app/Player.h"
#include "engine/scene/Settings.h"

ENGINE_REGISTER_TYPE(::ConsecutiveReactButton, "ConsecutiveReactButton", engine::Button)

void ConsecutiveReactButton::OnPointerDown(engine::PointerEventData& eventData) {
    engine::Button::OnPointerDown(eventData);
    _isReacted = false;
    _isInsideBtn = true;
    engine::Player::SafeCall([this] { onPointerDown.Invoke(); });
}

void ConsecutiveReactButton::OnPointerUp(engine::PointerEventData& eventData) {
    engine::Button::OnPointerUp(eventData);
    engine::Player::SafeCall([this] { onPointerUp.Invoke(); });
}

void ConsecutiveReactButton::OnPointerExit(engine::PointerEventData& eventData) {
    engine::Button::OnPointerExit(eventData);
    _isReacted = false;
    _isInsideBtn = false;
    engine::Player::SafeCall([this] { onPointerExit.Invoke(); });
}

void ConsecutiveReactButton::OnPointerClick(engine::PointerEventData& eventData) {
    if (_isInsideBtn && !_isReacted) engine::Button::OnPointerClick(eventData);
}

void ConsecutiveReactButton::Update() {
    if (!_isInsideBtn || !IsPressed() || !interactable()) return;
    if (reactOnce && _isReacted) return;
    const auto now = static_cast<float>(engine::Time::realtimeSinceStartup());
    // The stamp outlives the hold: with a last click at 2.00 and an interval of 0.1, a press at
    // 2.05 waits for a frame past 2.10.
    if (now - _lastReactTime > reactInterval) {
        _isReacted = true;
        _lastReactTime = now;
        engine::Player::SafeCall([this] { onClick().Invoke(); });
    }
}

void ConsecutiveReactButton::LoadSettings(const engine::Settings& settings) {
    engine::Button::LoadSettings(settings);
    settings.Get("reactOnce", reactOnce);
    settings.Get("reactInterval", reactInterval);
}
