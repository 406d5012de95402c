/*
 * Checks the editing and sharing of sample frames, the loop list and level of a sample, and a copy
 * routine for blocks of 16 frames. The data tests build frames through a cache keyed by path, edit
 * them in place, then read back both the frames and the guard frames around them. Objects are
 * reference counted, and a cache entry lives until its last release. So the tests use paths of
 * their own and give back each reference they take; one kept too long would hand its old frames to
 * the next user of that path.
 */
#include "samples/CopySixteenFrames.h"
#include "samples/Sample.h"
#include "samples/SampleData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace Morvex;

namespace
{
/** Sample data of the given frames (one vector per channel), entered in the cache under path. */
SampleData* makeData (const std::string& path, const std::vector<std::vector<float>>& channels)
{
    auto* data = SampleData::getOrCreate (path);
    // The first channel sets the frame count for all, so no other channel may be longer than it.
    data->setSize (channels.size(), channels.empty() ? 0 : channels[0].size(), 16, true);

    for (std::size_t c = 0; c < channels.size(); ++c)
        std::copy (channels[c].begin(), channels[c].end(), data->getWritePointer (c));

    // The caller owns one reference and must end with decReferenceCount().
    return data;
}

// Copies the frames without their pads, so comparing the result checks length and values together.
// The channel must exist, because the read pointer is null past the last one.
std::vector<float> framesOf (const SampleData& data, std::uint64_t channel)
{
    const auto* p = data.getReadPointer (channel);
    return std::vector<float> (p, p + data.getNumSamples());
}

bool padsAreZero (const SampleData& data)
{
    for (std::uint64_t c = 0; c < data.getNumChannels(); ++c)
    {
        const auto* p = data.getReadPointer (c);
        // Counting from 1 covers both sides at once: with 4 frames, i = 1 looks at p[-1] and p[4],
        // the nearest neighbours of the real frames.
        for (int i = 1; i <= SampleData::padFrames; ++i)
            if (p[-i] != 0.0f || p[data.getNumSamples() - 1 + (std::uint64_t) i] != 0.0f)
                return false;
    }
    return true;
}

// By default no value is 0, so inserted silence can't be mistaken for a frame, and each frame has
// its own value to show where it went.
std::vector<float> ramp (int n, float first = 1.0f)
{
    std::vector<float> v ((std::size_t) n);
    for (int i = 0; i < n; ++i)
        v[(std::size_t) i] = first + (float) i;
    return v;
}
} // namespace

TEST (Sample, NewSampleDefaultsAndLevel)
{
    auto* sample = new Sample ("/sets/Piano\\C3.wav");
    EXPECT_EQ (sample->getRootNote(), -1.0f);
    EXPECT_EQ (sample->getSampleRate(), 44100.0f);
    EXPECT_EQ (sample->getBaseLevel(), 1.0f);
    EXPECT_EQ (sample->getNumLoops(), 0);
    EXPECT_FALSE (sample->hasData());
    EXPECT_EQ (sample->getReadPointer (0), nullptr);
    // The path mixes both separators; the name begins after the last one of either kind.
    EXPECT_EQ (sample->getFileName(), "C3.wav");

    sample->setRootNote (60.0f);
    sample->setBaseLevel (0.5f);
    sample->setVelLevelScale (0.25f);
    sample->setKeyLevelScale (0.1f);
    // At the root note the key part is 0, which leaves velocity: 0.5 * (1 + 0.25 * 1) = 0.625.
    EXPECT_FLOAT_EQ (sample->getLevel (60.0f, 1.0f), 0.5f * 1.25f);
    // Velocity scales the level but the key part is added: two keys above the root give 2 * 0.1 =
    // 0.2 on top of 0.5.
    EXPECT_FLOAT_EQ (sample->getLevel (62.0f, 0.0f), 0.2f + 0.5f);
    sample->decReferenceCount();
}

