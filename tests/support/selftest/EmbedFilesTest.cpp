/*
 * Checks that the bytes embedded in the binary equal the file on disk, sizes first because memcmp
 * reads that length from both.
 */
#include <vantor_selftest_data/SelftestData.h>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (EmbedFiles, EmbeddedBytesEqualTheFile)
{
    juce::MemoryBlock original;
    ASSERT_TRUE (juce::File (VANTOR_EMBED_SAMPLE).loadFileAsData (original));

    ASSERT_EQ (selftest_data::embedsample_binSize, static_cast<int> (original.getSize()));
    EXPECT_EQ (0, std::memcmp (selftest_data::embedsample_bin, original.getData(), original.getSize()));
}
