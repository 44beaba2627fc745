/*
 * Counts frames and sums real time until a countdown runs out, then publishes their quotient and
 * starts over.
 */
#include "debugger/FpsCounter.h"

#include "framework/log/Log.h"

namespace VovavAzurav {

FpsCounter::FpsCounter(float updateInterval) {
    if (updateInterval <= 0) {
        Log::Error("Update interval is invalid.");
        return;
    }
    _updateInterval = updateInterval;
}

void FpsCounter::SetUpdateInterval(float value) {
    if (value <= 0) {
        Log::Error("Update interval is invalid.");
        return;
    }
    _updateInterval = value;
    Reset();
}

void FpsCounter::Reset() {
    _accumulator = 0;
    _timeLeft = 0;
    _currentFps = 0;
    _frames = 0;
}

void FpsCounter::Update(float elapseSeconds, float realElapseSeconds) {
    ++_frames;
    _accumulator += realElapseSeconds;
    _timeLeft -= realElapseSeconds;
    if (_timeLeft <= 0) {
        // A first frame of zero real time would otherwise divide by zero.
        _currentFps = _accumulator > 0 ? static_cast<float>(_frames) / _accumulator : 0;
        _frames = 0;
        _accumulator = 0;
        // A first frame of 0.02 s with an interval of 0.5 leaves _timeLeft at -0.02, then 0.48.
        _timeLeft += _updateInterval; // the overshoot carries into the next interval
    }
}

} // namespace VovavAzurav
