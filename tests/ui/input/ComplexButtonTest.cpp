/*
 * Checks that ComplexButton passes the events of its separate parts on to callbacks registered on
 * it. Enabling the component wires it to its parts and disabling unwires it, while the callbacks
 * stay registered throughout. The callbacks append short strings to one shared log, so a single
 * comparison covers which events arrived, how often and in what order. Tests usually register,
 * enable, fire the parts and then read the log.
 */
#include "ui/input/ComplexButton.h"

#include <gtest/gtest.h>

#include "engine/ui/EventData.h"
#include "tests/engine/ui/UiEventTestSupport.h"
#include "ui/guide/RedDot.h"
#include "ui/input/ConsecutiveReactButton.h"
#include "ui/input/UISlider.h"

namespace {

using engine::GameObject;
using Log = std::vector<std::string>;

// A complex button with every part, each on its own child object.
class ComplexButtonTest : public ui_test_support::UiEventTest {
protected:
    void SetUp() override {
        UiEventTest::SetUp();
        root = GameObject::CreateWithRect("complex");
        complex = root->AddComponent<ComplexButton>();
        // Disabled before any part is assigned, because wiring happens on enabling and would find
        // no parts yet. A test must enable the component, or call OnEnable, before events from the
        // parts are relayed.
        complex->SetEnabled(false);
        complex->mainTgl.Reset(Part<engine::Toggle>("tgl"));
        complex->mainSlider.Reset(Part<engine::Slider>("slider"));
        complex->uiSlider.Reset(Part<UISlider>("uiSlider"));
        complex->mainDp.Reset(Part<engine::Dropdown>("dp"));
        // The dropdown needs three options because FireAll switches it between the indexes 1 and
        // 2.
        complex->mainDp->AddOptions({"a", "b", "c"});
        complex->inputField.Reset(Part<engine::InputField>("input"));
        complex->lockBtn.Reset(Part<ConsecutiveReactButton>("lock"));
        complex->normalBtn.Reset(Part<ConsecutiveReactButton>("normal"));
        complex->foreBtn.Reset(Part<ConsecutiveReactButton>("fore"));
        complex->overlayBtn.Reset(Part<engine::Button>("overlay")); // a plain button: click only
    }
    // Puts each part on a new child of the root, so one part can be destroyed with its object
    // while the others live on.
    template <class T> T* Part(const std::string& name) {
        return GameObject::CreateWithRect(name, root->transform())->AddComponent<T>();
    }
    // Fills the callbacks that the tests compare. Float values are logged as whole tenths to keep
    // the strings short: 0.7 becomes "slider7" and 0.4 becomes "end4".
    void RegisterAll() {
        complex->RegOnLockBtnClick([this] { log.push_back("lockClick"); });
        complex->RegOnLockBtnDown([this] { log.push_back("lockDown"); });
        complex->RegOnLockBtnUp([this] { log.push_back("lockUp"); });
        complex->RegOnNormalBtnClick([this] { log.push_back("normalClick"); });
        complex->RegOnForeBtnClick([this] { log.push_back("foreClick"); });
        complex->RegOnOverlayBtnClick([this] { log.push_back("overlayClick"); });
        // The overlay part is a plain button with no pointer-down event to relay, so this callback
        // must stay silent. FireAll does send the pointer down, and the expected log holds no
        // "overlayDown".
        complex->RegOnOverlayBtnDown([this] { log.push_back("overlayDown"); });
        complex->RegOnMainTglValueChanged([this](bool on) { log.push_back(on ? "tgl+" : "tgl-"); });
        complex->RegOnMainSliderValueChanged(
            [this](float v) { log.push_back("slider" + std::to_string(int(v * 10))); });
        complex->RegOnUISliderValueChangeEnd([this](float v) { log.push_back("end" + std::to_string(int(v * 10))); });
        complex->RegOnMainDpValueChanged([this](int i) { log.push_back("dp" + std::to_string(i)); });
        complex->RegOnInputValueChanged([this](const std::string& t) { log.push_back("input:" + t); });
        complex->RegOnInputValueChangedEnd([this](const std::string& t) { log.push_back("inputEnd:" + t); });
    }
    // One event of every part.
    void FireAll() {
        engine::PointerEventData left;
        complex->lockBtn->OnPointerDown(left);
        complex->lockBtn->OnPointerUp(left);
        complex->lockBtn->Click();
        complex->normalBtn->Click();
        complex->foreBtn->Click();
        complex->overlayBtn->OnPointerDown(left);
        complex->overlayBtn->Click();
        // Change events need a real change, so the toggle, slider and dropdown are set to
        // something other than their current value. The slider goes to 0.7 on the first run and to
        // 0.2 on the second, the dropdown to 2 and then to 1, which lets FireAll run twice in one
        // test.
        complex->mainTgl->SetIsOn(!complex->mainTgl->isOn());
        complex->mainSlider->SetValue(complex->mainSlider->value() > 0.5f ? 0.2f : 0.7f);
        // Set without notice so that the release on the next line is what reports the value,
        // giving one "end4".
        complex->uiSlider->SetValueWithoutNotify(0.4f);
        complex->uiSlider->OnPointerUp(left);
        complex->mainDp->SetValue(complex->mainDp->value() == 2 ? 1 : 2);
        // The field is activated first so that deactivating it ends an edit. The text change logs
        // "input:x" and the end logs "inputEnd:x", in that order.
        complex->inputField->ActivateInputField();
        complex->inputField->SetText(complex->inputField->text() + "x");
        complex->inputField->DeactivateInputField();
    }
    GameObject* root = nullptr;
    ComplexButton* complex = nullptr;
    Log log;
};

TEST_F(ComplexButtonTest, RepeatedEnableAndDisableLeavesOneListenerPerEvent) {
    RegisterAll();
    // Each round must remove exactly what it added. A listener left behind, or added again by the
    // two direct OnEnable calls below, would show up as a doubled entry in the log.
    for (int i = 0; i < 3; ++i) {
        complex->SetEnabled(true);
        complex->SetEnabled(false);
    }
    complex->OnEnable(); // the scripts may run the steps directly, also twice
    complex->OnEnable();
    FireAll();
    EXPECT_EQ(log, (Log{"lockDown", "lockUp", "lockClick", "normalClick", "foreClick", "overlayClick", "tgl+",
                        "slider7", "end4", "dp2", "input:x", "inputEnd:x"}));
    log.clear();
    // One OnDisable has to undo two OnEnable calls, which works just when the second call did not
    // stack another set of listeners.
    complex->OnDisable();
    FireAll();
    EXPECT_TRUE(log.empty()) << "nothing is relayed once unwired";
}

TEST_F(ComplexButtonTest, UnregisteredOrSilencedEventsAreIgnored) {
    complex->RegOnForeBtnClick([this] { log.push_back("foreClick"); });
    complex->SetEnabled(true);
    FireAll(); // every other field still holds the do-nothing callback
    EXPECT_EQ(log, (Log{"foreClick"}));
    complex->onForeBtnClick = nullptr; // a script set it to nothing
    // Called directly with an empty callback, the relay has to return quietly. Calling an empty
    // function would throw.
    complex->OnForeBtnClick();
    // Setting the value is a change and not the end of one, so this callback must not run for the
    // 0.9 below.
    complex->RegOnMainSliderValueChangeEnd([this](float) { log.push_back("never"); });
    complex->mainSlider->SetValue(0.9f);
    EXPECT_EQ(log, (Log{"foreClick"}));
}

TEST_F(ComplexButtonTest, CallbackMayReplaceItselfWhileItRuns) {
    // The callback overwrites the very field it was called from and then still uses its captured
    // this to log "first". The running function must therefore stay alive until it returns. The
    // new one takes over from the next call, which logs "second".
    complex->RegOnForeBtnClick([this] {
        complex->RegOnForeBtnClick([this] { log.push_back("second"); });
        log.push_back("first");
    });
    complex->OnForeBtnClick();
    complex->OnForeBtnClick();
    EXPECT_EQ(log, (Log{"first", "second"}));
}

TEST_F(ComplexButtonTest, PartDestroyedWhileWiredIsSkippedOnUnwire) {
    RegisterAll();
    complex->SetEnabled(true);
    // The component still refers to this button when it is disabled next. Unwiring and wiring
    // again must pass over the destroyed part and still reach the rest, so the normal button logs
    // its click once.
    engine::Object::DestroyImmediate(complex->foreBtn->gameObject());
    complex->SetEnabled(false);
    complex->SetEnabled(true);
    complex->normalBtn->Click();
    EXPECT_EQ(log, (Log{"normalClick"}));
}

TEST_F(ComplexButtonTest, SceneSettingsNamePartsByPath) {
    // Paths start at the object that holds the component, so "btns/lock" goes two levels down.
    // "missing" leaves its field null and logs an error with the field name and the path, while
    // the other fields are still filled.
    LoadScene(SceneJson(nlohmann::json::array({{
        {"name", "cb"},
        {"components",
         {{{"type", "ComplexButton"},
           {"settings",
            {{"lockBtn", "btns/lock"},
             {"redDot", "dot"},
             {"mainTgl", "missing"},
             {"labels", {"title", "btns/lock"}},
             {"objs", {"btns", "dot"}}}}}}},
        {"children",
         {{{"name", "btns"},
           {"children", {{{"name", "lock"}, {"components", {{{"type", "ConsecutiveReactButton"}}}}}}}},
          {{"name", "dot"}, {"components", {{{"type", "RedDot"}, {"settings", {{"dotName", "mail"}}}}}}},
          {{"name", "title"}, {"components", {{{"type", "engine.Text"}}}}}}},
    }})));
    auto* cb = GameObject::Find("cb")->GetComponent<ComplexButton>();
    ASSERT_NE(cb->lockBtn, nullptr);
    EXPECT_EQ(cb->lockBtn->gameObject()->Name(), "lock");
    EXPECT_EQ(cb->redDot->GetName(), "mail");
    EXPECT_EQ(cb->mainTgl, nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "'mainTgl' names no object at 'missing'"));
    EXPECT_EQ(cb->labels.size(), 1u) << "an object without a text is skipped";
    EXPECT_EQ(cb->objs.size(), 2u);

    int downs = 0;
    // The scene already wired the lock button, and the callback is registered afterwards. It still
    // runs, so the relay looks up the current callback at the time of the event instead of keeping
    // the one it had when wired.
    cb->RegOnLockBtnDown([&] { ++downs; });
    engine::PointerEventData left;
    cb->lockBtn->OnPointerDown(left);
    EXPECT_EQ(downs, 1) << "the lock button's react component relays its pointer down";
}

} // namespace