TEST (Sample, SetLoopDropsInvalidLoopsAndInsertsOrAppends)
{
    auto* sample = new Sample ("/a.wav");

    sample->setLoop (0, 1, 0, 100.0, 50.0, 0.0, 0.0f);   // start after end
    sample->setLoop (0, 1, 0, 10.0, 50.0, 20.0, 0.0f);   // crossfade reaches before 0
    sample->setLoop (0, 1, 0, 30.0, 40.0, 20.0, 0.0f);   // crossfade longer than the loop
    // Comparisons such as start > end are false for NaN, so a test for bad order alone would let
    // this loop in.
    sample->setLoop (0, 1, 0, std::nan (""), 40.0, 0.0, 0.0f);
    EXPECT_EQ (sample->getNumLoops(), 0);

    sample->setLoop (-1, 1, 0, 0.0, 10.0, 0.0, 0.0f);
    sample->setLoop (7, 2, 3, 20.0, 30.0, 5.0, 1.5f);
    ASSERT_EQ (sample->getNumLoops(), 2);
    EXPECT_EQ (sample->getLoopIndex (1), 1); // appended at the old count
    EXPECT_EQ (sample->getLoopPlayCount (1), 3);
    // Crossfades lie at the end of the loop: 30 - 5 = 25.
    EXPECT_DOUBLE_EQ (sample->getLoopCrossfadeStart (1), 25.0);
    EXPECT_FLOAT_EQ (sample->getLoopTune (1), 1.5f);

    sample->setLoop (5, 1, 0, 40.0, 50.0, 0.0, 0.0f); // index past the count appends at 2
    sample->setLoop (0, 1, 0, 60.0, 70.0, 0.0, 0.0f); // index 0 inserts before the others
    ASSERT_EQ (sample->getNumLoops(), 4);
    // The starts now run 60, 0, 20, 40. The stored index is written on insertion and not
    // renumbered, so it can't be used as a position.
    EXPECT_DOUBLE_EQ (sample->getLoopStart (0), 60.0);
    EXPECT_DOUBLE_EQ (sample->getLoopStart (1), 0.0);
    EXPECT_EQ (sample->getLoopIndex (1), 0); // moved up, keeps its stored index
    EXPECT_EQ (sample->getLoopIndex (3), 2);
    sample->decReferenceCount();
}

TEST (SampleData, ChannelsArePaddedWithSilence)
{
    auto* data = makeData ("/model/pads", { ramp (100), ramp (100, -50.0f) });
    EXPECT_EQ (data->getReadPointer (2), nullptr);
    EXPECT_TRUE (padsAreZero (*data));
    EXPECT_EQ (framesOf (*data, 1)[0], -50.0f);
    data->decReferenceCount();
}

TEST (SampleData, TrimLeadingSilence)
{
    std::vector<float> left (300, 0.0f), right (300, 0.0f);
    left[100] = 0.5f;
    right[100] = 0.25f;
    left[50] = 0.5f; // a frame whose channels cancel counts as silent
    right[50] = -0.5f;
    auto* data = makeData ("/model/trim", { left, right });

    // Frame 100 is the first whose channels don't sum to 0 (0.5 + 0.25), so the 100 frames before
    // it go.
    EXPECT_EQ (data->trimLeadingSilence(), 100u);
    EXPECT_EQ (data->getNumSamples(), 200u);
    EXPECT_EQ (framesOf (*data, 0)[0], 0.5f);
    EXPECT_TRUE (padsAreZero (*data));
    EXPECT_EQ (data->trimLeadingSilence(), 0u);
    data->decReferenceCount();

    auto* silent = makeData ("/model/silent", { std::vector<float> (64, 0.0f) });
    // With no sound to stop at, the data is left whole instead of being emptied.
    EXPECT_EQ (silent->trimLeadingSilence(), 0u);
    EXPECT_EQ (silent->getNumSamples(), 64u);
    silent->decReferenceCount();
}

TEST (SampleData, EditingKeepsFramesAndPads)
{
    auto* data = makeData ("/model/edit", { ramp (100) });

    data->removeRange (10, 1000); // runs past the end: frames 0-9 stay
    EXPECT_EQ (framesOf (*data, 0), ramp (10));

    data->insertSilence (5, 3);
    EXPECT_EQ (framesOf (*data, 0), (std::vector<float> { 1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 9, 10 }));
    data->insertSilence (1000, 2); // past the end: appended
    data->appendSilence (1);
    EXPECT_EQ (data->getNumSamples(), 16u);
    EXPECT_TRUE (padsAreZero (*data));

    data->reverse();
    // The 16 frames ended in 10, 0, 0, 0, so reversed they begin with three zeros and then 10.
    EXPECT_EQ (framesOf (*data, 0)[3], 10.0f);

    data->removeRange (16, 5); // starts past the frames: nothing
    data->removeRange (3, 0);
    EXPECT_EQ (data->getNumSamples(), 16u);

    data->removeRange (0, 16);
    // Removing all frames drops the channels too, so there is no channel left to read or write.
    EXPECT_EQ (data->getNumChannels(), 0u);
    EXPECT_EQ (data->getNumSamples(), 0u);
    data->decReferenceCount();
}

