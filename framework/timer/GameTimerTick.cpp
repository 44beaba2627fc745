/*
 * Fires a handler from polled game time, at most once per OnUpdate call, with LastTime as the
 * reference point.
 */
#include "framework/timer/GameTimerTick.h"

#include "engine/app/Clock.h"

namespace VovavAzurav {

GameTimerTick::GameTimerTick(float interval, OnTick handler)
    : GameTimerTick(interval, true, true, std::move(handler)) {}

GameTimerTick::GameTimerTick(float interval, bool immediately, OnTick handler)
    : GameTimerTick(interval, immediately, true, std::move(handler)) {}

GameTimerTick::GameTimerTick(float interval, bool immediately, bool resetInterval, OnTick handler) {
    Init(interval, immediately, resetInterval, std::move(handler));
}

void GameTimerTick::Init(float interval, bool immediately, bool resetInterval, OnTick handler) {
    Handle = std::move(handler);
    Interval = interval;
    ResetInterval = resetInterval;
    if (!immediately) LastTime = engine::Time::time();
}

void GameTimerTick::OnUpdate() {
    const float now = engine::Time::time();
    if (now <= LastTime + Interval) return;
    // With Interval 1, LastTime 10 and now 11.3, resetting stores 11.3 while the fixed cadence
    // stores 11. A LastTime of 0 takes now, so the time since zero is not replayed.
    LastTime = (ResetInterval || LastTime == 0) ? now : LastTime + Interval;
    if (Handle) Handle();
}

} // namespace VovavAzurav
