#pragma once
// Frame rate over an interval of real time: frames counted / real seconds, published once per interval.

namespace VovavAzurav {

class FpsCounter {
public:
    // An interval of 0 or less logs "Update interval is invalid." at error level and leaves the counter
    // at zero (it then publishes at every update).
    explicit FpsCounter(float updateInterval);

    float UpdateInterval() const { return _updateInterval; } // seconds
    // A value of 0 or less logs the same error and changes nothing; otherwise stores it and resets.
    void SetUpdateInterval(float value);
    float CurrentFps() const { return _currentFps; } // frames per real second of the last interval

    void Reset();
    // One frame: `realElapseSeconds` (unscaled) drives the interval; the first update publishes at once.
    void Update(float elapseSeconds, float realElapseSeconds);

private:
    float _updateInterval = 0;
    float _currentFps = 0;
    int _frames = 0;
    float _accumulator = 0;
    float _timeLeft = 0;
};

} // namespace VovavAzurav
