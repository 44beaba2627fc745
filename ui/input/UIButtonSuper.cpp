/*
 * Separates pointer input from the events it leads to: the handlers record state and play sounds,
 * and Update raises the press, click and double-click events. `fingerId` ties a hold to one
 * pointer from down to up. Update sets `isPress` once the hold is long enough; the following click
 * either uses up that flag or adds to `clickTimes`, which a later Update turns into an event.
 * Without Update running, clicks are counted but not raised.
 */
#include "ui/input/UIButtonSuper.h"

#include "engine/app/Clock.h"
#include "engine/app/Player.h"
#include "engine/scene/Settings.h"
#include "engine/ui/EventData.h"
#include "framework/module/GameModule.h"
#include "media/audio/AudioModule.h"

ENGINE_REGISTER_TYPE(::UIButtonSuper, "UIButtonSuper", engine::Button, engine::IBeginDragHandler, engine::IDragHandler,
                     engine::IEndDragHandler)

namespace {

void PlayThroughAudioModule(const std::string& soundName) {
    VovavAzurav::AudioModule* audio = VovavAzurav::GameModule::Audio();
    if (audio == nullptr) return;
    audio->Play(VovavAzurav::AudioType::Sound, soundName, /*bLoop=*/false, /*volume=*/1, /*bAsync=*/false,
                /*bInPool=*/false);
}

ButtonSoundPlayer& SoundPlayer() {
    // A function-local static is built on first use, so replacing the player works even during the
    // static initialisation of another source file.
    static ButtonSoundPlayer player = &PlayThroughAudioModule;
    return player;
}

// Mouse buttons report -1 to -3; only the left one (-1) and touches (0 and up) hold the button.
bool IsLeftOrTouch(int pointerId) { return pointerId >= engine::PointerEventData::kMouseLeftId; }

} // namespace

void SetButtonSoundPlayer(ButtonSoundPlayer player) {
    SoundPlayer() = player ? std::move(player) : ButtonSoundPlayer(&PlayThroughAudioModule);
}

std::optional<ButtonSoundCell> UIButtonSuper::GetButtonSound(ButtonSoundType type) const {
    for (const ButtonSoundCell& cell : m_ButtonUISounds) {
        if (cell.ButtonSoundType == type) return cell;
    }
    return std::nullopt;
}

void UIButtonSuper::PlayButtonSound(ButtonSoundType type) {
    const std::optional<ButtonSoundCell> cell = GetButtonSound(type);
    if (!cell) return;
    // The cell is a copy, so a player that changes `m_ButtonUISounds` does not pull the name away
    // during the call.
    engine::Player::SafeCall([&] { SoundPlayer()(cell->ButtonUISoundName); });
}

void UIButtonSuper::RaiseClick() {
    engine::Player::SafeCall([this] { onClick().Invoke(); });
}

void UIButtonSuper::OnPointerEnter(engine::PointerEventData& eventData) {
    engine::Button::OnPointerEnter(eventData);
    PlayButtonSound(ButtonSoundType::Enter);
}

void UIButtonSuper::OnPointerDown(engine::PointerEventData& eventData) {
    engine::Button::OnPointerDown(eventData);
    // While one pointer holds the button, a second one is ignored here, and its up and exit also
    // fail the `fingerId` comparison in those handlers.
    if (!IsLeftOrTouch(eventData.pointerId) || fingerId != kNoFinger) return;
    fingerId = eventData.pointerId;
    isDownExit = false;
    isDown = true;
    downTime = 0;
    PlayButtonSound(ButtonSoundType::Down);
}

void UIButtonSuper::OnPointerUp(engine::PointerEventData& eventData) {
    engine::Button::OnPointerUp(eventData);
    if (eventData.pointerId != fingerId) return;
    // `isPress` is left alone, because the click that comes after the release needs it to
    // recognise the end of a long press.
    isDown = false;
    fingerId = kNoFinger;
    isDownExit = true;
    PlayButtonSound(ButtonSoundType::Up);
}

void UIButtonSuper::OnPointerExit(engine::PointerEventData& eventData) {
    engine::Button::OnPointerExit(eventData);
    if (eventData.pointerId != fingerId) return;
    isPress = false;
    isDownExit = true;
    PlayButtonSound(ButtonSoundType::Exit);
}

