// The script side of the input and guidance components, on a state built as the host builds it.
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/LuaBind.h"
#include "tests/engine/ui/UiEventTestSupport.h"
#include "ui/guide/RedDot.h"
#include "ui/guide/UserGuidance.h"
#include "ui/input/ComplexButton.h"
#include "ui/input/ConsecutiveReactButton.h"
#include "ui/input/CustomStandaloneInputModule.h"

namespace {

using engine::GameObject;

// Gives each test its own script state with the bindings registered, plus helpers that run a chunk
// and read an expression back. Objects that receive script callbacks must be added to created, so
// that TearDown can destroy them while the state still exists.
class InputBindingsTest : public ui_test_support::UiEventTest {
protected:
    void SetUp() override {
        UiEventTest::SetUp();
        state = std::make_unique<luabind::LuaState>();
        luabind::BindingRegistry::BindAll(*state);
    }
    void TearDown() override {
        // Callbacks holding script functions go before the state.
        for (auto* cb : created)
            engine::Object::DestroyImmediate(cb);
        state.reset();
        // Asks first, so that a test run that never made the file helper has nothing to dispose
        // of.
        if (luabind::LuaFileUtils::HasInstance()) luabind::LuaFileUtils::Instance().Dispose();
        UiEventTest::TearDown();
    }
    void Run(const std::string& code) { state->DoString(code, "=test"); }
    // Wraps the expression in a global function, calls it and converts the result to R. The result
    // is optional, so an empty one fails an equality check instead of passing as a default value.
    // Each call overwrites __eval.
    template <class R> std::optional<R> Eval(const std::string& expression) {
        state->DoString("__eval = function() return " + expression + " end", "=eval");
        return state->GetFunction("__eval").Call<R>();
    }
    std::unique_ptr<luabind::LuaState> state;
    std::vector<GameObject*> created;
};

TEST_F(InputBindingsTest, ScriptsRegisterComplexButtonCallbacksAndParts) {
    GameObject* go = GameObject::CreateWithRect("cb");
    created.push_back(go);
    auto* complex = go->AddComponent<ComplexButton>();
    auto* fore = GameObject::CreateWithRect("fore", go->transform())->AddComponent<ConsecutiveReactButton>();
    // Native objects enter the script as call arguments, and this small function stores them as
    // globals so that later chunks can use them by name.
    Run("function setGlobals(cb, btn) _G.cb = cb; _G.btn = btn end");
    state->GetFunction("_G.setGlobals").Call<void>(complex, fore);
    // Callbacks are set in both ways, through a RegOn method and by assigning the field. The
    // button is assigned after the component was added, so the script calls OnDisable and OnEnable
    // to wire it. The empty table checks that a list field accepts a script table.
    Run(R"(
        clicks = 0; downs = 0; ended = nil
        cb.foreBtn = btn
        cb:RegOnForeBtnClick(function() clicks = clicks + 1 end)
        cb.onForeBtnDown = function() downs = downs + 1 end
        cb:RegOnInputValueChangedEnd(function(text) ended = text end)
        cb:OnDisable(); cb:OnEnable()
        cb.labels = { }
    )");
    EXPECT_EQ(complex->foreBtn.Get(), fore);
    fore->Click();
    engine::PointerEventData left;
    fore->OnPointerDown(left);
    // Calls the relay method directly, since no input field part is assigned here, to check that
    // the text reaches the script function as a string.
    complex->OnInputValueChangedEnd("done");
    EXPECT_EQ(Eval<int>("clicks"), 1);
    EXPECT_EQ(Eval<int>("downs"), 1);
    EXPECT_EQ(Eval<std::string>("ended"), "done");
    EXPECT_EQ(Eval<bool>("cb.onLockBtnClick"), true) << "a field holding the do-nothing callback reads as set";
    // Assigning nil silences the callback, so the next click leaves the count at 1 instead of
    // raising a script error.
    Run("cb.onForeBtnClick = nil");
    fore->Click();
    EXPECT_EQ(Eval<int>("clicks"), 1);
    // A number is not callable, and it is refused at registration with an exception that reaches
    // the native caller, not later when the button is clicked.
    EXPECT_THROW(Run("cb:RegOnForeBtnClick(42)"), luabind::LuaException);
}

TEST_F(InputBindingsTest, ScriptsReadThePointerAndTheGuidanceObjects) {
    auto* module = ui_test_support::MakeEventSystem<CustomStandaloneInputModule>();
    engine::PointerInput::SetMousePosition({12, 34});
    RunFrames(1);
    GameObject* maskObject = GameObject::CreateWithRect("mask");
    created.push_back(maskObject);
    auto* mask = maskObject->AddComponent<UserGuidance>();
    auto* dot = maskObject->AddComponent<RedDot>();
    dot->dotName = "mail";
    dot->triggerIds = {4, 5};
    Run("function setGlobals(m, g, d) _G.m = m; _G.g = g; _G.d = d end");
    state->GetFunction("_G.setGlobals").Call<void>(module, mask, dot);
    // The pointer data is fetched once and kept in a global, and its fields are read by the checks
    // that follow. OnMaskNone opens the mask, which is why the raycast query below answers false.
    Run(R"(
        data = m:GetMouseButtonDownData()
        events = 0
        g:AddBtnEvent(function() events = events + 1 end)
        g.skipCount = 1
        g:OnMaskNone()
    )");
    EXPECT_EQ(Eval<int>("data.pointerId"), -1);
    EXPECT_EQ(Eval<double>("data.position.x"), 12);
    EXPECT_EQ(Eval<double>("data.position.y"), 34);
    EXPECT_EQ(Eval<bool>("g:IsRaycastLocationValid(5, 5)"), false);
    EXPECT_EQ(Eval<std::string>("d:GetName()"), "mail");
    // Checks length and order in one number: two ids give 2 * 10, and the second id, at index 2
    // because script tables count from 1, adds 5, making 25.
    EXPECT_EQ(Eval<int>("#d:GetTriggerIds() * 10 + d:GetTriggerIds()[2]"), 25);
    // The mask lets the tap through, yet the release still raises the event, because with
    // skipCount at 1 it does not depend on the mask being hit.
    Tap({5, 5});
    EXPECT_EQ(Eval<int>("events"), 1);
}

} // namespace
