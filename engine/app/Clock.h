#pragma once
// Frame time. A test sets a fixed step per frame (manual mode); the program
// measures real time (real-time mode) and paces to the target frame rate.

#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
public:
    enum class Mode { Manual, RealTime };

    Clock();
    void SetManual(float frameSeconds); // every frame advances exactly frameSeconds of unscaled time
    void SetRealTime();
    Mode mode() const { return m_mode; }
    float manualFrameSeconds() const { return m_manualFrame; }
    void SetNextFrameSeconds(float seconds); // overrides the next frame's unscaled step (manual mode)

    float timeScale() const { return m_timeScale; }
    void SetTimeScale(float value) { m_timeScale = value < 0 ? 0 : value; }
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    void SetFixedDeltaTime(float value); // seconds; values below 0.0001 are raised to it
    float maximumDeltaTime() const { return m_maximumDeltaTime; }
    void SetMaximumDeltaTime(float value) { m_maximumDeltaTime = value; }

    float time() const { return m_inFixedStep ? m_fixedTime : m_time; }                // scaled seconds
    float deltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_deltaTime; } // scaled seconds
    float unscaledTime() const { return m_unscaledTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    float fixedTime() const { return m_fixedTime; }
    int frameCount() const { return m_frameCount; }
    double realtimeSinceStartup() const;
    bool inFixedTimeStep() const { return m_inFixedStep; }

    // Frame loop use.
    void BeginFrame();
    int TakeFixedSteps(); // number of fixed steps due this frame
    void EnterFixedStep();
    void ExitFixedStep() { m_inFixedStep = false; }
    void Reset();

private:
    Mode m_mode = Mode::Manual;
    float m_manualFrame = 1.0f / 60.0f;
    float m_nextFrame = -1;
    float m_timeScale = 1;
    float m_fixedDeltaTime = 0.02f;
    float m_maximumDeltaTime = 1.0f / 3.0f;
    float m_time = 0, m_deltaTime = 0, m_unscaledTime = 0, m_unscaledDeltaTime = 0, m_fixedTime = 0;
    float m_fixedAccumulator = 0;
    double m_manualRealtime = 0;
    int m_frameCount = 0;
    bool m_inFixedStep = false;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastFrame;
    bool m_hasLastFrame = false;
};

// Static view of the frame loop's clock.
struct Time {
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float value);
    static float fixedTime();
    static int frameCount();
    static float timeScale();
    static void SetTimeScale(float value);
    static double realtimeSinceStartup();
    static float maximumDeltaTime();
};

} // namespace engine