// Unlike the enter, down, up and exit handlers, this does not forward to engine::Button, so the
// base class's own click handling does not run beside the count kept for Update.
void UIButtonSuper::OnPointerClick(engine::PointerEventData&) {
    if (isPress) {
        isPress = false;
    } else if (CanReceiveInput()) {
        // A button that cannot take input does not collect clicks to raise later.
        ++clickTimes;
    }
    PlayButtonSound(ButtonSoundType::Click);
}

void UIButtonSuper::OnBeginDrag(engine::PointerEventData& eventData) {
    if (onBeginDrag) onBeginDrag(eventData);
}

void UIButtonSuper::OnDrag(engine::PointerEventData& eventData) {
    PlayButtonSound(ButtonSoundType::Drag);
    if (onDrag) onDrag(eventData);
}

void UIButtonSuper::OnEndDrag(engine::PointerEventData& eventData) {
    if (onEndDrag) onEndDrag(eventData);
}

void UIButtonSuper::Update() {
    const float dt = engine::Time::deltaTime();
    if (isDown) {
        // With long press off, a held button ends the step here: pending clicks and their interval
        // stand still until release.
        if (!m_CanLongPress) return;
        // `isPress` doubles as the once-per-hold latch, and `downTime` stops growing along with
        // it.
        if (m_ResponseOnceByPress && isPress) return;
        downTime += dt;
        // The time keeps adding up while input is refused, so a button that becomes usable late in
        // a hold raises the press on its next step.
        if (downTime > m_LongPressDurationTime && CanReceiveInput()) {
            isPress = true;
            engine::Player::SafeCall([this] { onPress.Invoke(); });
        }
    }
    if (clickTimes < 1) return;
    // With nothing to tell a single click from, there is no wait. Several clicks gathered since
    // the last step are merged into one event.
    if (!m_CanLongPress && !m_CanDoubleClick && m_CanClick) {
        clickTimes = 0;
        RaiseClick();
        return;
    }
    // The wait runs from the first step that sees a pending click, and a second click does not
    // restart it. With the default 0.1 seconds and steps of 0.04, it ends on the third step, at
    // 0.12.
    clickIntervalTime += dt;
    if (clickIntervalTime < m_DoubleClickIntervalTime) return;
    // Count and interval are reset before the events are raised, so a listener finds the state
    // ready for new clicks.
    const int clicks = clickTimes;
    clickIntervalTime = 0;
    clickTimes = 0;
    // Three clicks within one interval still make a single double click, with no click event
    // beside it.
    if (clicks >= 2) {
        if (m_CanDoubleClick) engine::Player::SafeCall([this] { onDoubleClick.Invoke(); });
    } else if (m_CanClick) {
        RaiseClick();
    }
}

void UIButtonSuper::LoadSettings(const engine::Settings& settings) {
    engine::Button::LoadSettings(settings);
    // Without the key the current cells stay, by default one click sound. An empty array removes
    // them and leaves the button silent.
    if (settings.Has("m_ButtonUISounds")) {
        nlohmann::json cells;
        settings.Get("m_ButtonUISounds", cells);
        if (!cells.is_array()) settings.Fail("m_ButtonUISounds", "an array of sound cells");
        m_ButtonUISounds.clear();
        for (const nlohmann::json& c : cells) {
            if (!c.is_object()) settings.Fail("m_ButtonUISounds", "an array of sound cells");
            // Starts from the cell's defaults, so an entry may leave out either field: one with
            // just a name becomes a click sound.
            ButtonSoundCell cell;
            if (const auto t = c.find("ButtonSoundType"); t != c.end()) {
                if (!t->is_number_integer()) settings.Fail("m_ButtonUISounds", "an integer ButtonSoundType");
                // An integer outside 0 to 5 is stored as it is, but the handlers here do not ask
                // for such a type, so its sound is not played by them.
                cell.ButtonSoundType = static_cast<ButtonSoundType>(t->get<int>());
            }
            if (const auto n = c.find("ButtonUISoundName"); n != c.end()) {
                if (!n->is_string()) settings.Fail("m_ButtonUISounds", "a text ButtonUISoundName");
                cell.ButtonUISoundName = n->get<std::string>();
            }
            m_ButtonUISounds.push_back(cell);
        }
    }
    settings.Get("m_CanClick", m_CanClick);
    settings.Get("m_CanDoubleClick", m_CanDoubleClick);
    settings.Get("m_DoubleClickIntervalTime", m_DoubleClickIntervalTime);
    settings.Get("m_CanLongPress", m_CanLongPress);
    settings.Get("m_ResponseOnceByPress", m_ResponseOnceByPress);
    settings.Get("m_LongPressDurationTime", m_LongPressDurationTime);
}
