/*
 * Lends one text buffer per thread: Acquire moves it out of the slot and Release moves it back, so
 * its capacity serves the next text.
 */
#include "framework/utility/StringBuilderCache.h"

#include <utility>

namespace VovavAzurav {

thread_local std::string StringBuilderCache::_cacheStringBuilder;
thread_local bool StringBuilderCache::_hasCachedBuilder = false;

std::string StringBuilderCache::Acquire(int capacity) {
    const std::size_t wanted = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
    if (_hasCachedBuilder && _cacheStringBuilder.capacity() >= wanted) {
        _hasCachedBuilder = false;
        std::string builder = std::move(_cacheStringBuilder);
        // A moved-from string has an unspecified value, so the slot is reset.
        _cacheStringBuilder = std::string();
        builder.clear();
        return builder;
    }
    std::string builder;
    builder.reserve(wanted);
    return builder;
}

void StringBuilderCache::Release(std::string builder) {
    if (builder.capacity() > static_cast<std::size_t>(MaxBuilderSize)) return;
    _cacheStringBuilder = std::move(builder);
    _hasCachedBuilder = true;
}

std::string StringBuilderCache::GetStringAndRelease(std::string builder) {
    // Copied before the move below empties `builder`; the capacity itself stays in the cache.
    std::string text = builder;
    Release(std::move(builder));
    return text;
}

} // namespace VovavAzurav
