/*
 * Looks up Lua functions by path, calls them from C++ and checks the results, errors and lifetimes
 * of the references. SetUp defines the Lua functions in the fixture's state; the tests then fetch
 * a LuaFunction through GetFunction and use Call. After lookups and calls, failed ones included,
 * the Lua stack must be empty, which ExpectBalanced confirms.
 */
#include "packages/luabind/LuaFunction.h"

#include <tuple>

#include "tests/packages/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

using luabind::LuaException;
using luabind::LuaFunction;

class LuaFunctionTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        Run(R"(
            calls = 0
            function Update() calls = calls + 1 end
            function Add(a, b) return a + b end
            function Echo(text) return text end
            function Nothing() return nil end
            function Fails() local t = nil; return t.field end
            function Raises(value) error(value) end
            Game = { Net = { OnMessage = function(m) return "got " .. m end }, Value = 3 }
        )");
    }
};

TEST_F(LuaFunctionTest, LooksUpDottedPaths) {
    struct Case {
        const char* path;
        bool bound;
    };
    // The "_G." prefix is optional. A path that ends at a table or number is unbound, and so is
    // one that steps through a missing value, a function or an empty name; none of these raise an
    // error.
    const Case cases[] = {
        {"_G.Update", true}, {"Update", true},      {"Game.Net.OnMessage", true},    {"_G.Game.Net.OnMessage", true},
        {"Game.Net", false}, {"Game.Value", false}, {"Game.Missing.Deeper", false},  {"_G.Start", false},
        {"", false},         {"Game..Net", false},  {"Game.Net.OnMessage.x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state->GetFunction(c.path).IsBound(), c.bound) << c.path;
        ExpectBalanced();
    }
    EXPECT_TRUE(Logged(engine::LogType::Warning, "no Lua function at '_G.Start'"));
}

TEST_F(LuaFunctionTest, CallsWithArgumentsAndResults) {
    LuaFunction update = state->GetFunction("_G.Update");
    update.Call();
    update.Call();
    EXPECT_EQ(Eval<int>("calls"), 2);
    EXPECT_EQ(state->GetFunction("Add").Call<int>(2, 40), 42);
    EXPECT_EQ(state->GetFunction("Add").Call<double>(0.25, 0.5), 0.75);
    // The length is given on both sides so that the zero byte in the middle survives the trip into
    // Lua and back.
    EXPECT_EQ(state->GetFunction("Echo").Call<std::string>(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(state->GetFunction("Game.Net.OnMessage").Call<std::string>("hello"), "got hello");
    // A nil result reads the same as a call on an unbound reference; IsBound tells the two apart.
    EXPECT_EQ(state->GetFunction("Nothing").Call<int>(), std::nullopt);
    ExpectBalanced();
}

TEST_F(LuaFunctionTest, LuaErrorsBecomeLuaExceptionsWithTraceback) {
    struct Case {
        const char* function;
        const char* argument; // a Lua expression
        const char* message;
    };
    // An error object need not be a string: its __tostring is used when it has one, otherwise the
    // message names its type.
    const Case cases[] = {
        {"Fails", "nil", "attempt to index local 't'"},
        {"Raises", "'plain text'", "plain text"},
        {"Raises", "{}", "(error object is a table value)"},
        {"Raises", "setmetatable({}, {__tostring = function() return 'custom' end})", "custom"},
    };
    for (const Case& c : cases) {
        // The argument is set by a separate chunk, so the failing chunk holds just the call and
        // appears in the traceback as "caller".
        Run(std::string("arg = ") + c.argument);
        try {
            state->DoString(std::string(c.function) + "(arg)", "=caller");
            FAIL() << c.function;
        } catch (const LuaException& e) {
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.message();
            EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
            EXPECT_NE(e.traceback().find("caller"), std::string::npos) << e.traceback();
        }
        ExpectBalanced();
    }
    try {
        // Called straight from C++, with no Lua chunk around it, the error must still carry a
        // traceback.
        state->GetFunction("Fails").Call();
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(e.traceback().find("test:7"), std::string::npos) << e.traceback();
    }
    ExpectBalanced();
    EXPECT_EQ(state->GetFunction("Add").Call<int>(1, 1), 2) << "the state is usable after errors";
}

TEST_F(LuaFunctionTest, ResultOfTheWrongTypeIsALuaException) {
    // Unlike nil, which gives no value, a result that does not convert is an error.
    EXPECT_THROW(state->GetFunction("Echo").Call<int>("text"), LuaException);
    ExpectBalanced();
}

TEST_F(LuaFunctionTest, UnboundReferencesDoNothing) {
    LuaFunction none;
    EXPECT_FALSE(none.IsBound());
    none.Call(1, 2);
    EXPECT_EQ(none.Call<int>(), std::nullopt);
    LuaFunction missing = state->GetFunction("Missing");
    EXPECT_EQ(missing.Call<int>(), std::nullopt);
}

TEST_F(LuaFunctionTest, CopiesKeepTheirOwnReference) {
    LuaFunction copy;
    {
        LuaFunction original = state->GetFunction("Add");
        copy = original;
    }
    // The original is gone by now and the global is cleared, so the copy's own reference is all
    // that keeps the function from being collected.
    Run("Add = nil; collectgarbage()");
    EXPECT_EQ(copy.Call<int>(3, 4), 7);
    LuaFunction moved = std::move(copy);
    // Moving hands the reference over and leaves the source unbound.
    EXPECT_FALSE(copy.IsBound());
    EXPECT_EQ(moved.Call<int>(3, 5), 8);
    moved.Release();
    EXPECT_FALSE(moved.IsBound());
}

} // namespace
} // namespace luabind_test
