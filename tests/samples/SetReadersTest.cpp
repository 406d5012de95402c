/*
 * Checks the SoundFont, EXS and Waldorf readers and formats against files built by the fixtures,
 * and against SoundFonts installed on the machine where there are any. A test opens its bytes
 * through readBytes or, where a path matters, through writeFile and readFile, then compares the
 * items, zones and loops reported by the reader with the numbers put into the layout. The
 * SoundFont tests go on to create samples from zones and compare single frames with known ramps.
 * Such samples arrive as raw, reference-counted pointers, so a test gives its reference back when
 * done. The format tests check that unusable input yields no reader.
 */
#include "SetFileFixtures.h"
#include "samples/EXSMultiSampleSetFormat.h"
#include "samples/EXSMultiSampleSetFormatReader.h"
#include "samples/SoundFontFormat.h"
#include "samples/SoundFontFormatReader.h"
#include "samples/SampleFileTypeRegistry.h"
#include "samples/SampleStreamer.h"
#include "samples/StreamingSampleGenerator.h"
#include "samples/WaldorfMultiSampleFormat.h"
#include "samples/WaldorfMultiSampleSetFormatReader.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using namespace Morvex;
using namespace set_test;

namespace
{
// The name matters to callers, since a SoundFont set is named after its file. The check is an
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
juce::File writeFile (const juce::String& name, const std::vector<std::uint8_t>& bytes)
{
    const auto file = vantor_test::makeTempFolder().getChildFile (name);
    EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    return file;
}

// The reader's constructor takes a bare pointer and becomes the owner of the stream, so release()
// gives it up here.
template <typename Reader>
std::unique_ptr<Reader> readFile (const juce::File& file)
{
    return std::make_unique<Reader> (SampleFileTypeRegistry::openPlainStream (file).release());
}

// The last argument makes the stream copy the bytes, so a caller may pass a temporary vector that
// is gone before the reader is used.
template <typename Reader>
std::unique_ptr<Reader> readBytes (const std::vector<std::uint8_t>& bytes)
{
    return std::make_unique<Reader> (new juce::MemoryInputStream (bytes.data(), bytes.size(), true));
}

// Neighbouring frames differ by one, so a value read back tells its frame: in ramp (500, 100) the
// value 599 is found at frame 499 alone. The last value, first + n - 1, has to fit into 16 bits.
std::vector<std::int16_t> ramp (int n, int first)
{
    std::vector<std::int16_t> v ((std::size_t) n);
    for (int i = 0; i < n; ++i)
        v[(std::size_t) i] = (std::int16_t) (first + i);
    return v;
}

// Base layout that several SoundFont tests use as it is or change in a few fields. The samples
// start at frames 1000, 1546, 1792 and 1848. The right and left samples name each other by index,
// 3 and 1, with an unused sample between them, so a partner must be found by its link and not by
// being next in line. Changing a number here moves expected values in more than one test.
SoundFontLayout threePresets()
{
    SoundFontLayout layout;
    layout.smplPadBytes = 2000; // the first sample starts at frame 1000 of the data
    layout.samples = { { "Mono", ramp (500, 100), 32000, 62, 0, 1, 0, 100, 300 },
                     { "Right", ramp (200, 5000), 44100, 60, 0, 2, 3, 0, 0 },
                     { "Unused", ramp (10, 0), 44100, 60, 0, 1, 0, 0, 0 },
                     { "Left", ramp (200, -5000), 44100, 60, 0, 4, 1, 0, 0 } };
    SfZone mono;
    mono.keyLow = 10;
    mono.keyHigh = 70;
    mono.velLow = 5;
    mono.velHigh = 100;
    mono.sampleModes = 1;
    mono.coarseTune = 2;
    mono.fineTune = -50;
    mono.attenuation = 60;
    // The copy keeps mono's sample, velocities, tuning and level. The check for shared sample data
    // relies on both zones playing the same sample.
    SfZone sustain = mono;
    sustain.keyLow = 71;
    sustain.keyHigh = 127;
    sustain.sampleModes = 3;
    SfZone right;
    right.sample = 1;
    SfZone left;
    left.sample = 3;
    // The right region comes before the left one, so a stereo zone with left on channel 0 shows
    // that the sides are not taken from the order of the regions.
    layout.instruments = { { "Keys", { mono, sustain } }, { "Stereo", { right, left } }, { "LeftOnly", { left } } };
    layout.presets = { { "Piano", 0, 0 }, { "Pad", 1, 1 }, { "Lefty", 2, 2 } };
    return layout;
}
} // namespace

