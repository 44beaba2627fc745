#pragma once
// The policy that chooses which release candidates of a pool are released.

#include <functional>
#include <vector>

#include "framework/objectpool/ObjectPoolClock.h"

namespace VovavAzurav {

// Called with the candidates (not in use, not locked, releasable; the filter may reorder or shrink the
// list), how many to release beyond the expired ones, and the expiry limit (objects last used at or
// before it have expired; ObjectPoolClock::ZeroTime: nothing expires). Appends the objects to release,
// in order, to `toRelease`, which the pool hands over empty.
template <class T>
using ReleaseObjectFilterCallback =
    std::function<void(std::vector<T*>& candidates, int toReleaseCount, ObjectPoolClock::TimePoint expireTime,
                       std::vector<T*>& toRelease)>;

} // namespace VovavAzurav
