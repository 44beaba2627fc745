#pragma once
// A pooled record with hooks around pooling (see MemoryPool::Alloc and MemoryPool::Dealloc).

#include "framework/memory/IMemory.h"

namespace VovavAzurav {

class MemoryObject : public IMemory {
public:
    // Resets the record; empty by default. Runs after RecycleToPool when dealloced.
    void Clear() override {}
    // Runs on every record MemoryPool::Alloc hands out, new or reused.
    virtual void InitFromPool() = 0;
    // Runs before the record goes back to the pool through MemoryPool::Dealloc.
    virtual void RecycleToPool() = 0;
};

} // namespace VovavAzurav
