#include "engine/diagnostics/TimeInfo.h"

#include "engine/app/Clock.h"
#include "engine/app/Player.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

struct State {
    TimeFacts facts;
    float levelLoadTime = 0;     // scaled seconds at the last single load
    int levelLoadFrame = -1;     // frame count then, to notice a clock that was reset
    float fixedUnscaledTime = 0; // unscaled seconds at the last fixed step
    int fixedFrame = -1;
};

State& S() {
    static State state;
    return state;
}

// Scene loads and fixed steps are followed from the start, before any page asks.
[[maybe_unused]] const bool s_following = [] {
    SceneManager::sceneLoaded().Add([](Scene*, LoadSceneMode mode) {
        if (mode != LoadSceneMode::Single) return;
        S().levelLoadTime = Time::time();
        S().levelLoadFrame = Time::frameCount();
    });
    Player::AddStageHook(FrameStage::FixedUpdate, [] {
        S().fixedUnscaledTime = Time::unscaledTime();
        S().fixedFrame = Time::frameCount();
    });
    return true;
}();

} // namespace

const TimeFacts& TimeInfo::facts() { return S().facts; }
void TimeInfo::SetFacts(TimeFacts value) { S().facts = value; }
void TimeInfo::Reset() { S().facts = TimeFacts(); }

float TimeInfo::timeSinceLevelLoad() {
    const State& state = S();
    // A clock reset after the load (a reset Player) starts the count afresh.
    if (state.levelLoadFrame > Time::frameCount() || state.levelLoadTime > Time::time()) return Time::time();
    return Time::time() - state.levelLoadTime;
}

float TimeInfo::fixedUnscaledTime() {
    const State& state = S();
    if (state.fixedFrame < 0 || state.fixedFrame > Time::frameCount()) return 0;
    return state.fixedUnscaledTime;
}

float TimeInfo::fixedUnscaledDeltaTime() {
    const float scale = Time::timeScale();
    return scale > 0 ? Time::fixedDeltaTime() / scale : Time::fixedDeltaTime();
}

float TimeInfo::smoothDeltaTime() { return Time::deltaTime(); }

int TimeInfo::renderedFrameCount() { return Time::frameCount(); }

} // namespace engine
