#pragma once
// A composite control that relays the events of its parts to one script object. Every callback field holds
// a shared callback that does nothing until the scripts set one (directly or through its Reg... method), so
// an unregistered event is silently ignored; a field set to nothing silences its event. The relays are
// wired while the component is enabled (each part only when set) and unwired when it is disabled; wiring
// twice without unwiring adds nothing, so each event has at most one listener.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class UISlider;
class RedDot;
class ConsecutiveReactButton;

class ComplexButton : public engine::Behaviour {
    ENGINE_TYPE(ComplexButton)
public:
    using VoidDelegate = std::function<void()>;
    using BoolDelegate = std::function<void(bool)>;
    using FloatDelegate = std::function<void(float)>;
    using IntDelegate = std::function<void(int)>;
    using StringDelegate = std::function<void(const std::string&)>;

    // ---- parts (scene settings: paths below this object; readable and writable by the scripts) ----
    engine::Ref<engine::Toggle> mainTgl;
    engine::Ref<engine::Slider> mainSlider;
    engine::Ref<UISlider> uiSlider;
    engine::Ref<engine::Dropdown> mainDp;
    engine::Ref<engine::InputField> inputField;
    engine::Ref<engine::Button> lockBtn;
    engine::Ref<engine::Button> normalBtn;
    engine::Ref<engine::Button> foreBtn;
    engine::Ref<engine::Button> overlayBtn;
    engine::Ref<RedDot> redDot;
    std::vector<engine::Ref<engine::Text>> labels;
    std::vector<engine::Ref<engine::Image>> imgs;
    std::vector<engine::Ref<engine::GameObject>> objs;

    // ---- callbacks ----
    VoidDelegate onLockBtnClick;
    VoidDelegate onLockBtnDown;
    VoidDelegate onLockBtnUp;
    VoidDelegate onNormalBtnClick;
    VoidDelegate onNormalBtnDown;
    VoidDelegate onNormalBtnUp;
    VoidDelegate onForeBtnClick;
    VoidDelegate onForeBtnDown;
    VoidDelegate onForeBtnUp;
    VoidDelegate onOverlayBtnClick;
    VoidDelegate onOverlayBtnDown;
    VoidDelegate onOverlayBtnUp;
    BoolDelegate onMainTglValueChanged;
    FloatDelegate onMainSliderValueChanged;
    FloatDelegate onUISliderValueChangeEnd;
    IntDelegate onMainDpValueChanged;
    StringDelegate onInputValueChanged;
    StringDelegate onInputValueChangedEnd;

    ComplexButton();
    // A copy keeps the parts and starts with the shared do-nothing callbacks, unwired.
    ComplexButton(const ComplexButton& other);

    // ---- registrations: each replaces its field ----
    void RegOnLockBtnClick(VoidDelegate cb) { onLockBtnClick = std::move(cb); }
    void RegOnLockBtnDown(VoidDelegate cb) { onLockBtnDown = std::move(cb); }
    void RegOnLockBtnUp(VoidDelegate cb) { onLockBtnUp = std::move(cb); }
    void RegOnNormalBtnClick(VoidDelegate cb) { onNormalBtnClick = std::move(cb); }
    void RegOnNormalBtnDown(VoidDelegate cb) { onNormalBtnDown = std::move(cb); }
    void RegOnNormalBtnUp(VoidDelegate cb) { onNormalBtnUp = std::move(cb); }
    void RegOnForeBtnClick(VoidDelegate cb) { onForeBtnClick = std::move(cb); }
    void RegOnForeBtnDown(VoidDelegate cb) { onForeBtnDown = std::move(cb); }
    void RegOnForeBtnUp(VoidDelegate cb) { onForeBtnUp = std::move(cb); }
    void RegOnOverlayBtnClick(VoidDelegate cb) { onOverlayBtnClick = std::move(cb); }
    void RegOnOverlayBtnDown(VoidDelegate cb) { onOverlayBtnDown = std::move(cb); }
    void RegOnOverlayBtnUp(VoidDelegate cb) { onOverlayBtnUp = std::move(cb); }
    void RegOnMainTglValueChanged(BoolDelegate cb) { onMainTglValueChanged = std::move(cb); }
    void RegOnMainSliderValueChanged(FloatDelegate cb) { onMainSliderValueChanged = std::move(cb); }
    // Kept for the scripts' interface; stores nothing (a slider's drag end arrives through
    // RegOnUISliderValueChangeEnd).
    void RegOnMainSliderValueChangeEnd(FloatDelegate cb) { (void)cb; }
    void RegOnUISliderValueChangeEnd(FloatDelegate cb) { onUISliderValueChangeEnd = std::move(cb); }
    void RegOnMainDpValueChanged(IntDelegate cb) { onMainDpValueChanged = std::move(cb); }
    void RegOnInputValueChanged(StringDelegate cb) { onInputValueChanged = std::move(cb); }
    void RegOnInputValueChangedEnd(StringDelegate cb) { onInputValueChangedEnd = std::move(cb); }

    // ---- relays: each calls its callback with the event's argument when one is set ----
    void OnLockBtnClick();
    void OnLockBtnDown();
    void OnLockBtnUp();
    void OnNormalBtnClick();
    void OnNormalBtnDown();
    void OnNormalBtnUp();
    void OnForeBtnClick();
    void OnForeBtnDown();
    void OnForeBtnUp();
    void OnOverlayBtnClick();
    void OnOverlayBtnDown();
    void OnOverlayBtnUp();
    void OnMainTglValueChanged(bool value);
    void OnMainSliderValueChanged(float value);
    void OnUISliderValueChangeEnd(float value);
    void OnMainDpValueChanged(int value);
    void OnInputValueChanged(const std::string& value);
    void OnInputValueChangedEnd(const std::string& value);

    // Resolves the parts named by the settings.
    void Awake() override;
    // Wires the relays to the parts that are set (the scripts may call this too).
    void OnEnable() override;
    // Removes exactly the listeners OnEnable added.
    void OnDisable() override;
    void OnDestroy() override;

    // "mainTgl", "mainSlider", "uiSlider", "mainDp", "inputField", "lockBtn", "normalBtn", "foreBtn",
    // "overlayBtn", "redDot" (paths below this object), "labels", "imgs", "objs" (arrays of paths).
    void LoadSettings(const engine::Settings& settings) override;

private:
    struct Paths {
        std::string mainTgl, mainSlider, uiSlider, mainDp, inputField, lockBtn, normalBtn, foreBtn, overlayBtn, redDot;
        std::vector<std::string> labels, imgs, objs;
    };
    // One added listener and how to take it away again.
    struct Wire {
        std::function<void()> remove;
    };
    template <class Source, class Ev, class F> void Connect(Source* source, Ev& event, F&& relay);
    void ConnectButton(engine::Button* button, void (ComplexButton::*click)(), void (ComplexButton::*down)(),
                       void (ComplexButton::*up)());
    void InitCallbacks();

    Paths m_paths;
    std::vector<Wire> m_wires;
    bool m_wired = false;
};
