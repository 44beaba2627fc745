#pragma once
// A frame-driven fixture for the platform bridges: a clean device bridge, channel SDK, edition, registry and
// notch flag per test; a Lua state whose "_G.OnSDKLogin" and "_G.OnSDKLogout" record their texts in
// `calls`; and a recording Java class whose instances note every call as "method(arg,arg)".

#include <memory>
#include <string>
#include <vector>

#include "engine/device/JavaBridge.h"
#include "host/LuaCaller.h"
#include "host/LuaConst.h"
#include "host/Provider.h"
#include "packages/channelsdk/ChannelSdk.h"
#include "packages/luabind/LuaBind.h"
#include "platform/PlatformEdition.h"
#include "platform/screen/GyroManager.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/TempFolder.h"

namespace platform_test {

inline const char* const kRecordingSdkGlobals = R"(
calls = {}
function OnSDKLogin(text) calls[#calls + 1] = "OnSDKLogin:" .. tostring(text) end
function OnSDKLogout(text) calls[#calls + 1] = "OnSDKLogout:" .. tostring(text) end
)";

class PlatformFixture : public test_support::PlayerFixture {
protected:
    static constexpr const char* kRecordingClass = "test.platform.RecordingActivity";

    void SetUp() override {
        PlayerFixture::SetUp();
        SetPersistentFolder(folder.str());
        ResetPlatform();
    }
    void TearDown() override {
        state.reset();
        PlayerFixture::TearDown();
        if (luabind::LuaFileUtils::HasInstance()) luabind::LuaFileUtils::Instance().Dispose();
        ResetPlatform();
    }
    static void ResetPlatform() {
        engine::JavaBridge::Reset();
        channelsdk::ChannelSdk::Instance().Reset();
        PlatformEdition::SetForTests(std::nullopt);
        Provider::ResetForTests();
        GyroManager::ResetForTests();
        JavaCalls().clear();
    }

    // Every call on a recording object, in order.
    static std::vector<std::string>& JavaCalls() {
        static std::vector<std::string> calls;
        return calls;
    }
    // Installs the recording class: each listed method notes its call (texts joined with ',').
    static void DefineRecordingClass(const std::string& className, const std::vector<std::string>& methods) {
        engine::JavaClassDefinition& definition = engine::JavaBridge::DefineClass(className);
        for (const std::string& method : methods) {
            definition.Method(method, [method](engine::JavaObject&, const engine::JavaArgs& args) {
                std::string line = method + "(";
                for (size_t i = 0; i < args.size(); ++i)
                    line += (i > 0 ? "," : "") + std::get<std::string>(args[i]);
                JavaCalls().push_back(line + ")");
                return engine::JavaValue();
            });
        }
    }

    // A state running `initLua` as "Init.lua", with every binding, handed to LuaCaller.
    void StartLua(const std::string& initLua = kRecordingSdkGlobals) {
        folder.Write(std::filesystem::path("Android") / "Lua" / "Init.lua", initLua);
        state = std::make_unique<luabind::LuaState>(std::vector<std::string>{LuaConst::luaResDir()});
        luabind::BindingRegistry::BindAll(*state);
        LuaCaller::Instance().Init(state.get());
    }
    // Runs a chunk in the state.
    void Lua(const std::string& code) { state->DoString(code, "=test"); }
    // The value of `expression`; throws std::bad_optional_access when it is nil.
    template <class R> R Eval(const std::string& expression) {
        state->DoString("__eval = function() return " + expression + " end", "=eval");
        return state->GetFunction("__eval").Call<R>().value();
    }
    // The recorded script calls joined with "|".
    std::string ScriptCalls() { return Eval<std::string>("table.concat(calls, '|')"); }

    test_support::TempFolder folder;
    std::unique_ptr<luabind::LuaState> state;
};

} // namespace platform_test
