#pragma once
// Polls game time for a fixed interval: the owner calls OnUpdate every frame and the handler runs once
// an interval has passed since the last tick.

#include <functional>

namespace VovavAzurav {

class GameTimerTick {
public:
    using OnTick = std::function<void()>;

    // Ticks at the first OnUpdate once game time passes `interval`, restarting the interval at every tick.
    GameTimerTick(float interval, OnTick handler);
    // With `immediately` the first OnUpdate ticks; otherwise the interval starts now.
    GameTimerTick(float interval, bool immediately, OnTick handler);
    // `resetInterval` false keeps a fixed cadence (LastTime advances by Interval at each tick).
    GameTimerTick(float interval, bool immediately, bool resetInterval, OnTick handler);

    // As the constructors; with `immediately` the previous LastTime stays.
    void Init(float interval, bool immediately, bool resetInterval, OnTick handler);
    // Runs the handler when more than Interval seconds of game time passed since LastTime.
    void OnUpdate();

    OnTick Handle;
    float LastTime = 0; // game-time seconds of the last tick; 0 = never
    float Interval = 0; // seconds
    bool ResetInterval = true;
};

} // namespace VovavAzurav