// Follows the first zone of preset 0 from the layout's numbers to the reader's properties, then
// looks at the stereo, left-only and out-of-range cases. Counts are checked with ASSERT, so the
// test stops before it uses zones that are not there.
TEST (SoundFontFormatReader, PresetsBecomeItemsAndRegionsZones)
{
    const auto file = writeFile ("Grand Piano.sf2", makeSoundFont (threePresets()));
    const auto reader = readFile<SoundFontFormatReader> (file);
    const auto path = file.getFullPathName();

    ASSERT_EQ (reader->getNumMultiSamples(), 3);
    // The set is named after the file without its extension. The bank name stored inside is a
    // separate value.
    EXPECT_EQ (reader->getMultiSampleSet()[SetIds::name].toString(), "Grand Piano");
    EXPECT_EQ (reader->readBankName(), "Test Bank");

    const char* names[] = { "Piano", "Pad", "Lefty" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (reader->getMultiSample (i)[SetIds::name].toString(), names[i]);
        EXPECT_EQ (reader->getMultiSample (i)[SetIds::fullPath].toString(), path + "/" + names[i]);
    }

    // Preset 0: the mono sample starts at frame 1000 of the smpl data.
    ASSERT_EQ (reader->getNumZones (0), 2);
    const auto zone = reader->getZone (0, 0);
    // 2000 is the padding in bytes, or 1000 frames of two bytes. Adding the position of the smpl
    // data makes the offset count from the start of the file.
    const auto byteOffset = reader->getSampleDataPosition() + 2000;
    EXPECT_EQ ((juce::int64) zone[SetIds::byteOffset], byteOffset);
    // Name and path are made from the byte offset, not from the sample's name in the file, which
    // is "Mono".
    EXPECT_EQ (zone[SetIds::name].toString(), juce::String (byteOffset));
    EXPECT_EQ (zone[SetIds::fullPath].toString(), path + "/" + juce::String (byteOffset));
    // byteCount is in bytes, 500 frames of two bytes, while end counts frames from the sample's
    // own start.
    EXPECT_EQ ((juce::int64) zone[SetIds::byteCount], 1000);
    EXPECT_EQ ((juce::int64) zone[SetIds::end], 500);
    EXPECT_TRUE ((bool) zone[SetIds::monolithic]);
    EXPECT_TRUE ((bool) zone[SetIds::overrideSampleMetaData]);
    // 2 semitones less 50 cents. The root of 62 below is the sample's originalPitch, as the zone
    // sets no rootKey.
    EXPECT_DOUBLE_EQ ((double) zone[SetIds::transpose], 1.5);
    EXPECT_EQ ((int) zone[SetIds::rootNote], 62);
    // 60 centibels of attenuation are 6 dB, with the sign turned to make a level.
    EXPECT_DOUBLE_EQ ((double) zone[SetIds::level], -6.0);
    EXPECT_DOUBLE_EQ ((double) zone[SetIds::sampleRate], 32000.0);
    EXPECT_EQ ((int) zone[SetIds::lowKey], 10);
    EXPECT_EQ ((int) zone[SetIds::highKey], 70);
    EXPECT_EQ ((int) zone[SetIds::lowVel], 5);
    EXPECT_EQ ((int) zone[SetIds::highVel], 100);
    const auto loop = zone.getChild (0);
    EXPECT_EQ (loop[SetIds::type].toString(), "Forward");
    // The file holds 1100 and 1300; the sample's start of 1000 is taken off again.
    EXPECT_EQ ((juce::int64) loop[SetIds::start], 100);
    EXPECT_EQ ((juce::int64) loop[SetIds::end], 300);
    // Sample mode 3 loops while the key is held and then plays the rest of the sample, unlike mode
    // 1, so it has a loop type of its own.
    EXPECT_EQ (reader->getZone (0, 1).getChild (0)[SetIds::type].toString(), "ForwardSustain");

    // Preset 1: the left half is reached through the right one.
    ASSERT_EQ (reader->getNumZones (1), 1);
    const auto stereo = reader->getZone (1, 0);
    EXPECT_TRUE ((bool) stereo[SetIds::isStereo]);
    const auto noLoop = stereo.getChild (0);
    // A zone that does not loop still has a loop child, of type Off with both points at 0.
    EXPECT_EQ (noLoop[SetIds::type].toString(), "Off");
    EXPECT_EQ ((int) noLoop[SetIds::start], 0);
    EXPECT_EQ ((int) noLoop[SetIds::end], 0);

    // Preset 2 holds only a left sample: an empty item.
    EXPECT_EQ (reader->getNumZones (2), 0);

    // Out of range.
    EXPECT_FALSE (reader->getMultiSample (-1).isValid());
    // 3 is the item count and so one past the last index, as is zone 2 of preset 0 below. The
    // answer is an invalid tree or a count of 0.
    EXPECT_FALSE (reader->getMultiSample (3).isValid());
    EXPECT_EQ (reader->getNumZones (3), 0);
    EXPECT_FALSE (reader->getZone (0, 2).isValid());
}

TEST (SoundFontFormatReader, SamplesComeFromTheSmplDataAndAreShared)
{
    const auto file = writeFile ("set.sf2", makeSoundFont (threePresets()));
    const auto reader = readFile<SoundFontFormatReader> (file);
    // Starts at a value that is neither success nor a failure code used here, so the 0 expected
    // below proves that createSample wrote it.
    int error = -1;

    auto* mono = reader->createSample (reader->getZone (0, 0), error);
    ASSERT_NE (mono, nullptr);
    EXPECT_EQ (error, 0);
    EXPECT_EQ (mono->getSampleRate(), 32000.0f);
    ASSERT_EQ (mono->getNumSamples(), 500u);
    EXPECT_EQ (mono->getReadPointer (0)[0], 100.0f / 32768.0f);
    EXPECT_EQ (mono->getReadPointer (0)[499], 599.0f / 32768.0f);

    auto* again = reader->createSample (reader->getZone (0, 1), error); // same sample data
    // Comparing addresses means something only while mono is still alive, as a freed buffer's
    // address could be used again. That is why the references are given back together at the end.
    EXPECT_EQ (again->getSampleData(), mono->getSampleData());

    auto* stereo = reader->createSample (reader->getZone (1, 0), error);
    ASSERT_EQ (stereo->getNumChannels(), 2u);
    EXPECT_EQ (stereo->getReadPointer (0)[10], -4990.0f / 32768.0f); // left
    EXPECT_EQ (stereo->getReadPointer (1)[10], 5010.0f / 32768.0f);  // right

    EXPECT_EQ (reader->createSample (reader->getMultiSample (0), error), nullptr); // not a zone

    auto* streamed = reader->createStreamingSample (reader->getZone (0, 0), file.getFullPathName(), error);
    ASSERT_NE (streamed, nullptr);
    EXPECT_EQ (streamed->getNumSamples(), 500u);
    // The preload buffer has 8 frames ahead of the sample's first one, so frame n is at index n +
    // 8 and the last frame, 499, at 507.
    EXPECT_EQ (streamed->getStreamingData()->getPreloadBuffer().getSample (0, 8 + 499), 599.0f / 32768.0f);
    // The file to stream from is an argument of its own, so a wrong path fails with error 1 even
    // though the reader's own stream is still open.
    EXPECT_EQ (reader->createStreamingSample (reader->getZone (1, 0), "/no/such.sf2", error), nullptr);
    EXPECT_EQ (error, 1);

    // The casts to the base class give the list one element type, since the streaming sample has
    // another class than the rest.
    for (auto* s : { (Sample*) mono, (Sample*) again, (Sample*) stereo, (Sample*) streamed })
        s->decReferenceCount();
}

