/*
 * Times a held pointer and turns the hold into a stream of growing integers. The pointer handlers
 * mostly set flags, while Update does the timing: it adds up `_curTime` until the threshold, then
 * restarts it from 0 as the input of the value formula. `_longPressTriggered` outlives the
 * release, which is how the click handler tells a long press from a plain click.
 */
#include "ui/input/PointerLongPress.h"

#include <cmath>

#include "engine/app/Clock.h"
#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Settings.h"
#include "engine/ui/EventData.h"

ENGINE_REGISTER_TYPE(::PointerLongPress, "PointerLongPress", engine::Behaviour, engine::IPointerDownHandler,
                     engine::IPointerUpHandler, engine::IPointerExitHandler, engine::IPointerClickHandler)

namespace {
bool Counts(const engine::PointerEventData& data) { return data.button == engine::InputButton::Left; }
} // namespace

// Written out because the two events sit in unique_ptrs, which cannot be copied. The flags and
// timers are left to their initial values, so a copy made during a hold is not itself held.
PointerLongPress::PointerLongPress(const PointerLongPress& other)
    : engine::Behaviour(other), durationThreshold(other.durationThreshold), startSpeed(other.startSpeed),
      addSpeed(other.addSpeed), maxValue(other.maxValue), callIntervalTime(other.callIntervalTime) {}

PointerLongPress* PointerLongPress::Get(engine::GameObject* go) {
    if (go == nullptr) return nullptr;
    if (auto* existing = go->GetComponent<PointerLongPress>()) return existing;
    return go->AddComponent<PointerLongPress>();
}

void PointerLongPress::SetLongPressParam(float durationThreshold_, float startSpeed_, float maxValue_, float addSpeed_,
                                         float callIntervalTime_) {
    durationThreshold = durationThreshold_;
    startSpeed = startSpeed_;
    maxValue = maxValue_;
    addSpeed = addSpeed_;
    callIntervalTime = callIntervalTime_;
}

PointerLongPress::OnLongPressEvent& PointerLongPress::onLongPress() {
    if (!_onLongPress) _onLongPress = std::make_unique<OnLongPressEvent>();
    return *_onLongPress;
}

engine::Event<>& PointerLongPress::onClick() {
    if (!_onClick) _onClick = std::make_unique<engine::Event<>>();
    return *_onClick;
}

// Drops a hold left over from before enabling, so Update waits for a new press.
void PointerLongPress::OnEnable() {
    _isPointerDown = false;
    _longPressTriggered = false;
    _curTime = 0;
}

void PointerLongPress::OnPointerDown(engine::PointerEventData& eventData) {
    if (!Counts(eventData)) return;
    _curTime = 0;
    _isPointerDown = true;
    _longPressTriggered = false;
}

void PointerLongPress::OnPointerUp(engine::PointerEventData& eventData) {
    if (Counts(eventData)) _isPointerDown = false;
}

// Leaving the object ends the hold for good: coming back with the button still down does not
// resume it, since OnPointerDown is the one place that sets the flag.
void PointerLongPress::OnPointerExit(engine::PointerEventData& eventData) {
    if (Counts(eventData)) _isPointerDown = false;
}

void PointerLongPress::OnPointerClick(engine::PointerEventData& eventData) {
    // The flag stays set after release until the next press or enable, so the click that follows a
    // long press is still rejected here.
    if (!Counts(eventData) || _longPressTriggered) return;
    engine::Player::SafeCall([this] { onClick().Invoke(); });
}

void PointerLongPress::Update() {
    if (!_isPointerDown) return;
    const float dt = engine::Time::deltaTime();
    if (!_longPressTriggered) {
        _curTime += dt;
        if (_curTime < durationThreshold) return;
        _longPressTriggered = true;
        _isGreaterMaxValue = false;
        // From here on `_curTime` measures time since the threshold. Any overshoot of the
        // threshold within this frame is dropped, so the value curve starts at 0.
        _curTime = 0;
        _curCallTime = 0;
        // Without an interval this is the sole report of the hold, as later frames return at the
        // same test below.
        if (callIntervalTime <= 0) engine::Player::SafeCall([this] { onLongPress().Invoke(0); });
        return;
    }
    if (callIntervalTime <= 0) return;
    _curTime += dt;
    _curCallTime += dt;
    // At most one report is made per frame. A frame longer than the interval does not cause extra
    // calls, but the value still follows the real time in `_curTime`.
    if (_curCallTime < callIntervalTime) return;
    float value = maxValue;
    if (!_isGreaterMaxValue) {
        const float t = _curTime;
        // With the default speeds 3 and 2, two seconds past the threshold give 2 × (6 + 4) / 2 =
        // 10.
        value = t * (2 * startSpeed + t * addSpeed) / 2;
        if (value >= maxValue) {
            value = maxValue;
            // Latched for the rest of the hold, so later reports skip the formula and stay at
            // maxValue even where a negative addSpeed would bend the curve down again.
            _isGreaterMaxValue = true;
        }
    }
    _curCallTime = 0;
    const int reported = static_cast<int>(std::floor(value));
    engine::Player::SafeCall([this, reported] { onLongPress().Invoke(reported); });
}

void PointerLongPress::LoadSettings(const engine::Settings& settings) {
    settings.Get("durationThreshold", durationThreshold);
    settings.Get("startSpeed", startSpeed);
    settings.Get("addSpeed", addSpeed);
    settings.Get("maxValue", maxValue);
    settings.Get("callIntervalTime", callIntervalTime);
}
