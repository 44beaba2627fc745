/*
 * Checks a cache that keeps one released string buffer for the next acquire. Buffers are
 * recognised by their data address, which a move preserves for strings of these sizes because
 * their storage is on the heap. Acquiring takes the buffer out of the slot, and releasing puts it
 * back unless it is too large.
 */
#include "framework/utility/StringBuilderCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using VovavAzurav::StringBuilderCache;

TEST(StringBuilderCache, HandsBackTheReleasedBufferEmptied) {
    std::string builder = StringBuilderCache::Acquire(100);
    builder += "some text";
    const char* storage = builder.data();
    EXPECT_EQ(StringBuilderCache::GetStringAndRelease(std::move(builder)), "some text");

    std::string again = StringBuilderCache::Acquire(50);
    EXPECT_EQ(again, "");
    EXPECT_EQ(again.data(), storage) << "the cached buffer is reused";
    std::string second = StringBuilderCache::Acquire(50);
    EXPECT_NE(second.data(), storage) << "the slot was emptied by the first acquire";
    StringBuilderCache::Release(std::move(again));
}

TEST(StringBuilderCache, DoesNotKeepLargeBuffersOrGiveSmallOnes) {
    std::string small = StringBuilderCache::Acquire(64);
    const char* smallStorage = small.data();
    StringBuilderCache::Release(std::move(small));

    std::string big = StringBuilderCache::Acquire(1000);
    EXPECT_GE(big.capacity(), 1000u);
    EXPECT_NE(big.data(), smallStorage) << "a too-small cached buffer stays in the cache";
    StringBuilderCache::Release(std::move(big)); // dropped: more than MaxBuilderSize

    std::string reused = StringBuilderCache::Acquire(64);
    // The small buffer is still cached: the request for 1000 passed over it, and the release of
    // the large one did not replace it.
    EXPECT_EQ(reused.data(), smallStorage);
}

} // namespace