TEST (SoundFontFormatReader, RegionsReachingOutsideTheDataLoadNoMoreThanTheFileHolds)
{
    auto layout = threePresets();
    layout.instruments[0].zones[0].startOffset = -32000; // before the start of the file
    layout.instruments[0].zones[1].sample = 2;
    const auto bytes = makeSoundFont (layout);
    const auto reader = readBytes<SoundFontFormatReader> (bytes);
    ASSERT_EQ (reader->getNumZones (0), 2);
    // In the built file the smpl data begins at byte 74. The region starts 32000 frames before its
    // sample, at 74 + 2 * (1000 - 32000) = -61926, which is ahead of the file's first byte. The
    // zone is still listed with that offset, and loading it gives a sample of zero frames, not a
    // null pointer.
    EXPECT_LT ((juce::int64) reader->getZone (0, 0)[SetIds::byteOffset], 0);

    int error = -1;
    auto* before = reader->createSample (reader->getZone (0, 0), error);
    ASSERT_NE (before, nullptr);
    EXPECT_EQ (before->getNumSamples(), 0u);

    // A byte count far past the end of the file is cut to what the file holds.
    auto zone = reader->getZone (0, 1).createCopy();
    // ValueTree objects can share one underlying tree, so the edits are made on a deep copy. The
    // cast binds before the shift, so the shift is done in 64 bits; in a 32-bit int it would not
    // fit.
    zone.setProperty (SetIds::byteCount, (juce::int64) 1 << 40, nullptr);
    zone.setProperty (SetIds::fullPath, "/elsewhere", nullptr);
    auto* huge = reader->createSample (zone, error);
    // A mono frame takes two bytes, so the frames loaded cannot need more bytes than the whole
    // file has.
    EXPECT_LE (huge->getNumSamples() * 2, bytes.size());

    before->decReferenceCount();
    huge->decReferenceCount();
}

