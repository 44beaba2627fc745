/*
 * Gathers the events of a composite widget's parts into replaceable callbacks on one component.
 * LoadSettings stores paths, Awake resolves them to parts, and OnEnable connects each part that
 * was found to a relay method, which calls the matching callback field. Each connection leaves a
 * Wire in m_wires that knows how to undo it; OnDisable runs them all, and OnDestroy does the same.
 * Awake has to come before OnEnable, because only parts present at that moment are connected.
 */
#include "ui/input/ComplexButton.h"

#include "engine/scene/Settings.h"
#include "ui/guide/RedDot.h"
#include "ui/input/ConsecutiveReactButton.h"
#include "ui/input/UISlider.h"
#include "ui/input/detail/SceneRefs.h"

ENGINE_REGISTER_TYPE(::ComplexButton, "ComplexButton", engine::Behaviour)

namespace {

// The do-nothing callbacks every instance starts with, one per field type, made once.
const ComplexButton::VoidDelegate& NoVoid() {
    // The static lives for the whole program, so handing out a reference to it is valid; each
    // field then takes its own copy.
    static const ComplexButton::VoidDelegate none = [] {};
    return none;
}
const ComplexButton::BoolDelegate& NoBool() {
    static const ComplexButton::BoolDelegate none = [](bool) {};
    return none;
}
const ComplexButton::FloatDelegate& NoFloat() {
    static const ComplexButton::FloatDelegate none = [](float) {};
    return none;
}
const ComplexButton::IntDelegate& NoInt() {
    static const ComplexButton::IntDelegate none = [](int) {};
    return none;
}
const ComplexButton::StringDelegate& NoString() {
    static const ComplexButton::StringDelegate none = [](const std::string&) {};
    return none;
}

// By value: a callback may replace its own field while it runs.
template <class F, class... A> void Call(F callback, A&&... args) {
    // An empty field is skipped, because calling an empty std::function throws.
    if (callback) callback(std::forward<A>(args)...);
}

} // namespace

ComplexButton::ComplexButton() { InitCallbacks(); }

// Copies the part references and paths but neither callbacks nor connections. m_wires and m_wired
// are left out, so the copy connects itself in its own OnEnable and never removes the connections
// of the original.
ComplexButton::ComplexButton(const ComplexButton& other)
    : engine::Behaviour(other), mainTgl(other.mainTgl), mainSlider(other.mainSlider), uiSlider(other.uiSlider),
      mainDp(other.mainDp), inputField(other.inputField), lockBtn(other.lockBtn), normalBtn(other.normalBtn),
      foreBtn(other.foreBtn), overlayBtn(other.overlayBtn), redDot(other.redDot), labels(other.labels),
      imgs(other.imgs), objs(other.objs), m_paths(other.m_paths) {
    InitCallbacks();
}

void ComplexButton::InitCallbacks() {
    // The twelve parameterless callbacks share one type, so a list of pointers to the fields lets
    // one loop set them. A new callback of this type has to be added to the list.
    for (VoidDelegate* f :
         {&onLockBtnClick, &onLockBtnDown, &onLockBtnUp, &onNormalBtnClick, &onNormalBtnDown, &onNormalBtnUp,
          &onForeBtnClick, &onForeBtnDown, &onForeBtnUp, &onOverlayBtnClick, &onOverlayBtnDown, &onOverlayBtnUp})
        *f = NoVoid();
    onMainTglValueChanged = NoBool();
    onMainSliderValueChanged = NoFloat();
    onUISliderValueChangeEnd = NoFloat();
    onMainDpValueChanged = NoInt();
    onInputValueChanged = NoString();
    onInputValueChangedEnd = NoString();
}

