#include "ProductTestKit.h"

#include "engine/GrainDisplayFeed.h"
#include "support/AllocationCounter.h"
#include "support/TestFolders.h"
#include "tests/samples/AudioFileFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace product_test;

namespace
{
constexpr int granularType = 7;

/** A rig whose first sound plays a one-second sample through the granular source of oscillator 1. */
struct GrainFeedTest : ::testing::Test
{
    GrainFeedTest()
    {
        folder = vantor_test::makeTempFolder ("grain-feed");
        file = folder.getChildFile ("Grains.wav");
        EXPECT_TRUE (sample_test::writeWav (file, 1, 48000, 48000.0));
    }

    void playGrains (ProductRig& rig)
    {
        rig.setSound (101, 1.0f);
        rig.setSound (102, (float) granularType);
        rig.sound().setStringValue (116, file.getFullPathName());
        rig.load();
    }

    static int activeGrains (const GrainDisplaySnapshot::Oscillator& oscillator)
    {
        int n = 0;

        for (const auto& grain : oscillator.grains)
            n += grain.active ? 1 : 0;

        return n;
    }

    juce::File folder, file;
};

TEST_F (GrainFeedTest, ThePlayingVoicesGrainsArePublishedWithoutAllocating)
{
    ProductRig rig;
    playGrains (rig);
    auto& feed = rig.synth->getGrainDisplayFeed();

    GrainDisplaySnapshot snapshot;
    feed.read (snapshot);
    EXPECT_EQ (snapshot.sound, -1); // nobody asked yet

    feed.requestSound (0);
    rig.render (2);
    feed.read (snapshot);
    EXPECT_EQ (snapshot.sound, 0);
    EXPECT_FALSE (snapshot.hasVoice); // no note played yet

    rig.noteOn (60);
    {
        vantor_test::AllocationCounter counter;
        rig.render (40);
        EXPECT_EQ (counter.count(), 0);
    }

    feed.read (snapshot);
    ASSERT_TRUE (snapshot.hasVoice);
    const auto& shown = snapshot.oscillators[0];
    EXPECT_TRUE (shown.granular);
    EXPECT_EQ (shown.numSamples, 48000);
    EXPECT_STREQ (shown.samplePath.data(), file.getFullPathName().toRawUTF8());
    EXPECT_GT (activeGrains (shown), 0);

    for (const auto& grain : shown.grains)
        if (grain.active)
        {
            EXPECT_GE (grain.position, 0.0f);
            EXPECT_LE (grain.position, 48000.0f);
        }

    // The other slots play no granular source and no sample.
    EXPECT_FALSE (snapshot.oscillators[1].granular);
    EXPECT_EQ (activeGrains (snapshot.oscillators[1]), 0);
}

TEST_F (GrainFeedTest, TheFeedOutlivesAnInstrumentSwapAndDescribesTheNewSet)
{
    ProductRig rig;
    playGrains (rig);
    auto* feed = &rig.synth->getGrainDisplayFeed();
    feed->requestSound (0);
    rig.noteOn (60);
    rig.render (20);

    // A new instrument without the granular source: the same feed now tells of no voice.
    VantorInstrumentDocument next (&manager());
    rig.synth->documentChanged (&next);
    rig.render (2);
    ASSERT_EQ (&rig.synth->getGrainDisplayFeed(), feed);

    GrainDisplaySnapshot snapshot;
    feed->read (snapshot);
    EXPECT_EQ (snapshot.sound, 0);
    EXPECT_FALSE (snapshot.hasVoice);

    rig.synth->performMessageThreadWork(); // the replaced set is deleted; the feed holds nothing of it
    rig.noteOn (62);
    rig.render (4);
    feed->read (snapshot);
    EXPECT_TRUE (snapshot.hasVoice);
    EXPECT_FALSE (snapshot.oscillators[0].granular);
    EXPECT_EQ (activeGrains (snapshot.oscillators[0]), 0);

    // A sound the instrument does not have: no voice.
    feed->requestSound (40);
    rig.render (1);
    feed->read (snapshot);
    EXPECT_EQ (snapshot.sound, 40);
    EXPECT_FALSE (snapshot.hasVoice);
}

} // namespace
