#pragma once
// The monotonic clock that object pools measure idle ages with. Ages never follow changes of the
// device's wall clock; tests replace the source to step time by hand.

#include <chrono>

namespace VovavAzurav {

class ObjectPoolClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Source = TimePoint (*)();

    // The "zero date": earlier than any real use, and the expiry limit that lets nothing expire.
    static constexpr TimePoint ZeroTime = TimePoint::min();

    // Now, from the installed source (std::chrono::steady_clock by default).
    static TimePoint Now();
    // Replaces the source; null restores std::chrono::steady_clock.
    static void SetSource(Source source);

    // `now` minus `seconds`; ZeroTime when `seconds` is negative, not a number, or reaches back
    // past the clock's earliest representable time (a huge but finite expire time means "never").
    static TimePoint Before(TimePoint now, double seconds);
};

} // namespace VovavAzurav
