/*
 * Runs frames with a LuaLooper in the scene and checks what Lua sees: frame events, routines that
 * wait over several frames, and errors in either. The looper takes its state from SetLuaState and
 * raises the events as the player advances. Chunks register handlers or start routines first, then
 * RunFrames moves time on, and globals hold the outcome. The looper must also survive the end of
 * the state it drives.
 */
#include "packages/luabind/LuaLooper.h"

#include "engine/core/GameObject.h"
#include "tests/packages/luabind/LuaFixture.h"

namespace luabind_test {
namespace {

class LuaLooperTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        looper = engine::GameObject::Create("ScriptRoot")->AddComponent<luabind::LuaLooper>();
        looper->SetLuaState(state.get());
    }
    // A nil becomes -1, so an unset global cannot pass for a count of zero.
    int Int(const std::string& expression) { return Eval<int>(expression).value_or(-1); }
    luabind::LuaLooper* looper = nullptr;
};

TEST_F(LuaLooperTest, RaisesTheFrameEventsEveryFrame) {
    EXPECT_EQ(engine::Type::Find("luabind.LuaLooper"), &luabind::LuaLooper::StaticType());
    EXPECT_EQ(looper->luaState(), state.get());
    // The table given as second argument to Add is passed to the handler as its first parameter,
    // self; handlers added without one receive the time values directly.
    Run(R"(
        updates, lates, fixed, lastDelta = 0, 0, 0, 0
        luabind.Update:Add(function(dt, udt) updates = updates + 1; lastDelta = dt end)
        luabind.LateUpdate:Add(function(self) self.n = self.n + 1; lates = self.n end, { n = 0 })
        luabind.FixedUpdate:Add(function(fdt) fixed = fixed + 1 end)
    )");
    RunFrames(6);
    EXPECT_EQ(Int("updates"), 6);
    EXPECT_EQ(Int("lates"), 6);
    // How many fixed steps fall into six frames depends on the fixed step length, so one is enough
    // here.
    EXPECT_GT(Int("fixed"), 0);
    EXPECT_NEAR(Eval<double>("lastDelta").value_or(0), kFrameSeconds, 1e-6);
}

TEST_F(LuaLooperTest, HandlersAddedOrRemovedDuringAnEventFollowTheEventRules) {
    // In frame 1 first runs, adds second and removes third. The new handler waits for the next
    // round, while the removed one is skipped although its turn had not come yet. Frame 2 runs
    // first and second, which gives "first,first,second".
    Run(R"(
        log = {}
        local second
        first = luabind.Update:Add(function()
            log[#log + 1] = "first"
            if not second then
                second = luabind.Update:Add(function() log[#log + 1] = "second" end)
            end
            luabind.Update:Remove(third)
        end)
        third = luabind.Update:Add(function() log[#log + 1] = "third" end)
    )");
    RunFrames(2);
    EXPECT_EQ(Eval<std::string>("table.concat(log, ',')"), "first,first,second");
}

TEST_F(LuaLooperTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    // The failing handler is added first, so ran shows that the handler after it still gets its
    // turn, and again in the next frame.
    Run(R"(
        ran = 0
        luabind.Update:Add(function() error("handler failed") end)
        luabind.Update:Add(function() ran = ran + 1 end)
    )");
    RunFrames(2);
    EXPECT_EQ(Int("ran"), 2);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "handler failed"));
}

TEST_F(LuaLooperTest, RoutinesWaitAcrossFrames) {
    Run(R"(
        marks = {}
        local function mark(what) marks[#marks + 1] = what .. "@" .. Time.frameCount end
        coroutine.start(function(tag)
            mark(tag)
            coroutine.step()
            mark("step1")
            coroutine.step(3)
            mark("step3")
            coroutine.wait(0.1)
            mark("wait")
        end, "start")
    )");
    // Read before any frame runs, as the base for the marks: step() resumes at start + 1, and
    // step(3) three frames later at start + 4.
    const int start = engine::Time::frameCount();
    EXPECT_EQ(Eval<std::string>("marks[1]"), "start@" + std::to_string(start)) << "runs at once";
    RunFrames(1);
    EXPECT_EQ(Eval<std::string>("marks[2]"), "step1@" + std::to_string(start + 1));
    RunFrames(3);
    EXPECT_EQ(Eval<std::string>("marks[3]"), "step3@" + std::to_string(start + 4));
    // 0.1 s of 1/60 s frames: six frames (the float sum reaches 0.1 at the sixth).
    RunFrames(5);
    EXPECT_EQ(Int("#marks"), 3);
    // These are the sixth and seventh frames of the wait, one more than the sum needs.
    RunFrames(2);
    EXPECT_EQ(Int("#marks"), 4);
    EXPECT_EQ(Int("coroutine.count()"), 0);
}

TEST_F(LuaLooperTest, RoutineWaitsFollowTheTimeScaleAndCanBeStopped) {
    // At half speed a frame adds 1/120 s, so the wait of 0.05 s takes six frames: three are too
    // few, seven in total are enough.
    player().clock().SetTimeScale(0.5f);
    // The victim runs up to its first step() inside start and is stopped there, so its assignment
    // must not happen.
    Run(R"(
        done, stopped = false, false
        coroutine.start(function() coroutine.wait(0.05) done = true end)
        victim = coroutine.start(function() coroutine.step() stopped = true end)
        coroutine.stop(victim)
    )");
    RunFrames(3); // 0.025 scaled seconds
    EXPECT_EQ(Eval<bool>("done"), false);
    RunFrames(4);
    EXPECT_EQ(Eval<bool>("done"), true);
    EXPECT_EQ(Eval<bool>("stopped"), false);
}

TEST_F(LuaLooperTest, AFailingRoutineIsLoggedWithItsTracebackAndOthersGoOn) {
    // The broken routine is started first and fails in frame 1. The other one counts in all three
    // frames and is the single routine left in coroutine.count().
    Run(R"(
        count = 0
        coroutine.start(function() coroutine.step() error("routine broke") end)
        coroutine.start(function() while true do coroutine.step() count = count + 1 end end)
    )");
    RunFrames(3);
    EXPECT_TRUE(Logged(engine::LogType::Exception, "routine broke"));
    EXPECT_EQ(Int("count"), 3);
    EXPECT_EQ(Int("coroutine.count()"), 1);
    Run("ok, err = pcall(coroutine.wait, 1)");
    EXPECT_NE(Eval<std::string>("err").value_or("").find("must be called inside a routine"), std::string::npos);
}

TEST_F(LuaLooperTest, StopsDrivingADisposedState) {
    Run("n = 0; luabind.Update:Add(function() n = n + 1 end)");
    RunFrames(1);
    // The looper still holds the state here, so the next frames must pass over it quietly.
    state->Dispose();
    RunFrames(2);
    EXPECT_FALSE(Logged(engine::LogType::Exception, ""));
    state.reset();
    // Destroying the state clears the looper's pointer, so it is not left dangling.
    EXPECT_EQ(looper->luaState(), nullptr);
}

} // namespace
} // namespace luabind_test