// ---- relays ----
void ComplexButton::OnLockBtnClick() { Call(onLockBtnClick); }
// Like the other relays, this reads its field when the event arrives. A callback assigned after
// OnEnable therefore takes effect without reconnecting.
void ComplexButton::OnLockBtnDown() { Call(onLockBtnDown); }
void ComplexButton::OnLockBtnUp() { Call(onLockBtnUp); }
void ComplexButton::OnNormalBtnClick() { Call(onNormalBtnClick); }
void ComplexButton::OnNormalBtnDown() { Call(onNormalBtnDown); }
void ComplexButton::OnNormalBtnUp() { Call(onNormalBtnUp); }
void ComplexButton::OnForeBtnClick() { Call(onForeBtnClick); }
void ComplexButton::OnForeBtnDown() { Call(onForeBtnDown); }
void ComplexButton::OnForeBtnUp() { Call(onForeBtnUp); }
void ComplexButton::OnOverlayBtnClick() { Call(onOverlayBtnClick); }
void ComplexButton::OnOverlayBtnDown() { Call(onOverlayBtnDown); }
void ComplexButton::OnOverlayBtnUp() { Call(onOverlayBtnUp); }
void ComplexButton::OnMainTglValueChanged(bool value) { Call(onMainTglValueChanged, value); }
void ComplexButton::OnMainSliderValueChanged(float value) { Call(onMainSliderValueChanged, value); }
void ComplexButton::OnUISliderValueChangeEnd(float value) { Call(onUISliderValueChangeEnd, value); }
void ComplexButton::OnMainDpValueChanged(int value) { Call(onMainDpValueChanged, value); }
void ComplexButton::OnInputValueChanged(const std::string& value) { Call(onInputValueChanged, value); }
void ComplexButton::OnInputValueChangedEnd(const std::string& value) { Call(onInputValueChangedEnd, value); }

// ---- wiring ----
template <class Source, class Ev, class F> void ComplexButton::Connect(Source* source, Ev& event, F&& relay) {
    // The listener holds a reference rather than this, so an event raised after this component is
    // gone finds null and calls nothing.
    engine::Ref<ComplexButton> self(this);
    // The generic argument list lets one listener shape fit events with no argument, a bool, a
    // float, an int or a text; the relay's signature decides what is accepted.
    const engine::EventHandle handle = event.Add([self, relay](auto&&... args) {
        if (ComplexButton* owner = self.Get()) (owner->*relay)(args...);
    });
    // Kept beside the raw event pointer below, because that pointer alone cannot tell whether its
    // owner still exists.
    engine::Ref<Source> keep(source);
    Ev* ev = &event;
    // The event lives in its source: it is only touched while the source is alive.
    m_wires.push_back(Wire{[keep, ev, handle] {
        if (keep.Get() != nullptr) ev->Remove(handle);
    }});
}

// Connects the click of any button present, but press and release only when the button's object
// also carries a ConsecutiveReactButton. Without one, the down and up callbacks of that button are
// not called through these connections.
void ComplexButton::ConnectButton(engine::Button* button, void (ComplexButton::*click)(), void (ComplexButton::*down)(),
                                  void (ComplexButton::*up)()) {
    if (button == nullptr) return;
    Connect(button, button->onClick(), click);
    auto* react = button->GetComponent<ConsecutiveReactButton>();
    if (react == nullptr) return;
    // The source is the react component and not the button, because the event belongs to it and
    // the wire has to watch its lifetime.
    Connect(react, react->onPointerUp, up);
    Connect(react, react->onPointerDown, down);
}

void ComplexButton::OnEnable() {
    // Guards against a second round of connections, which would run each callback twice per event.
    if (m_wired) return;
    m_wired = true;
    // Every part is optional; one that was not found is passed over. A part assigned later is
    // connected only after the component has been disabled and enabled again.
    if (engine::Toggle* t = mainTgl.Get()) Connect(t, t->onValueChanged(), &ComplexButton::OnMainTglValueChanged);
    if (engine::Slider* s = mainSlider.Get()) Connect(s, s->onValueChanged(), &ComplexButton::OnMainSliderValueChanged);
    // This slider reports through its change-end event, whereas mainSlider above reports through
    // onValueChanged.
    if (UISlider* s = uiSlider.Get()) Connect(s, s->onValueChangeEnd(), &ComplexButton::OnUISliderValueChangeEnd);
    if (engine::Dropdown* d = mainDp.Get()) Connect(d, d->onValueChanged(), &ComplexButton::OnMainDpValueChanged);
    if (engine::InputField* f = inputField.Get()) {
        // One field feeds two callbacks: one for changes of the text and one for the end of
        // editing.
        Connect(f, f->onValueChanged(), &ComplexButton::OnInputValueChanged);
        Connect(f, f->onEndEdit(), &ComplexButton::OnInputValueChangedEnd);
    }
    // Each of the four buttons has its own three relays, so a callback can tell which button was
    // used without an argument.
    ConnectButton(lockBtn.Get(), &ComplexButton::OnLockBtnClick, &ComplexButton::OnLockBtnDown,
                  &ComplexButton::OnLockBtnUp);
    ConnectButton(normalBtn.Get(), &ComplexButton::OnNormalBtnClick, &ComplexButton::OnNormalBtnDown,
                  &ComplexButton::OnNormalBtnUp);
    ConnectButton(foreBtn.Get(), &ComplexButton::OnForeBtnClick, &ComplexButton::OnForeBtnDown,
                  &ComplexButton::OnForeBtnUp);
    ConnectButton(overlayBtn.Get(), &ComplexButton::OnOverlayBtnClick, &ComplexButton::OnOverlayBtnDown,
                  &ComplexButton::OnOverlayBtnUp);
}

