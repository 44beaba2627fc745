// Cost of the Lua binding layer beside the raw Lua C API doing the same work:
// - LuaFunction calling an empty "_G.Update" against lua_getglobal + lua_pcall of the same function;
// - LuaCaller (the host's door to the scripts' globals) calling the same "_G.Update" against the same baseline;
// - a script calling a bound native method against a hand-written lua_CFunction method doing the same work.
// The ratios are the project's figure against the baseline of the same run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/app/Player.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "host/LuaCaller.h"
#include "packages/luabind/LuaBind.h"

namespace {

class Accumulator : public engine::Behaviour {
    ENGINE_TYPE(Accumulator)
public:
    int Add(int amount) { return total += amount; }
    int total = 0;
};

// The same work by hand: the receiver out of the layer's userdata, the argument, the call, the result.
int RawAdd(lua_State* L) {
    auto* box = static_cast<luabind::detail::ObjectBox*>(lua_touserdata(L, 1));
    auto* self = static_cast<Accumulator*>(box->ref.Get());
    if (self == nullptr) return luaL_error(L, "Accumulator has been destroyed");
    lua_pushnumber(L, self->Add(static_cast<int>(luaL_checknumber(L, 2))));
    return 1;
}

constexpr int kCallsPerScriptRun = 1000; // method calls per run of the script loop

struct Fixture {
    Fixture() {
        engine::Player::Reset();
        // Objects need a loaded scene; loading takes a frame.
        engine::SceneManager::LoadSceneFromJsonAsync(nlohmann::json{{"objects", nlohmann::json::array()}}, "Bench", "",
                                                     engine::LoadSceneMode::Single);
        engine::Player::Instance().RunFrames(1);
        state = std::make_unique<luabind::LuaState>();
        luabind::BindEngine(*state);
        luabind::Class<engine::Behaviour, engine::Component>(*state, "Behaviour");
        luabind::Class<Accumulator, engine::Behaviour>(*state, "Accumulator")
            .Method<&Accumulator::Add>("Add")
            .RawMethod("RawAdd", &RawAdd);
        accumulator = engine::GameObject::Create("acc")->AddComponent<Accumulator>();
        state->DoString(R"(
            function Update() end
            function Take(a) acc = a end
            function Bound(n) local a = acc for i = 1, n do a:Add(1) end end
            function Raw(n) local a = acc for i = 1, n do a:RawAdd(1) end end
        )");
        state->GetFunction("Take").Call(accumulator);
        // The host's entry script defines the same empty Update.
        scripts = std::filesystem::temp_directory_path() / ("lua-call-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scripts);
        std::ofstream(scripts / "Init.lua") << "function Update() end\n";
        luabind::LuaFileUtils::Instance().AddSearchPath(scripts.string());
        LuaCaller::Instance().Init(state.get());
    }
    ~Fixture() {
        state.reset();
        engine::Player::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(scripts, ignored);
    }
    std::filesystem::path scripts;
    std::unique_ptr<luabind::LuaState> state;
    Accumulator* accumulator = nullptr;
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_LuaFunctionCallUpdate(benchmark::State& s) {
    luabind::LuaFunction update = TheFixture().state->GetFunction("_G.Update");
    for (auto _ : s)
        update.Call();
}

void BM_LuaCallerCallUpdate(benchmark::State& s) {
    TheFixture();
    LuaCaller& caller = LuaCaller::Instance();
    for (auto _ : s)
        caller.CallGameUpdate();
}

void BM_RawPcallUpdate(benchmark::State& s) {
    lua_State* L = TheFixture().state->L();
    for (auto _ : s) {
        lua_getglobal(L, "Update");
        if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
    }
}

void BM_ScriptCallsBoundMethod(benchmark::State& s) {
    luabind::LuaFunction bound = TheFixture().state->GetFunction("Bound");
    for (auto _ : s)
        bound.Call(kCallsPerScriptRun);
    s.SetItemsProcessed(s.iterations() * kCallsPerScriptRun);
}

void BM_ScriptCallsRawCFunction(benchmark::State& s) {
    luabind::LuaFunction raw = TheFixture().state->GetFunction("Raw");
    for (auto _ : s)
        raw.Call(kCallsPerScriptRun);
    s.SetItemsProcessed(s.iterations() * kCallsPerScriptRun);
}

} // namespace

ENGINE_REGISTER_TYPE(Accumulator, "bench.Accumulator", engine::Behaviour)

BENCHMARK(BM_LuaFunctionCallUpdate);
BENCHMARK(BM_LuaCallerCallUpdate);
BENCHMARK(BM_RawPcallUpdate);
BENCHMARK(BM_ScriptCallsBoundMethod);
BENCHMARK(BM_ScriptCallsRawCFunction);
