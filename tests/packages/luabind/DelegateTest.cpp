/*
 * Passes Lua functions to native code as std::function values and checks how they are called,
 * released and refused. The bound functions store a callback in static slots, and the tests then
 * call the slots as native code would. A stored callback keeps its Lua function alive, so the
 * slots have to be emptied between tests.
 */
#include "packages/luabind/Delegate.h"

#include <functional>

#include "packages/luabind/ClassBinding.h"
#include "tests/packages/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

// Native code that keeps callbacks, as a button keeps its listeners.
struct Listeners {
    static inline std::function<void(int)> s_onValue;
    static inline std::function<void(const std::string&)> s_onText;
    static inline std::function<void(int, int)> s_onPair;
    static void OnValue(std::function<void(int)> callback) { s_onValue = std::move(callback); }
    static void OnText(std::function<void(const std::string&)> callback) { s_onText = std::move(callback); }
    static void OnPair(std::function<void(int, int)> callback) { s_onPair = std::move(callback); }
    static void Clear() {
        s_onValue = nullptr;
        s_onText = nullptr;
        s_onPair = nullptr;
    }
};

class DelegateTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        luabind::Class<Listeners>(*state, "Listeners")
            .Function<&Listeners::OnValue>("OnValue")
            .Function<&Listeners::OnText>("OnText")
            .Function<&Listeners::OnPair>("OnPair");
    }
    // The slots are static and hold callbacks into the Lua state, so they are emptied before the
    // base fixture shuts down.
    void TearDown() override {
        Listeners::Clear();
        LuaFixture::TearDown();
    }
};

TEST_F(DelegateTest, LuaFunctionsBecomeNativeCallbacks) {
    Run("seen = {}; Listeners.OnValue(function(v) seen[#seen + 1] = v end)");
    Run("Listeners.OnText(function(t) text = t end)");
    ASSERT_TRUE(Listeners::s_onValue);
    Listeners::s_onValue(4);
    Listeners::s_onValue(5);
    Listeners::s_onText("hello");
    // Void callbacks called directly from native code must leave nothing behind in the Lua state.
    ExpectBalanced();
    EXPECT_EQ(Eval<std::string>("table.concat(seen, ',')"), "4,5");
    EXPECT_EQ(Eval<std::string>("text"), "hello");
    Run("Listeners.OnValue(nil)");
    EXPECT_FALSE(Listeners::s_onValue) << "nil is an empty callback";
}

TEST_F(DelegateTest, ReleasesTheLuaFunctionWhenTheCallbackDies) {
    // The weak table watches the function without keeping it alive. Once f is nil, the native
    // callback is what still holds it through the collection.
    Run(R"(
        weak = setmetatable({}, { __mode = "v" })
        local f = function() end
        weak[1] = f
        Listeners.OnValue(f)
        f = nil
        collectgarbage()
    )");
    EXPECT_EQ(Eval<bool>("weak[1] ~= nil"), true) << "the callback keeps its function";
    Listeners::s_onValue = nullptr;
    // Dropping the callback gives up the reference, but the weak entry goes away when the
    // collector runs, so a full collection is forced.
    Run("collectgarbage()");
    EXPECT_EQ(Eval<bool>("weak[1] == nil"), true) << "released with the callback";
}

TEST_F(DelegateTest, LuaErrorsReachTheNativeCallerAndCallsAfterDisposeDoNothing) {
    Run("Listeners.OnValue(function(v) error('bad value ' .. v) end)");
    try {
        Listeners::s_onValue(3);
        FAIL();
    } catch (const luabind::LuaException& e) {
        // Searches for a part of the message, because Lua's error puts the script position in
        // front of it.
        EXPECT_NE(e.message().find("bad value 3"), std::string::npos) << e.message();
    }
    ExpectBalanced();
    // The slot still holds its callback when the state is disposed of. Calling it then has to do
    // nothing, where before it raised an error.
    state->Dispose();
    EXPECT_NO_THROW(Listeners::s_onValue(1));
    Listeners::Clear(); // after the state: the adapters outlive it safely
}

TEST_F(DelegateTest, UnregisteredSignatureIsRefused) {
    // Binding OnPair in SetUp needed no adapter. The lack of one shows when a Lua function has to
    // be converted to the callback type.
    Run("ok, err = pcall(Listeners.OnPair, function() end)");
    EXPECT_EQ(Eval<bool>("ok"), false);
    EXPECT_NE(Eval<std::string>("err").value_or("").find("no delegate adapter is registered"), std::string::npos);
    // Takes effect for the function already bound, so the same call succeeds without binding the
    // class again.
    luabind::DelegateRegistry::Register<int, int>("Action<int,int>");
    Run("Listeners.OnPair(function(a, b) sum = a + b end)");
    Listeners::s_onPair(2, 3);
    EXPECT_EQ(Eval<int>("sum"), 5);
    EXPECT_NE(luabind::DelegateRegistry::NameOf(typeid(std::function<void(int, int)>)), nullptr);
}

} // namespace
} // namespace luabind_test
