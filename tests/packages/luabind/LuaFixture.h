#pragma once
// Fixture of the luabind suites: a frame loop on a manual clock (PlayerFixture) and a fresh Lua state with
// the engine bindings. Helpers run chunks and evaluate expressions and check that each leaves the stack
// as it found it.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "packages/luabind/LuaBind.h"
#include "tests/support/PlayerFixture.h"

namespace luabind_test {

class LuaFixture : public test_support::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        state = std::make_unique<luabind::LuaState>();
        luabind::BindEngine(*state);
    }
    void TearDown() override {
        state.reset();
        if (luabind::LuaFileUtils::HasInstance()) luabind::LuaFileUtils::Instance().Dispose();
        PlayerFixture::TearDown();
    }

    lua_State* L() const { return state->L(); }
    void ExpectBalanced() const {
        if (state->L() != nullptr) EXPECT_EQ(lua_gettop(state->L()), 0) << "the call left values on the stack";
    }
    // Runs a chunk and checks the stack balance.
    void Run(const std::string& code) {
        state->DoString(code, "=test");
        ExpectBalanced();
    }
    // The value of a Lua expression; none for nil.
    template <class R> std::optional<R> Eval(const std::string& expression) {
        state->DoString("__eval = function() return " + expression + " end", "=eval");
        std::optional<R> result = state->GetFunction("__eval").Call<R>();
        ExpectBalanced();
        return result;
    }

    std::unique_ptr<luabind::LuaState> state;
};

} // namespace luabind_test
