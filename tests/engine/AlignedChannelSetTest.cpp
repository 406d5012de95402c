/*
 * Checks how a set of float channels behaves as its size changes: a new size gives zeroed channels
 * on 16-byte boundaries, the same size again leaves memory and samples alone, and counts of zero
 * or less count as none. The tests write a sample before resizing, so that kept or lost contents
 * can be told apart.
 */
#include "engine/AlignedChannelSet.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using Morvex::AlignedChannelSet;

namespace
{

void expectZeroedAlignedChannels (const AlignedChannelSet& set, std::int32_t channels, std::int32_t samples)
{
    // A failed ASSERT returns from this helper but not from the calling test; here it keeps the
    // loop from reading channels or samples that are not there.
    ASSERT_EQ (set.getNumChannels(), channels);
    ASSERT_EQ (set.getNumSamples(), samples);

    for (std::int32_t c = 0; c < channels; ++c)
    {
        const float* data = set.getChannelPointers()[c];
        ASSERT_EQ (data, set.getChannel (c));
        ASSERT_NE (data, nullptr);
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (data) % 16, 0u);
        EXPECT_TRUE (std::all_of (data, data + samples, [] (float x) { return x == 0.0f; }));
    }
}

} // namespace

TEST (AlignedChannelSet, EmptyChannelsThenAllocatedTogether)
{
    AlignedChannelSet set;
    EXPECT_EQ (set.getNumChannels(), 0);

    // The channel count holds even without samples; the pointers are then null.
    set.setSize (2, 0);
    EXPECT_EQ (set.getNumChannels(), 2);
    EXPECT_EQ (set.getNumSamples(), 0);
    EXPECT_EQ (set.getChannel (0), nullptr);
    EXPECT_EQ (set.getChannel (1), nullptr);

    set.setSize (2, 16);
    expectZeroedAlignedChannels (set, 2, 16);
    EXPECT_NE (set.getChannel (0), set.getChannel (1));
}

TEST (AlignedChannelSet, UnchangedSizeKeepsSamplesAndNeverAllocates)
{
    AlignedChannelSet set;
    set.setSize (2, 64);
    set.getChannel (1)[63] = 0.5f;
    float* const before = set.getChannel (1);

    // Counting starts here, after the first setSize has made its allocation.
    vantor_test::AllocationCounter counter;
    set.setSize (2, 64);
    EXPECT_EQ (counter.count(), 0);
    EXPECT_EQ (set.getChannel (1), before);
    EXPECT_EQ (set.getChannel (1)[63], 0.5f);
}

TEST (AlignedChannelSet, NewLengthOrChannelCountGivesFreshZeroedChannels)
{
    AlignedChannelSet set;
    set.setSize (2, 16);
    set.getChannel (0)[0] = 1.0f;

    set.setSize (2, 32);
    expectZeroedAlignedChannels (set, 2, 32);

    // Marks a channel that exists before and after the change from 2 to 3, so samples carried over
    // would be noticed.
    set.getChannel (1)[0] = 1.0f;
    set.setSize (3, 32);
    expectZeroedAlignedChannels (set, 3, 32);

    set.setSize (1, 256);
    expectZeroedAlignedChannels (set, 1, 256);
}

TEST (AlignedChannelSet, ZeroOrNegativeCountsMeanNothing)
{
    AlignedChannelSet set;
    set.setSize (2, 16);

    // A negative length empties the channels but keeps their count, whereas a negative channel
    // count below also brings the length to 0, although 16 was asked for.
    set.setSize (2, -5);
    EXPECT_EQ (set.getNumChannels(), 2);
    EXPECT_EQ (set.getNumSamples(), 0);
    EXPECT_EQ (set.getChannel (0), nullptr);

    set.setSize (-3, 16);
    EXPECT_EQ (set.getNumChannels(), 0);
    EXPECT_EQ (set.getNumSamples(), 0);
}