void ComplexButton::OnDisable() {
    std::vector<Wire> wires;
    // The member is emptied before any wire runs, so a nested call would find no wires and could
    // not remove one twice.
    wires.swap(m_wires);
    for (Wire& w : wires)
        w.remove();
    // Lets the next OnEnable connect again, using the parts referenced at that time.
    m_wired = false;
}

// When OnDisable has already run, the list is empty and this removes nothing.
void ComplexButton::OnDestroy() { OnDisable(); }

void ComplexButton::Awake() {
    using ui_detail::FindPart;
    // Resolves the path stored by LoadSettings; the text argument is the settings key of the same
    // part. Replacing a reference here does not move connections that were already made.
    mainTgl.Reset(FindPart<engine::Toggle>(*this, "mainTgl", m_paths.mainTgl));
    mainSlider.Reset(FindPart<engine::Slider>(*this, "mainSlider", m_paths.mainSlider));
    uiSlider.Reset(FindPart<UISlider>(*this, "uiSlider", m_paths.uiSlider));
    mainDp.Reset(FindPart<engine::Dropdown>(*this, "mainDp", m_paths.mainDp));
    inputField.Reset(FindPart<engine::InputField>(*this, "inputField", m_paths.inputField));
    lockBtn.Reset(FindPart<engine::Button>(*this, "lockBtn", m_paths.lockBtn));
    normalBtn.Reset(FindPart<engine::Button>(*this, "normalBtn", m_paths.normalBtn));
    foreBtn.Reset(FindPart<engine::Button>(*this, "foreBtn", m_paths.foreBtn));
    overlayBtn.Reset(FindPart<engine::Button>(*this, "overlayBtn", m_paths.overlayBtn));
    // The red dot, like the labels, images and objects below, is only held for readers; OnEnable
    // connects no event of it.
    redDot.Reset(FindPart<RedDot>(*this, "redDot", m_paths.redDot));
    labels = ui_detail::FindParts<engine::Text>(*this, "labels", m_paths.labels);
    imgs = ui_detail::FindParts<engine::Image>(*this, "imgs", m_paths.imgs);
    objs = ui_detail::FindObjects(*this, "objs", m_paths.objs);
}

void ComplexButton::LoadSettings(const engine::Settings& settings) {
    // Only the path is stored here. Changing it after Awake has no effect on the part already
    // resolved.
    settings.Get("mainTgl", m_paths.mainTgl);
    settings.Get("mainSlider", m_paths.mainSlider);
    settings.Get("uiSlider", m_paths.uiSlider);
    settings.Get("mainDp", m_paths.mainDp);
    settings.Get("inputField", m_paths.inputField);
    settings.Get("lockBtn", m_paths.lockBtn);
    settings.Get("normalBtn", m_paths.normalBtn);
    settings.Get("foreBtn", m_paths.foreBtn);
    settings.Get("overlayBtn", m_paths.overlayBtn);
    settings.Get("redDot", m_paths.redDot);
    // The last three keys fill lists of paths, which Awake resolves in one call per list.
    settings.Get("labels", m_paths.labels);
    settings.Get("imgs", m_paths.imgs);
    settings.Get("objs", m_paths.objs);
}