// Two samples form a pair when each names the other and one is a right and the other a left half.
// The rows after the first break this in different ways, and the two regions must then come out as
// two mono zones, so that neither half is lost.
TEST (SoundFontFormatReader, StereoLinksCountOnlyWhenTheyAreMutual)
{
    // Samples: 0 mono, 1 right, 2 left; each case rewires the pair's links and types.
    struct Case { const char* name; int rightLink, leftLink, leftType; bool stereo; };
    // Link 0 is both the layout's default and a valid index, here that of the mono sample, so it
    // must not be taken for a partner. Index 40 lies far past the three samples of this layout.
    const Case cases[] = {
        { "mutual pair", 2, 1, 4, true },
        { "every link 0", 0, 0, 4, false },
        { "left links elsewhere", 2, 0, 4, false },
        { "partner on the same side", 2, 1, 2, false },
        { "link past the headers", 40, 1, 4, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SoundFontLayout layout;
        layout.samples = { { "Mono", ramp (50, 1), 44100, 60, 0, 1, 0, 0, 0 },
                           { "Right", ramp (50, 100), 44100, 60, 0, 2, c.rightLink, 0, 0 },
                           { "Left", ramp (50, -100), 44100, 60, 0, c.leftType, c.leftLink, 0, 0 } };
        SfZone right, left;
        right.sample = 1;
        left.sample = 2;
        layout.instruments = { { "Pair", { right, left } } };
        layout.presets = { { "P", 0, 0 } };
        const auto reader = readBytes<SoundFontFormatReader> (makeSoundFont (layout));

        // A true pair gives one stereo zone; otherwise each half plays alone from its own data.
        ASSERT_EQ (reader->getNumZones (0), c.stereo ? 1 : 2);
        int error = -1;
        auto* first = reader->createSample (reader->getZone (0, 0), error);
        ASSERT_NE (first, nullptr);
        EXPECT_EQ ((bool) reader->getZone (0, 0)[SetIds::isStereo], c.stereo);
        EXPECT_EQ (first->getNumChannels(), c.stereo ? 2u : 1u);
        // As a pair, channel 0 is the left ramp, which starts at -100. Without pairing, zone 0 is
        // the right region, listed first, and starts at 100.
        EXPECT_EQ (first->getReadPointer (0)[0], (c.stereo ? -100.0f : 100.0f) / 32768.0f);
        first->decReferenceCount();

        // Zone 1 exists only when the halves were not paired; for the true pair the index would be
        // out of range.
        if (! c.stereo)
        {
            auto* second = reader->createSample (reader->getZone (0, 1), error);
            EXPECT_EQ (second->getReadPointer (0)[0], -100.0f / 32768.0f);
            second->decReferenceCount();
        }
    }
}

TEST (SoundFontFormatReader, RegionsWhosePresetAndInstrumentRangesMissAreDropped)
{
    SoundFontLayout layout;
    layout.samples = { { "S", ramp (50, 1), 44100, 60, 0, 1, 0, 0, 0 } };
    SfZone high, low, reversed;
    high.keyLow = 60;
    low.keyHigh = 40;
    reversed.keyLow = 90;
    reversed.keyHigh = 20; // low above high on its own
    layout.instruments = { { "I", { high, low, reversed } } };
    layout.presets = { { "Low keys", 0, 0, 0, 50 } };
    const auto reader = readBytes<SoundFontFormatReader> (makeSoundFont (layout));

    ASSERT_EQ (reader->getNumZones (0), 1);
    EXPECT_EQ ((int) reader->getZone (0, 0)[SetIds::lowKey], 0);
    EXPECT_EQ ((int) reader->getZone (0, 0)[SetIds::highKey], 40);
}

// Cents per key carry over as key tracking, where 100 is a semitone per key, and 0 also sets
// fixedPitch. The zone of preset 1 keeps the layout's 100, which makeSoundFont does not write, so
// the last line checks the value the reader assumes by itself.
TEST (SoundFontFormatReader, ScaleTuningIsKeptInTheZone)
{
    auto layout = threePresets();
    layout.instruments[0].zones[0].scaleTuning = 50;
    layout.instruments[0].zones[1].scaleTuning = 0;
    const auto reader = readBytes<SoundFontFormatReader> (makeSoundFont (layout));
    EXPECT_EQ ((int) reader->getZone (0, 0)[SetIds::pitchKeyTracking], 50);
    EXPECT_FALSE ((bool) reader->getZone (0, 0)[SetIds::fixedPitch]);
    EXPECT_EQ ((int) reader->getZone (0, 1)[SetIds::pitchKeyTracking], 0);
    EXPECT_TRUE ((bool) reader->getZone (0, 1)[SetIds::fixedPitch]);
    EXPECT_EQ ((int) reader->getZone (1, 0)[SetIds::pitchKeyTracking], 100);
}

// Checks the two channels in the streamed data first and then in the output of generators that
// play it. The ramps lie 10000 steps apart, so a swapped channel cannot pass for the right one.
TEST (SoundFontFormatReader, StreamedStereoZonesCarryBothChannels)
{
    const auto file = writeFile ("stereo.sf2", makeSoundFont (threePresets()));
    const auto reader = readFile<SoundFontFormatReader> (file);
    int error = -1;
    auto* streamed = reader->createStreamingSample (reader->getZone (1, 0), file.getFullPathName(), error);
    ASSERT_NE (streamed, nullptr);
    ASSERT_EQ (streamed->getNumChannels(), 2u);
    ASSERT_EQ (streamed->getNumSamples(), 200u);

    auto* data = streamed->getStreamingData();
    const auto& preload = data->getPreloadBuffer();
    float fromFile[2] = {};
    for (int channel : { 0, 1 })
    {
        const float first = channel == 0 ? -5000.0f : 5000.0f; // left, right
        EXPECT_EQ (preload.getSample (channel, 8 + 10), (first + 10.0f) / 32768.0f) << channel;
        EXPECT_EQ (preload.getSample (channel, 8 + 199), (first + 199.0f) / 32768.0f) << channel;
        // Frame 199 is the last of 200; the place after it must hold silence.
        EXPECT_EQ (preload.getSample (channel, 8 + 200), 0.0f) << channel;
        // Asks for one frame at position 150, which is -4850 on the left and 5150 on the right
        // before scaling.
        data->readFrames (&fromFile[channel], 1, 150, channel);
        EXPECT_EQ (fromFile[channel], (first + 150.0f) / 32768.0f) << channel;
    }

    // Played through generators at the root, channel 0 sounds the left ramp and 1 the right.
    const SincFIRManager kernels;
    // The streamer and the kernels are declared outside the loop because a generator is given
    // their addresses, so both have to outlive gen.
    SampleStreamer streamer (true, false);
    for (int channel : { 0, 1 })
    {
        StreamingSampleGenerator gen (&streamer);
        // The rate equals that of the sample and the note below is its root, 60, so one output
        // frame moves one frame along the ramp. 64 is the block length processed below.
        gen.prepare (44100.0f, 64);
        gen.setInterpolator (&kernels);
        gen.allocateRing();
        gen.setSample (streamed, channel);
        gen.setParameter (1, 440.0f);
        gen.setParameter (0, 60.0f);
        gen.noteOn (0, 0, 60, 0, 1, 0, 0);
        float out[64];
        gen.processChannel (nullptr, out, 64);
        const float first = channel == 0 ? -5000.0f : 5000.0f;
        // The ramp climbs one step per frame, so a tolerance of 50 steps allows the output to lag
        // or lead by up to 50 frames.
        EXPECT_NEAR (out[40], (first + 40.0f) / 32768.0f, 50.0f / 32768.0f) << channel;
        // Detaches the generator while the sample still exists; the test gives back its own
        // reference after the loop.
        gen.setSample (nullptr, 0);
    }

    streamed->decReferenceCount();
}

namespace
{
/** Every zone of every preset of a real SoundFont, with its reader. */
struct RealSoundFont
{
    std::unique_ptr<SoundFontFormatReader> reader;
    std::vector<juce::ValueTree> zones;

    // createInputStream returns null for a file it cannot open, so the test checks that the file
    // exists before it builds this.
    explicit RealSoundFont (const juce::File& file)
        : reader (std::make_unique<SoundFontFormatReader> (file.createInputStream().release()))
    {
        for (int i = 0; i < reader->getNumMultiSamples(); ++i)
            for (int z = 0; z < reader->getNumZones (i); ++z)
                zones.push_back (reader->getZone (i, z));
    }
};
} // namespace

// Applies the rules for pairs and ranges to sound sets whose contents the tests do not control. No
// exact values are known for them, so the test counts zones that break a rule and expects none.
TEST (SoundFontFormatReader, RealSoundFontsPairOnlyTrueStereoHalves)
{
    // From Debian's fluid-soundfont-gm, timgm6mb-soundfont and csound-soundfont.
    struct Case { const char* path; int minPresets; };
    bool any = false;

    for (const auto& c : { Case { "/usr/share/sounds/sf2/FluidR3_GM.sf2", 100 }, Case { "/usr/share/sounds/sf2/TimGM6mb.sf2", 100 },
                           Case { "/usr/share/sounds/sf2/sf_GMbank.sf2", 100 } })
    {
        const juce::File file (c.path);
        // A font that is not installed is passed over, so one of the three is enough for the test
        // to run.
        if (! file.existsAsFile())
            continue;

        any = true;
        SCOPED_TRACE (c.path);
        RealSoundFont font (file);
        // These two checks keep the zero counts below from passing on a font that gave no zones. A
        // failed ASSERT leaves the whole test, so the fonts after it are not tried.
        ASSERT_GE (font.reader->getNumMultiSamples(), c.minPresets);
        ASSERT_FALSE (font.zones.empty());

        int emptyRanges = 0, falsePairs = 0;
        for (const auto& zone : font.zones)
        {
            // The comparison gives a bool, which adds 1 for a zone at fault, so a font with many
            // such zones gives one message with their number.
            emptyRanges += (int) zone[SetIds::lowKey] > (int) zone[SetIds::highKey]
                           || (int) zone[SetIds::lowVel] > (int) zone[SetIds::highVel];

            // The left half of a pair is other data than the right one, never the file's first sample.
            falsePairs += (bool) zone[SetIds::isStereo]
                          && ((juce::int64) zone[SetIds::byteOffset2] == (juce::int64) zone[SetIds::byteOffset]
                              || (juce::int64) zone[SetIds::byteOffset2] == font.reader->getSampleDataPosition());
        }
        EXPECT_EQ (emptyRanges, 0);
        EXPECT_EQ (falsePairs, 0);
    }

    if (! any)
        GTEST_SKIP() << "No SoundFont packages installed (scripts/setup.sh installs them)";
}

// The reader can be built on unusable data: it then has no items and keeps a message in its
// errors. The format turns the same condition into a null reader. The loop adds a file without
// presets and 100 bytes that are no SoundFont at all.
TEST (SoundFontFormat, RejectsFilesWithoutPresetsOrSampleData)
{
    auto layout = threePresets();
    layout.withSmplChunk = false;
    const auto noSmpl = readBytes<SoundFontFormatReader> (makeSoundFont (layout));
    EXPECT_EQ (noSmpl->getNumMultiSamples(), 0);
    EXPECT_TRUE (noSmpl->getSound().errors.contains ("SF2 is missing its \"smpl\" chunk."));

    SoundFontFormat format;
    for (const auto& bytes : { makeSoundFont (layout), makeSoundFont (SoundFontLayout()), std::vector<std::uint8_t> (100, 7) })
    {
        auto* stream = new juce::MemoryInputStream (bytes.data(), bytes.size(), true);
        // With false the format leaves the stream alone when it finds no usable set, so the test
        // still owns it and deletes it.
        EXPECT_EQ (format.createReaderFor (stream, false), nullptr);
        delete stream; // given back to the caller
    }

    // The answer depends on the extension, in upper or lower case; the file itself need not exist.
    EXPECT_TRUE (format.canHandleFile (juce::File ("/x/Piano.SF2")));
    EXPECT_TRUE (format.canHandleFile (juce::File ("/x/old.corvantsample")));
    EXPECT_EQ (format.createMemoryMappedReader (juce::File ("/x/none.sf2")), nullptr);
    juce::MemoryOutputStream out;
    // The format has no writer. `out` lives on the stack while a JUCE writer owns and deletes its
    // stream, so this call depends on the null result.
    EXPECT_EQ (format.createWriterFor (&out, 44100.0, 1, 16, {}, 0), nullptr);
}

namespace
{
// The ungrouped zone comes first and yet its item is expected last, so the order of items does not
// follow the order of zones. The last two zones name a sample and a group that do not exist. The
// damaged-file test computes offsets from five zones and three groups, so adding one here means
// changing it there.
ExsLayout threeGroups (bool bigEndian)
{
    ExsLayout layout;
    layout.bigEndian = bigEndian;
    layout.groups = { { "Soft", 1, 64, 48, 60 }, { "Empty", 0, 127, 0, 127 }, { "Loud", 65, 127, 0, 127 } };
    layout.samples = { { "C3.wav", "/Users/user/Samples", {} }, { "Inside.wav", "", { 1, 2, 3, 4, 5, 6 } },
                     { "D3.aif", "Disk:Samples:Piano", {} } };

    ExsZone narrowed;
    narrowed.name = "Z0";
    narrowed.lowKey = 36;
    narrowed.highKey = 96;
    narrowed.group = 0;
    narrowed.coarseTune = 2;
    narrowed.fineTune = -25;
    narrowed.level = -6;
    narrowed.loopOn = true;
    narrowed.loopStart = 100;
    narrowed.loopEnd = 900;
    narrowed.crossfade = 50;
    narrowed.sampleStart = 0x80000000u;
    ExsZone loud;
    loud.name = "Z1";
    loud.group = 2;
    loud.velocityRange = false;
    loud.sample = 1;
    ExsZone ungrouped;
    ungrouped.name = "Z2";
    ungrouped.sample = 2;
    ungrouped.lowVel = 20;
    ExsZone missingSample = ungrouped;
    missingSample.sample = 7;
    ExsZone missingGroup = ungrouped;
    missingGroup.group = 9;
    layout.zones = { ungrouped, narrowed, loud, missingSample, missingGroup };
    layout.parameterChunks = 2;
    return layout;
}
} // namespace

// Both passes share one set of expectations, so a 32-bit field read in the wrong byte order shows
// up in one of them.
TEST (EXSMultiSampleSetFormatReader, ReadsBothByteOrdersAlike)
{
    for (bool bigEndian : { false, true })
    {
        SCOPED_TRACE (bigEndian ? "SOBT" : "TBOS");
        const auto file = writeFile ("Piano.exs", makeExs (threeGroups (bigEndian)));
        const auto reader = readFile<EXSMultiSampleSetFormatReader> (file);
        const auto setPath = file.getFullPathName();
        const auto set = reader->getMultiSampleSet();

        EXPECT_EQ (set[SetIds::fullPath].toString(), setPath);
        EXPECT_EQ (set[SetIds::name].toString(), "Test Instrument");
        ASSERT_EQ (reader->getNumMultiSamples(), 3); // "Empty" has no zones; "Default" last
        EXPECT_EQ (reader->getMultiSample (0)[SetIds::name].toString(), "Soft");
        EXPECT_EQ (reader->getMultiSample (1)[SetIds::name].toString(), "Loud");
        EXPECT_EQ (reader->getMultiSample (2)[SetIds::name].toString(), "Default");
        EXPECT_EQ (reader->getMultiSample (2)[SetIds::fullPath].toString(), setPath + "/Default");

        const auto soft = reader->getZone (0, 0);
        // The folder comes from the sample record and the file name from its chunk header; the
        // reader joins them with a slash.
        EXPECT_EQ (soft[SetIds::fullPath].toString(), "/Users/user/Samples/C3.wav");
        EXPECT_EQ (soft[SetIds::rootNote].toString(), "60");
        // 2 semitones less 25 cents.
        EXPECT_DOUBLE_EQ ((double) soft[SetIds::transpose], 1.75);
        EXPECT_EQ ((int) soft[SetIds::level], -6);
        EXPECT_EQ ((int) soft[SetIds::lowKey], 48);
        EXPECT_EQ ((int) soft[SetIds::highKey], 60);
        EXPECT_EQ ((int) soft[SetIds::lowVel], 1);
        EXPECT_EQ ((int) soft[SetIds::highVel], 64);
        // 0x80000000 is 2147483648 and must stay positive; read as a signed 32-bit number it would
        // be negative.
        EXPECT_EQ ((juce::int64) soft[SetIds::start], (juce::int64) 0x80000000u);
        EXPECT_FALSE ((bool) soft[SetIds::monolithic]);
        const auto loop = soft.getChild (0);
        EXPECT_EQ (loop[SetIds::type].toString(), "Forward");
        EXPECT_EQ ((juce::int64) loop[SetIds::start], 100);
        EXPECT_EQ ((juce::int64) loop[SetIds::end], 900);
        EXPECT_EQ ((juce::int64) loop[SetIds::crossfade], 50);

        // Velocity bit clear: 0..127, narrowed by the group to 65..127; embedded data.
        const auto loud = reader->getZone (1, 0);
        EXPECT_EQ ((int) loud[SetIds::lowVel], 65);
        EXPECT_EQ ((int) loud[SetIds::highVel], 127);
        EXPECT_TRUE ((bool) loud[SetIds::monolithic]);
        // Embedded audio has no file of its own, so its path is made of the set's path, the group
        // and the sample name.
        EXPECT_EQ (loud[SetIds::fullPath].toString(), setPath + "/Loud/Inside.wav");
        EXPECT_EQ ((juce::int64) loud[SetIds::byteCount], 6);
        // Counts from the start of the file: 1796 bytes lie before the first sample chunk, that
        // chunk takes 420, and the second one's header and record take another 420, which gives
        // 2636. Looking up the bytes in the file itself saves writing that number down.
        const auto offset = (int) (juce::int64) loud[SetIds::byteOffset];
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        EXPECT_EQ (bytes[offset], 1);
        EXPECT_EQ (bytes[offset + 5], 6);

        // Without a group the zone's own values stand; the zones naming a missing sample or
        // group are skipped.
        ASSERT_EQ (reader->getNumZones (2), 1);
        const auto ungrouped = reader->getZone (2, 0);
        EXPECT_EQ (ungrouped[SetIds::fullPath].toString(), "/Disk/Samples/Piano/D3.aif");
        EXPECT_EQ ((int) ungrouped[SetIds::lowVel], 20);
        EXPECT_EQ (ungrouped.getChild (0)[SetIds::type].toString(), "Off");
    }
}

// A colon is either the separator of a classic Mac OS path or part of a drive letter. The former
// gains a leading slash and has its colons replaced; a path with a drive letter and a slash or
// backslash stays as it is. "ab" covers a text too short to hold such a prefix.
TEST (EXSMultiSampleSetFormatReader, LocalSamplePaths)
{
    struct Case { const char* field; const char* expected; };
    for (const auto& c : { Case { "/Users/user/Samples", "/Users/user/Samples" }, Case { "Disk:Samples:Piano", "/Disk/Samples/Piano" },
                           Case { "D:\\Sounds", "D:\\Sounds" }, Case { "D:/Sounds", "D:/Sounds" }, Case { "ab", "ab" },
                           Case { "Relative", "Relative" } })
    {
        // As long as the folder field in the file. Zero filling and copying at most 255 characters
        // leave it terminated.
        char field[256] = {};
        std::strncpy (field, c.field, sizeof field - 1);
        EXPECT_EQ (EXSMultiSampleSetFormatReader::toLocalSamplePath (field), c.expected) << c.field;
    }
}

// Damages good files in different ways and checks the result twice: by the number of items the
// reader has, and by whether the format returns a reader, which it should do when there are items.
TEST (EXSMultiSampleSetFormat, DamagedFilesKeepWhatWasReadOrAreRejected)
{
    auto good = makeExs (threeGroups (false));
    auto wrongMagic = good;
    // Byte 16 of the first chunk header is where the magic stands.
    std::memcpy (wrongMagic.data() + 16, "XXXX", 4);
    auto truncated = good;
    // The first 336 bytes are the file's header chunk and one zone; the other 40 end inside the
    // next 84-byte chunk header. Groups and samples follow the zones in the file, so the zone that
    // was read has no sample to refer to.
    truncated.resize (124 + 84 + 128 + 40); // the first zone and part of the next chunk
    auto hugeCounts = good;
    // Covers the counts of groups, samples and parameter chunks at bytes 92 to 103, while the
    // chunks themselves stay as they were.
    std::memset (hugeCounts.data() + 92, 0xFF, 12);
    auto shortSample = makeExs (threeGroups (false));
    // The first sample chunk declares fewer bytes than its fixed record.
    const auto firstSample = 124 + 5 * (84 + 128) + 3 * (84 + 120);
    // The chunk starts at 124 + 5 * 212 + 3 * 204 = 1796 and has its size at bytes 4 to 7, low
    // byte first. 336 is stored as 0x50, 0x01, 0, 0, so changing the two lower bytes makes it 10.
    shortSample[(std::size_t) firstSample + 4] = 10;
    shortSample[(std::size_t) firstSample + 5] = 0;

    struct Case { const char* name; std::vector<std::uint8_t> bytes; int items; };
    const std::vector<Case> cases { { "wrong magic", wrongMagic, 0 }, { "truncated", truncated, 0 },
                                    { "header counts 0xFFFFFFFF", hugeCounts, 4 }, { "short sample chunk", shortSample, 0 },
                                    { "empty", {}, 0 } };

    EXSMultiSampleSetFormat format;
    for (const auto& c : cases)
    {
        const auto reader = readBytes<EXSMultiSampleSetFormatReader> (c.bytes);
        EXPECT_EQ (reader->getNumMultiSamples(), c.items) << c.name;

        // Nothing is deleted here: with true the format frees the stream when it fails, and
        // otherwise the returned reader owns it.
        auto* stream = new juce::MemoryInputStream (c.bytes.data(), c.bytes.size(), true);
        std::unique_ptr<juce::AudioFormatReader> fromFormat (format.createReaderFor (stream, true));
        EXPECT_EQ (fromFormat != nullptr, c.items > 0) << c.name;
    }
}

namespace
{
// The XML declaration must come first in the text, so no line break may follow the opening
// parenthesis. The samples include one whose HighKey falls back and one that has none. The second
// program has neither a name nor samples and still counts as an item.
const char* waldorfSet = R"(<?xml version="1.0" encoding="UTF-8"?>
<WaldorfSampleSet Version="1.0" Path="/sets/w.xml">
  <SampleProgram Name="Bass">
    <Sample HighKey="35" Filename="a.wav" Path="/s/a.wav" RelativePath="a.wav" Pitch="36" Level="-3" FixedPitch="1"/>
    <Sample HighKey="36" Filename="b.wav" Path="/s/b.wav"/>
    <Sample HighKey="20" Filename="bad.wav"/>
    <Other/>
    <Sample HighKey="37" Filename="c.wav"/>
    <Sample Filename="d.wav"/>
  </SampleProgram>
  <Ignored/>
  <SampleProgram/>
</WaldorfSampleSet>)";

// Copies the characters without a closing zero, so the end of the text is known from the length
// alone.
std::vector<std::uint8_t> bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

/** A Waldorf set with its program nested inside `depth` elements. */
std::string deeplyNested (int depth)
{
    std::string text = "<?xml version=\"1.0\"?><WaldorfSampleSet>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    // The tags stay balanced, so the nesting is what sets this document apart. At 100000 levels a
    // parser that calls itself once per level would run out of stack.
    text += "<SampleProgram/>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</WaldorfSampleSet>";
}
} // namespace

