#pragma once
// A record that the reference pool can hand out again after it was released.

#include "engine/core/Type.h"

namespace VovavAzurav {

class IMemory {
    ENGINE_INTERFACE(IMemory)
public:
    virtual ~IMemory() = default;
    // Resets the record to its freshly constructed state; the pool calls it on every release.
    virtual void Clear() = 0;
};

} // namespace VovavAzurav
