#include "engine/app/Clock.h"

#include <algorithm>

#include "engine/app/Player.h"

namespace engine {
namespace {
constexpr float kFirstRealFrameSeconds = 0.02f; // a real-time first frame has no previous one to measure from
constexpr float kFixedStepTolerance = 1e-6f;    // float rounding must not push a whole step into the next frame
constexpr float kMinFixedDeltaTime = 1e-4f;     // smallest fixed step; smaller ones would stall a frame
} // namespace

void Clock::SetFixedDeltaTime(float value) { m_fixedDeltaTime = std::max(value, kMinFixedDeltaTime); }

Clock::Clock() : m_start(std::chrono::steady_clock::now()) {}

void Clock::SetManual(float frameSeconds) {
    m_mode = Mode::Manual;
    m_manualFrame = frameSeconds;
}

void Clock::SetRealTime() {
    if (m_mode == Mode::RealTime) return;
    m_mode = Mode::RealTime;
    m_hasLastFrame = false;
}

void Clock::SetNextFrameSeconds(float seconds) { m_nextFrame = seconds; }

double Clock::realtimeSinceStartup() const {
    if (m_mode == Mode::Manual) return m_manualRealtime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void Clock::BeginFrame() {
    float real;
    if (m_mode == Mode::Manual) {
        real = m_nextFrame >= 0 ? m_nextFrame : m_manualFrame;
        m_nextFrame = -1;
        m_manualRealtime += real;
    } else {
        const auto now = std::chrono::steady_clock::now();
        real = m_hasLastFrame ? std::chrono::duration<float>(now - m_lastFrame).count() : kFirstRealFrameSeconds;
        m_lastFrame = now;
        m_hasLastFrame = true;
    }
    ++m_frameCount;
    m_unscaledDeltaTime = real;
    m_unscaledTime += real;
    m_deltaTime = std::min(real, m_maximumDeltaTime) * m_timeScale;
    m_time += m_deltaTime;
    m_fixedAccumulator += m_deltaTime;
}

int Clock::TakeFixedSteps() {
    // The catch-up after a long frame is bounded by maximumDeltaTime, which already clamps the scaled step:
    // every second of scaled time is covered by fixed steps, so fixed time keeps up with time.
    int steps = 0;
    while (m_fixedAccumulator + kFixedStepTolerance >= m_fixedDeltaTime) {
        m_fixedAccumulator -= m_fixedDeltaTime;
        ++steps;
    }
    return steps;
}

void Clock::EnterFixedStep() {
    m_fixedTime += m_fixedDeltaTime;
    m_inFixedStep = true;
}

void Clock::Reset() {
    const Mode mode = m_mode;
    const float manual = m_manualFrame;
    *this = Clock();
    m_mode = mode;
    m_manualFrame = manual;
}

static Clock& C() { return Player::Instance().clock(); }
float Time::time() { return C().time(); }
float Time::deltaTime() { return C().deltaTime(); }
float Time::unscaledTime() { return C().unscaledTime(); }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime(); }
float Time::fixedDeltaTime() { return C().fixedDeltaTime(); }
void Time::SetFixedDeltaTime(float value) { C().SetFixedDeltaTime(value); }
float Time::fixedTime() { return C().fixedTime(); }
int Time::frameCount() { return C().frameCount(); }
float Time::timeScale() { return C().timeScale(); }
void Time::SetTimeScale(float value) { C().SetTimeScale(value); }
double Time::realtimeSinceStartup() { return C().realtimeSinceStartup(); }
float Time::maximumDeltaTime() { return C().maximumDeltaTime(); }

} // namespace engine
