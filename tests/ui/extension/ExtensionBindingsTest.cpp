/*
 * Drives the UI extension bindings from Lua chunks and checks the outcome in C++. Each test gets a
 * fresh state, runs a chunk that leaves its results in globals, and reads them back through Eval
 * or looks at the engine objects directly. Engine objects reach the script through SetGlobal.
 * Calls that should fail are wrapped in pcall, so the error comes back as false instead of ending
 * the chunk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "host/Provider.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/LuaBind.h"
#include "packages/tasks/Tasks.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/ProbeBehaviour.h"
#include "ui/extension/AudioMgr.h"
#include "ui/extension/SoundButtonExtension.h"

namespace {

using engine::AudioSource;
using engine::GameObject;

// A real state with every registered binding, as the host builds it.
class ExtensionBindingsTest : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        state = std::make_unique<luabind::LuaState>();
        luabind::BindingRegistry::BindAll(*state);
    }
    // The Lua state goes first, because its values can refer to engine objects and callbacks that
    // the later steps clear away.
    void TearDown() override {
        state.reset();
        if (luabind::LuaFileUtils::HasInstance()) luabind::LuaFileUtils::Instance().Dispose();
        PlayerFixture::TearDown();
        tasks::Scheduler::Reset();
        Provider::ResetForTests();
    }
    void Run(const std::string& code) { state->DoString(code, "=test"); }
    // Wraps the expression in a global function, replaced on each call, and returns its result.
    // Eval<int>("calls") thus runs "return calls". Only globals are visible, since the locals of
    // an earlier Run chunk are out of reach. An empty result compares unequal to a plain value, so
    // the checks fail rather than read nothing.
    template <class R> std::optional<R> Eval(const std::string& expression) {
        state->DoString("__eval = function() return " + expression + " end", "=eval");
        return state->GetFunction("__eval").Call<R>();
    }
    // The push adds one value to the Lua stack and lua_setglobal removes it, so the stack ends as
    // it began.
    template <class T> void SetGlobal(const char* name, T* object) {
        luabind::Stack<T*>::Push(state->L(), object);
        lua_setglobal(state->L(), name);
    }
    // Creates a silent source as a named child, so that AudioMgr can find it by name and a playing
    // source is the script's doing.
    AudioSource* Speaker(const char* name, GameObject* parent) {
        auto* source = GameObject::Create(name, parent->transform())->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        return source;
    }

    std::unique_ptr<luabind::LuaState> state;
};

TEST_F(ExtensionBindingsTest, ToUIExtensionTextsAndColoursTravelAsScriptValues) {
    // The rawequal check shows that New hands out one shared object instead of building another.
    // The colour c makes a round trip: it comes out as a script value and goes back in as an
    // argument.
    Run(R"(
        ext = ToUIExtension.New()
        assert(rawequal(ext, ToUIExtension.New()))
        href = ext:FilterChatHref("<link=42>gift</link> now")
        c = ext:ColorToRGBA("#FF000080")
        hex = ext:RGBAToColor({ r = 0, g = 1, b = 0 })
        rgb = ext:RGBToColor(c)
        ext:SetString("who", "me")
        who = ext:GetString("who", "nobody")
        none = ext:GetString("nothing", "nobody")
        word = ext:FilterChatWord("sp*ite")
        bad = pcall(function() return ext:RGBAToColor({ r = "x" }) end)
    )");
    EXPECT_EQ(Eval<std::string>("href"), "gift now");
    EXPECT_EQ(Eval<double>("c.r"), 1.0);
    // The alpha digits 80 are hexadecimal for 128, hence 128 / 255.
    EXPECT_NEAR(*Eval<double>("c.a"), 128 / 255.0, 1e-6);
    // The script's table had no a field and the text ends in FF, so a missing alpha counts as
    // fully opaque.
    EXPECT_EQ(Eval<std::string>("hex"), "00FF00FF");
    EXPECT_EQ(Eval<std::string>("rgb"), "FF0000");
    EXPECT_EQ(Eval<std::string>("who"), "me");
    EXPECT_EQ(Eval<std::string>("none"), "nobody");
    EXPECT_EQ(Eval<std::string>("word"), "sp*ite"); // inside the editor nothing is filtered
    EXPECT_EQ(Eval<bool>("bad"), false);
}

TEST_F(ExtensionBindingsTest, EndOfFrameCallbacksTakeScriptFunctions) {
    // The callbacks run as coroutines on this component, so it must be set before the script
    // registers them.
    Provider::SetCoroutineStarter(GameObject::Create("Root")->AddComponent<test_support::ProbeBehaviour>());
    Run(R"(
        ext = ToUIExtension.New()
        calls = 0
        ext:YieldFrame(function() calls = calls + 1 end)
        ext:ToWaitEndFrame(function() calls = calls + 10 end)
        refused = pcall(function() ext:YieldFrame(nil) end)
    )");
    EXPECT_EQ(Eval<int>("calls"), 0);
    RunFrames(1);
    // The callbacks add 1 and 10, so 11 shows that both ran in the one frame.
    EXPECT_EQ(Eval<int>("calls"), 11);
    EXPECT_EQ(Eval<bool>("refused"), false);
}

TEST_F(ExtensionBindingsTest, AudioMgrAndSoundComponentsAreScriptable) {
    GameObject* holder = GameObject::Create("Audio");
    AudioSource* click = Speaker("ButtonClicked", holder);
    AudioSource* close = Speaker("ButtonClose", holder);
    Speaker("Music", holder);
    AudioSource* fx = Speaker("Fx", holder);
    // The named children must exist before this component is added, as it looks them up when it
    // wakes.
    auto* mgr = holder->AddComponent<AudioMgr>();
    auto* button = GameObject::Create("Close")->AddComponent<SoundButtonExtension>();
    button->buttonType = AudioMgr::CloseButtonType;
    engine::AudioClip clip("clip", 3);
    click->SetClip(&clip);
    close->SetClip(&clip);
    SetGlobal("mgr", mgr);
    SetGlobal("fx", fx);
    SetGlobal("clip", &clip);
    SetGlobal("button", button);
    SetGlobal("holder", holder);
    // Type 0 plays the click source and the button's close type plays the other, so each call has
    // its own source to check. The sprite call gets an object on which only AudioMgr was added,
    // and raises an error.
    Run(R"(
        mgr:SetSourcePool({ fx })
        mgr:PlayEffect(clip, false, 0.5, 2)
        AudioMgr.PlayBtnSoundByType(0)
        button:PlaySound()
        notSprite = pcall(function() SetSpriteExtensions.SetSprite(holder, "Icon") end)
    )");
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->clip(), &clip);
    EXPECT_FLOAT_EQ(fx->pitch(), 2);
    EXPECT_TRUE(click->isPlaying());
    EXPECT_TRUE(close->isPlaying());
    EXPECT_EQ(Eval<bool>("notSprite"), false);
}

} // namespace
