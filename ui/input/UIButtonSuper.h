#pragma once
// A button with double click, long press, drag callbacks and sounds. Its click event is raised by the
// per-frame step, never directly by the pointer click: a single click waits out the double-click interval
// when double click or long press is on, and a click that ends a long press counts for nothing.

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Button.h"

enum class ButtonSoundType { Down = 0, Up = 1, Click = 2, Enter = 3, Exit = 4, Drag = 5 };

struct ButtonSoundCell {
    static constexpr const char* kDefaultSoundName = "ui_click_button";
    ::ButtonSoundType ButtonSoundType = ::ButtonSoundType::Click;
    std::string ButtonUISoundName = kDefaultSoundName;
};

class UIButtonSuper : public engine::Button,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
    ENGINE_TYPE(UIButtonSuper)
public:
    static constexpr int kNoFinger = INT_MIN;                      // fingerId while no pointer is held
    static constexpr float kDefaultDoubleClickIntervalTime = 0.1f; // seconds
    static constexpr float kDefaultLongPressDurationTime = 1.0f;   // seconds

    using ButtonBeginDragCallback = std::function<void(engine::PointerEventData&)>;
    using ButtonDragCallback = std::function<void(engine::PointerEventData&)>;
    using ButtonEndDragCallback = std::function<void(engine::PointerEventData&)>;

    std::vector<ButtonSoundCell> m_ButtonUISounds{ButtonSoundCell{}};
    bool m_CanClick = true;
    bool m_CanDoubleClick = false;
    float m_DoubleClickIntervalTime = kDefaultDoubleClickIntervalTime; // seconds of scaled time
    engine::Event<> onDoubleClick;
    bool m_CanLongPress = false;
    bool m_ResponseOnceByPress = false; // onPress once per hold instead of every frame past the duration
    float m_LongPressDurationTime = kDefaultLongPressDurationTime; // seconds of scaled time
    engine::Event<> onPress;
    ButtonBeginDragCallback onBeginDrag; // empty: none
    ButtonDragCallback onDrag;
    ButtonEndDragCallback onEndDrag;
    bool isDown = false;
    bool isPress = false;
    bool isDownExit = false;
    float downTime = 0;          // seconds held
    int fingerId = kNoFinger;    // pointer id of the held pointer
    float clickIntervalTime = 0; // seconds since the first uncounted click
    int clickTimes = 0;          // clicks not yet turned into an event

    bool IsDraging() const { return fingerId != kNoFinger; }
    int FingerId() const { return fingerId; }
    bool IsDown() const { return isDown; }
    bool IsPress() const { return isPress; }
    bool IsDownExit() const { return isDownExit; }

    // The first cell of that type; none when no cell matches.
    std::optional<ButtonSoundCell> GetButtonSound(ButtonSoundType type) const;
    // Plays the first matching cell's sound through the audio module (category Sound, once, volume 1,
    // loaded at once, not pooled); nothing without a match or an audio module.
    void PlayButtonSound(ButtonSoundType type);

    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    // Counts the click (or lets it end a long press); the event comes from Update.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    // Long press, then clicks.
    void Update() override;

    // "m_ButtonUISounds" (array of { "ButtonSoundType": int, "ButtonUISoundName": text }), "m_CanClick",
    // "m_CanDoubleClick", "m_DoubleClickIntervalTime", "m_CanLongPress", "m_ResponseOnceByPress",
    // "m_LongPressDurationTime", then the button's settings.
    void LoadSettings(const engine::Settings& settings) override;

private:
    void RaiseClick();
};

// The seam through which button sounds reach the audio module; tests may replace it (null restores it).
using ButtonSoundPlayer = std::function<void(const std::string& soundName)>;
void SetButtonSoundPlayer(ButtonSoundPlayer player);
