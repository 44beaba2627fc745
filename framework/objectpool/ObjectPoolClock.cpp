/*
 * Reads pool time through a replaceable source and computes expiry limits without overflow.
 */
#include "framework/objectpool/ObjectPoolClock.h"

#include <cmath>
#include <limits>

namespace VovavAzurav {

namespace {

ObjectPoolClock::TimePoint SteadyNow() { return std::chrono::steady_clock::now(); }

// A function-local static is ready even when first used during static initialisation.
ObjectPoolClock::Source& CurrentSource() {
    static ObjectPoolClock::Source source = &SteadyNow;
    return source;
}

} // namespace

ObjectPoolClock::TimePoint ObjectPoolClock::Now() { return CurrentSource()(); }

void ObjectPoolClock::SetSource(Source source) { CurrentSource() = source != nullptr ? source : &SteadyNow; }

ObjectPoolClock::TimePoint ObjectPoolClock::Before(TimePoint now, double seconds) {
    using Duration = TimePoint::duration;
    using Rep = Duration::rep;
    // The negated test also catches NaN.
    if (!(seconds >= 0)) return ZeroTime;
    const double ticksPerSecond = static_cast<double>(Duration::period::den) / Duration::period::num;
    const double ticks = seconds * ticksPerSecond;
    // Compared in double so that nothing overflows; a second of margin absorbs the rounding.
    const double room =
        static_cast<double>(now.time_since_epoch().count()) - static_cast<double>(ZeroTime.time_since_epoch().count());
    const double maxTicks = static_cast<double>(std::numeric_limits<Rep>::max() / 2);
    // With nanosecond ticks, 60 seconds is 6e10 ticks and passes both tests for an ordinary now,
    // while the largest float fails the first and gives ZeroTime.
    if (!(ticks < maxTicks) || !(ticks + ticksPerSecond < room)) return ZeroTime;
    return now - Duration(static_cast<Rep>(std::llround(ticks)));
}

} // namespace VovavAzurav
