#pragma once
// The art content of the resource tests with the framework running (RefsFixture), plus a Lua state with
// every registered binding, as the host builds it.

#include <memory>
#include <optional>
#include <string>

#include "host/LuaResource.h"
#include "packages/luabind/BindingRegistry.h"
#include "packages/luabind/LuaBind.h"
#include "tests/resources/refs/RefsFixture.h"
#include "ui/PoolManager.h"

namespace host_resource_test {

class ScriptFixture : public refs_test::RefsFixture {
protected:
    void SetUp() override {
        RefsFixture::SetUp();
        LuaResource::Instance().ResetForTests();
        luabind::DelegateRegistry::RegisterDefaults();
        state = std::make_unique<luabind::LuaState>();
        luabind::BindingRegistry::BindAll(*state);
    }
    void TearDown() override {
        if (PoolManager::HasInstance()) PoolManager::Instance().Dispose();
        state.reset();
        if (luabind::LuaFileUtils::HasInstance()) luabind::LuaFileUtils::Instance().Dispose();
        LuaResource::Instance().ResetForTests();
        RefsFixture::TearDown();
    }

    void Run(const std::string& code) { state->DoString(code, "=test"); }
    template <class R> std::optional<R> Eval(const std::string& expression) {
        state->DoString("__eval = function() return " + expression + " end", "=eval");
        return state->GetFunction("__eval").Call<R>();
    }
    // The Lua error text of running `code`; empty when it ran without one.
    std::string ErrorOf(const std::string& code) {
        try {
            Run(code);
        } catch (const luabind::LuaException& e) {
            return e.message();
        }
        return {};
    }

    std::unique_ptr<luabind::LuaState> state;
};

} // namespace host_resource_test
