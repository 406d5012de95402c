/*
 * Checks that the image cache is a single shared instance, made on first use, forgotten when
 * deleted and made again on the next request.
 */
#include "utilities/BinaryDataImageCache.h"

#include <gtest/gtest.h>

using corvant::BinaryDataImageCache;
using corvant::getOrCreateBinaryDataImageCache;

TEST (BinaryDataImageCache, OneInstanceUntilItIsDeleted)
{
    auto* cache = getOrCreateBinaryDataImageCache();
    ASSERT_NE (cache, nullptr);
    EXPECT_EQ (getOrCreateBinaryDataImageCache(), cache);
    EXPECT_EQ (BinaryDataImageCache::getInstanceWithoutCreating(), cache);

    // What the GUI framework's shut-down does: the destructor forgets the instance.
    delete cache;
    EXPECT_EQ (BinaryDataImageCache::getInstanceWithoutCreating(), nullptr);

    // Not compared with the old address, since the allocator may hand out the same memory again.
    auto* fresh = getOrCreateBinaryDataImageCache();
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (BinaryDataImageCache::getInstanceWithoutCreating(), fresh);
}
