/*
 * Checks a single buffer of floats through growing, an unchanged size, shrinking and emptying.
 * Each real change of size must give zeroed samples, while asking for the current size must
 * neither allocate nor touch the data. An empty buffer has a null pointer.
 */
#include "engine/AlignedFloatBuffer.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using Morvex::AlignedFloatBuffer;

namespace
{
bool isAligned (const void* p)
{
    return reinterpret_cast<std::uintptr_t> (p) % 16 == 0;
}
} // namespace

TEST (AlignedFloatBuffer, HoldsZeroedAlignedSamplesAndIgnoresAnUnchangedSize)
{
    AlignedFloatBuffer buffer;
    EXPECT_EQ (buffer.getSize(), 0);
    EXPECT_EQ (buffer.getData(), nullptr);

    buffer.setSize (33);
    ASSERT_NE (buffer.getData(), nullptr);
    EXPECT_TRUE (isAligned (buffer.getData()));
    EXPECT_TRUE (std::all_of (buffer.getData(), buffer.getData() + 33, [] (float x) { return x == 0.0f; }));

    buffer.getData()[5] = 1.0f;
    const float* block = buffer.getData();
    {
        // The block limits the counter's life to the one call that must not allocate.
        vantor_test::AllocationCounter counter;
        buffer.setSize (33);
        EXPECT_EQ (counter.count(), 0);
    }
    EXPECT_EQ (buffer.getData(), block);
    EXPECT_EQ (buffer.getData()[5], 1.0f);

    // Index 5 still lies within 8 samples, so the 1.0 written above would show if shrinking kept
    // the old contents.
    buffer.setSize (8);
    EXPECT_EQ (buffer.getSize(), 8);
    EXPECT_EQ (buffer.getData()[5], 0.0f);
}

TEST (AlignedFloatBuffer, ZeroOrNegativeSizeLeavesItEmpty)
{
    for (const std::int32_t n : { 0, -1, -100000 })
    {
        AlignedFloatBuffer buffer;
        buffer.setSize (16);
        // Starts from a filled buffer, so a call that ignored n would leave 16 samples behind.
        buffer.setSize (n);
        EXPECT_EQ (buffer.getSize(), 0);
        EXPECT_EQ (buffer.getData(), nullptr);
    }
}