// The bytes 0xFC and 0xE9 are u umlaut and e acute in Latin-1 but are not valid UTF-8 where they
// stand, and the declaration names no encoding. The expected strings hold the same letters as two
// UTF-8 bytes each.
TEST (WaldorfMultiSampleSetFormatReader, EightBitTextIsReadAsLatin1)
{
    // A hex escape takes in all hex digits that follow it, so the character right after one must
    // not be a digit or a letter from a to f.
    const std::string text = "<?xml version=\"1.0\"?><SampleSet><SampleProgram Name=\"Fl\xFCte\"><Sample Filename=\"\xE9t\xE9.wav\"/>"
                             "</SampleProgram></SampleSet>";
    const auto reader = readBytes<WaldorfMultiSampleSetFormatReader> (bytesOf (text));
    ASSERT_EQ (reader->getNumMultiSamples(), 1);
    EXPECT_EQ (reader->getMultiSample (0)[SetIds::name].toString(), juce::String (juce::CharPointer_UTF8 ("Fl\xc3\xbcte")));
    EXPECT_EQ (reader->getZone (0, 0)[SetIds::name].toString(), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9.wav")));
}

TEST (WaldorfMultiSampleSetFormatReader, ProcessingInstructionsInContentAreDropped)
{
    // A processing instruction followed by text inside an element.
    auto text = juce::String (waldorfSet).replace ("<Ignored/>", "<?note keep?>some text<Ignored/>").toStdString();
    const auto reader = readBytes<WaldorfMultiSampleSetFormatReader> (bytesOf (text));
    // The second program stands after the inserted text, so a count of 2 shows that reading went
    // on past it.
    EXPECT_EQ (reader->getNumMultiSamples(), 2);
}

TEST (WaldorfMultiSampleSetFormatReader, ProgramsBecomeItemsWithConsecutiveKeyZones)
{
    const auto reader = readBytes<WaldorfMultiSampleSetFormatReader> (bytesOf (waldorfSet));
    // The bytes come from memory and have no file path, so the Path attribute is used.
    EXPECT_EQ (reader->getMultiSampleSet()[SetIds::fullPath].toString(), "/sets/w.xml");
    ASSERT_EQ (reader->getNumMultiSamples(), 2);
    EXPECT_EQ (reader->getMultiSample (0)[SetIds::name].toString(), "Bass");
    EXPECT_EQ (reader->getMultiSample (1)[SetIds::name].toString(), "");
    ASSERT_EQ (reader->getNumZones (0), 4);

    // A zone starts one above the last accepted HighKey. The value 20 lies below the next low key,
    // 37, so bad.wav is dropped and does not move the start. c.wav then takes 37, and d.wav, which
    // has no HighKey, gets the single key 38.
    const int keys[][2] = { { 0, 35 }, { 36, 36 }, { 37, 37 }, { 38, 38 } };
    for (int i = 0; i < 4; ++i)
    {
        const auto zone = reader->getZone (0, i);
        EXPECT_EQ ((int) zone[SetIds::lowKey], keys[i][0]) << i;
        EXPECT_EQ ((int) zone[SetIds::highKey], keys[i][1]) << i;
        // The XML gives no velocities, so these are the reader's own values.
        EXPECT_EQ ((int) zone[SetIds::lowVel], 1);
        EXPECT_EQ ((int) zone[SetIds::highVel], 127);
    }

    const auto first = reader->getZone (0, 0);
    EXPECT_EQ (first[SetIds::name].toString(), "a.wav");
    EXPECT_EQ (first[SetIds::fullPath].toString(), "/s/a.wav");
    EXPECT_EQ (first[SetIds::relativePath].toString(), "a.wav");
    EXPECT_EQ ((int) first[SetIds::rootNote], 36);
    EXPECT_EQ ((int) first[SetIds::level], -3);
    // d.wav has no Pitch. Comparing as text tells a stored -1 from a property that is missing,
    // which would give an empty string.
    EXPECT_EQ (reader->getZone (0, 3)[SetIds::rootNote].toString(), "-1");

    // From a file, the file's path wins over the "Path" attribute; "SampleSet" reads the same.
    auto text = juce::String (waldorfSet).replace ("WaldorfSampleSet", "SampleSet");
    // The replacement above changed the opening and the closing tag alike, so the document is
    // still well formed.
    const auto file = writeFile ("w.xml", bytesOf (text.toStdString()));
    const auto fromFile = readFile<WaldorfMultiSampleSetFormatReader> (file);
    EXPECT_EQ (fromFile->getMultiSampleSet()[SetIds::fullPath].toString(), file.getFullPathName());
    EXPECT_EQ (fromFile->getNumZones (0), 4);
}

TEST (MultiSampleFormatReader, SetsTakeTheirPathAndNameFromAnyFileStream)
{
    // Each reader handed the product's guarded stream or a plain juce::FileInputStream of the
    // same file names its set alike: by the file's path, not by a path or name written inside.
    const auto soundFont = writeFile ("Grand Piano.sf2", makeSoundFont (threePresets()));
    const auto exs = writeFile ("Piano.exs", makeExs (threeGroups (false)));
    const auto waldorf = writeFile ("w.xml", bytesOf (juce::String (waldorfSet).toStdString()));

    // `tag` carries a type without a reader having to exist: common_type<T>::type is T itself for
    // a class, so the lambda can name the reader it has to build.
    const auto check = [] (auto tag, const juce::File& file, const juce::String& name)
    {
        using Reader = typename decltype (tag)::type;
        SCOPED_TRACE (file.getFileName().toStdString());

        for (const bool plain : { false, true })
        {
            std::unique_ptr<juce::InputStream> stream;

            if (plain)
                stream = std::make_unique<juce::FileInputStream> (file);
            else
                stream = SampleFileTypeRegistry::openPlainStream (file);

            // The reader owns the stream and goes away at the end of the round, so the file is
            // opened anew for the other kind of stream.
            Reader reader (stream.release());
            const auto set = reader.getMultiSampleSet();
            EXPECT_EQ (set[SetIds::fullPath].toString(), file.getFullPathName()) << "plain " << plain;
            EXPECT_EQ (set[SetIds::name].toString(), name) << "plain " << plain;
        }
    };

    // The expected names differ in where they come from: the file name for SoundFont, the
    // instrument name in the first chunk header for EXS, although the file is called Piano.exs,
    // and no name for Waldorf.
    check (std::common_type<SoundFontFormatReader>(), soundFont, "Grand Piano");
    check (std::common_type<EXSMultiSampleSetFormatReader>(), exs, "Test Instrument");
    check (std::common_type<WaldorfMultiSampleSetFormatReader>(), waldorf, {}); // the format names no set
}

// The first two texts are the valid set with a byte order mark or a space in front, so the leading
// bytes alone cause the refusal. The others have a foreign root, a root left open, no program, or
// a program buried under 100000 elements.
TEST (WaldorfMultiSampleFormat, RejectsOtherDocuments)
{
    WaldorfMultiSampleFormat format;
    for (const std::string& text : { std::string ("\xEF\xBB\xBF") + waldorfSet, std::string (" ") + waldorfSet,
                                    std::string ("<?xml version=\"1.0\"?><Other/>"),
                                    std::string ("<?xml version=\"1.0\"?><WaldorfSampleSet>"),
                                    std::string ("<?xml version=\"1.0\"?><WaldorfSampleSet/>"),
                                    deeplyNested (100000) })
    {
        const auto bytes = bytesOf (text);
        auto* stream = new juce::MemoryInputStream (bytes.data(), bytes.size(), true);
        // With true the format frees the refused stream. The message shows 40 characters, as the
        // nested text is about 700000 long.
        EXPECT_EQ (format.createReaderFor (stream, true), nullptr) << text.substr (0, 40);
    }
}
