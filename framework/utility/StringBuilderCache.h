#pragma once
// A per-thread cache of one small text buffer, for callers that build text step by step.

#include <cstddef>
#include <string>

namespace VovavAzurav {

class StringBuilderCache {
public:
    static constexpr int MaxBuilderSize = 512; // largest capacity, in bytes, the cache holds on to
    static constexpr int DefaultCapacity = 16; // capacity of Acquire() without an argument

    // The thread's cached buffer, emptied, when its capacity is at least `capacity` (the cache slot
    // is then empty); otherwise a new buffer with that capacity, the cache left as it was.
    static std::string Acquire(int capacity = DefaultCapacity);
    // Keeps `builder` as the thread's cached buffer (replacing any) when its capacity is at most
    // MaxBuilderSize; drops a larger one.
    static void Release(std::string builder);
    // The buffer's text; the buffer is released as above.
    static std::string GetStringAndRelease(std::string builder);

private:
    static thread_local std::string _cacheStringBuilder;
    static thread_local bool _hasCachedBuilder;
};

} // namespace VovavAzurav