TEST (SampleData, AddChannelsExtendsTheShorterWithZeros)
{
    auto* a = makeData ("/model/a", { ramp (4) });
    auto* b = makeData ("/model/b", { ramp (6, 10.0f), ramp (6, 20.0f) });

    // Returns the new channel count, 1 + 2; channels of b follow those of a in order, so b's
    // second becomes index 2.
    EXPECT_EQ (a->addChannelsFrom (*b), 3u);
    EXPECT_EQ (a->getNumSamples(), 6u);
    EXPECT_EQ (framesOf (*a, 0), (std::vector<float> { 1, 2, 3, 4, 0, 0 }));
    EXPECT_EQ (framesOf (*a, 2), ramp (6, 20.0f));
    EXPECT_TRUE (padsAreZero (*a));
    EXPECT_EQ (b->getNumChannels(), 2u);
    a->decReferenceCount();
    b->decReferenceCount();
}

TEST (SampleData, CacheSharesByPathUntilTheLastReleaseThenRebuilds)
{
    // Compared with a starting count, since other entries may already be in the cache.
    const auto before = SampleData::getCacheSize();
    auto* first = SampleData::getOrCreate ("/model/shared");
    auto* second = SampleData::getOrCreate ("/model/shared");
    EXPECT_EQ (first, second);
    EXPECT_EQ (first->getReferenceCount(), 2);
    EXPECT_EQ (SampleData::getCacheSize(), before + 1);

    first->decReferenceCount();
    second->decReferenceCount();
    EXPECT_EQ (SampleData::getCacheSize(), before);

    auto* again = SampleData::getOrCreate ("/model/shared");
    // Tests the filled state rather than the pointer, because a new object may be given the
    // address of the old one.
    EXPECT_FALSE (again->isFilled());
    again->decReferenceCount();
}

TEST (SampleData, ThreadsLoadingOnePathFillItOnce)
{
    std::atomic<int> fills { 0 };
    // Sized before the threads start, so each writes its own slot without a lock and nothing is
    // reallocated.
    std::vector<SampleData*> results (8, nullptr);
    std::vector<std::thread> threads;

    for (std::size_t t = 0; t < results.size(); ++t)
        threads.emplace_back ([&, t]
        {
            auto* data = SampleData::getOrCreate ("/model/concurrent");
            data->fillOnce ([&] (SampleData& fresh)
            {
                ++fills;
                // Holds the fill open so that the other threads arrive during it and have to wait.
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
                fresh.setSize (1, 1000, 16, true);
                // The last frame is written last, so a thread let through too early would miss it.
                fresh.getWritePointer (0)[999] = 1.0f;
            });
            EXPECT_EQ (data->getReadPointer (0)[999], 1.0f); // never sees half-filled data
            results[t] = data;
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (fills.load(), 1);
    for (auto* data : results)
    {
        EXPECT_EQ (data, results[0]);
        data->decReferenceCount();
    }
}

TEST (CopySixteenFrames, CopiesOnlyWhenShapesFit)
{
    juce::AudioBuffer<float> source (2, 16), dest (2, 40), mono (1, 40);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 16; ++i)
            source.setSample (c, i, (float) (c * 100 + i));
    dest.clear();

    EXPECT_EQ (copySixteenFrames (dest, 20, source), 16);
    // JUCE skips work on a buffer flagged as cleared, so a flag left set would make later calls
    // treat the copied frames as silence.
    EXPECT_FALSE (dest.hasBeenCleared());
    // Frame 35 is source frame 35 - 20 = 15 of channel 1, hence 100 + 15.
    EXPECT_EQ (dest.getSample (1, 35), 115.0f);
    EXPECT_EQ (dest.getSample (0, 19), 0.0f);

    EXPECT_EQ (copySixteenFrames (dest, 25, source), -1); // fewer than 16 frames left
    EXPECT_EQ (copySixteenFrames (mono, 0, source), -1);  // channel counts differ
    juce::AudioBuffer<float> none;
    // Channel counts of 0 match, and the result is 16 although the buffer has no frames.
    EXPECT_EQ (copySixteenFrames (none, 0, none), 16);
}
