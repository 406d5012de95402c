#include "ProductTestKit.h"

#include "engine/ArpeggiatorPatternFile.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using namespace product_test;

namespace
{
constexpr int assignment0 = CorvantSound::firstAssignmentRow;
constexpr int slot0 = CorvantSound::firstEffectRow; // Active; Type is slot0 + 1, effect row d is slot0 + 2 + d

CorvantSound& liveSound (ProductRig& rig, int instance = 0)
{
    return *rig.synth->getCorvantSound (instance);
}

CorvantVoice& voiceOnChannel (CorvantSound& sound, int channel)
{
    for (std::size_t i = 0; i < sound.getNumVoices(); ++i)
        if (sound.getVoice (i)->getChannel() == channel)
            return *static_cast<CorvantVoice*> (sound.getVoice (i));

    throw std::runtime_error ("no voice on that channel");
}

// MPE on in the synthesizer and the sound; a saw note held on each of channels 1 and 2.
void playMpeNotes (ProductRig& rig)
{
    rig.playSaw();
    rig.setSound (CorvantSound::mpeActiveRow, 1.0f);
    rig.load();
    rig.set (globalPart, 0, CorvantSynthesizer::globalMpeActiveRow, 1.0f);
    rig.render (1);
    rig.noteOn (60, 0.8f, 1);
    rig.noteOn (64, 0.8f, 2);
}
} // namespace

TEST (CorvantSound, AssignmentRowsShapeDepthsAndKeepTheirIndexesInRange)
{
    ProductRig rig;
    rig.load();
    auto& sound = liveSound (rig);

    struct Case { int destination; float depth; float stored; };
    const Case cases[] = { { 230, -0.5f, -0.25f }, { 108, -0.5f, -0.1666667f }, { 100, 1.0f, 0.6666667f }, { 230, 0.5f, 0.25f } };

    for (const auto& c : cases)
    {
        sound.setParameter (assignment0 + 2, (float) c.destination);
        sound.setParameter (assignment0 + 3, c.depth);
        EXPECT_NEAR (sound.getAssignment (0).depth, c.stored, 1.0e-6f) << c.destination << " " << c.depth;
    }

    sound.setParameter (CorvantSound::firstAssignmentRow + 4 * 199 + 3, 0.5f); // the last row of all
    EXPECT_FLOAT_EQ (sound.getAssignment (199).depth, 0.25f);

    sound.setParameter (assignment0 + 4 * 5, 3.0f);
    EXPECT_EQ (sound.getAssignmentCount(), 6u);
    sound.setParameter (assignment0 + 4 * 5, 0.0f); // never lowers the count
    sound.setParameter (assignment0 + 4 * 2, 0.0f);
    EXPECT_EQ (sound.getAssignmentCount(), 6u);

    // Values from a document index the voices' tables: they are kept inside them.
    sound.setParameter (assignment0, 5000.0f);
    sound.setParameter (assignment0 + 1, -3.0f);
    sound.setParameter (assignment0 + 2, 1.0e9f);
    EXPECT_EQ (sound.getAssignment (0).source1, (std::uint64_t) CorvantSound::numModulationSources - 1);
    EXPECT_EQ (sound.getAssignment (0).source2, 0u);
    EXPECT_EQ (sound.getAssignment (0).destination, CorvantSound::numParameters - 1);

    sound.setParameter (CorvantSound::numParameters, 1.0f); // past the part: ignored
    EXPECT_EQ (sound.getNumParameters(), CorvantSound::numParameters);
}

TEST (CorvantSound, DelaySlotFollowsTimeOrClockByItsSyncSwitch)
{
    ProductRig rig;
    rig.setSound (slot0 + 1, 5.0f); // Delay
    rig.setSound (slot0, 1.0f);
    rig.setSound (slot0 + 4, 0.0f); // sync off
    rig.load();
    auto& sound = liveSound (rig);
    auto* delay = sound.getEffectSlots().getEffect (0);
    ASSERT_NE (delay, nullptr);

    const int time = slot0 + 3, sync = slot0 + 4, clock = slot0 + 5;
    sound.setParameterNormalised (time, 0.2f);
    const float atTime = delay->getParameter (1);
    sound.setParameterNormalised (clock, 0.9f); // sync off: the clock changes nothing
    EXPECT_FLOAT_EQ (delay->getParameter (1), atTime);

    sound.setParameter (sync, 1.0f);
    const float atClock = delay->getParameter (1);
    EXPECT_NE (atClock, atTime);
    sound.setParameterNormalised (time, 0.7f); // sync on: the time changes nothing
    EXPECT_FLOAT_EQ (delay->getParameter (1), atClock);
    sound.setParameterNormalised (clock, 0.5f);
    EXPECT_NE (delay->getParameter (1), atClock);
}

TEST (CorvantSound, KeySwitchKeysSelectTheSoundAndNeverPlayIt)
{
    ProductRig rig;
    rig.playSaw();
    const int trigger0 = 16;
    rig.setSound (trigger0, 0.0f);      // And
    rig.setSound (trigger0 + 1, 1.0f);  // Key Switch
    rig.setSound (trigger0 + 2, 24.0f); // Low
    rig.setSound (trigger0 + 3, 30.0f); // High
    rig.setSound (trigger0 + 7 + 1, 0.0f); // then Always
    rig.load();

    rig.noteOn (60);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 0u); // no key switch held

    rig.noteOn (26);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 0u); // the switch itself never sounds

    rig.noteOn (62);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 1u);

    rig.noteOff (26);
    rig.noteOn (64);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 1u);
}

TEST (CorvantSound, OutputBusAboveTheBusesSelectsTheLast)
{
    ProductRig rig;
    rig.load();
    auto& sound = liveSound (rig);

    sound.setParameter (CorvantSound::outputBusRow, 1.0f);
    EXPECT_EQ (sound.getOutputBus(), 1);
    sound.setParameter (CorvantSound::outputBusRow, 9.0f);
    EXPECT_EQ (sound.getOutputBus(), 3);
}

TEST (CorvantSound, BusEffectMixSplitsTheOutputAndGlidesToANewShareAcrossOneBlock)
{
    ProductRig rig;
    rig.setSound (CorvantSound::busEffectMixRow, 0.25f); // the starting share applies at once
    rig.load();
    auto& sound = liveSound (rig);

    // The voices' dry pair holds 1, their send pair 0 (no insert effect runs).
    std::vector<std::vector<float>> voices (4, std::vector<float> ((std::size_t) blockSize));
    std::fill (voices[0].begin(), voices[0].end(), 1.0f);
    std::fill (voices[1].begin(), voices[1].end(), 1.0f);
    const float* in[4] = { voices[0].data(), voices[1].data(), voices[2].data(), voices[3].data() };

    const auto processInto = [&] (bool withSends) {
        // The sound adds its dry pair into the send pair in place: as after every block, clear it.
        std::fill (voices[2].begin(), voices[2].end(), 0.0f);
        std::fill (voices[3].begin(), voices[3].end(), 0.0f);
        std::vector<std::vector<float>> bus (4, std::vector<float> ((std::size_t) blockSize));
        float* out[4] = { bus[0].data(), bus[1].data(), withSends ? bus[2].data() : nullptr,
                          withSends ? bus[3].data() : nullptr };
        sound.process (in, out, (std::size_t) blockSize);
        return bus;
    };

    auto bus = processInto (true);
    EXPECT_EQ (bus[0].front(), 0.75f);
    EXPECT_EQ (bus[3].back(), 0.25f);

    sound.setParameter (CorvantSound::busEffectMixRow, 0.75f);
    bus = processInto (true);

    for (int i = 0; i < blockSize; ++i)
    {
        const float share = 0.25f + 0.5f * (float) (i + 1) / (float) blockSize;
        ASSERT_NEAR (bus[2][(std::size_t) i], share, 1.0e-6f) << i;
        ASSERT_NEAR (bus[1][(std::size_t) i], 1.0f - share, 1.0e-6f) << i;
    }

    bus = processInto (true);
    EXPECT_EQ (bus[0], std::vector<float> ((std::size_t) blockSize, 0.25f));
    EXPECT_EQ (bus[2], std::vector<float> ((std::size_t) blockSize, 0.75f));

    // A bus without a send pair takes it all dry; NaN and values past the range are clamped.
    EXPECT_EQ (processInto (false)[0], voices[0]);

    for (const auto& [mix, share] : { std::pair { NAN, 0.0f }, { -1.0f, 0.0f }, { 4.0f, 1.0f } })
    {
        sound.setParameter (CorvantSound::busEffectMixRow, mix);
        processInto (true); // the glide
        bus = processInto (true);
        EXPECT_EQ (bus[2].back(), share) << mix;
        EXPECT_EQ (bus[0].back(), 1.0f - share) << mix;
    }
}

TEST (CorvantSound, MeterHoldsASecondAfterTheLastSoundThenReadsZero)
{
    ProductRig rig;
    rig.playSaw();
    rig.load();
    auto& sound = liveSound (rig);

    rig.noteOn (57);
    rig.render (10);
    EXPECT_GT (sound.getParameter (CorvantSound::vuSumRow), 0.0f);
    EXPECT_GT (rig.reports.last (id (soundPart, 0, CorvantSound::vuSumRow)), 0.0f);

    rig.synth->allSoundOff (-1);
    rig.render ((int) (2.0f * rate / blockSize));
    EXPECT_EQ (sound.getParameter (CorvantSound::vuSumRow), 0.0f);
    EXPECT_EQ (sound.getParameter (CorvantSound::vuLeftRow), 0.0f);
    EXPECT_FALSE (sound.hasAudio());
}

TEST (CorvantSound, MpePressureTimbreAndBendReachOnlyTheirChannelsVoices)
{
    ProductRig rig;
    playMpeNotes (rig);
    auto& sound = liveSound (rig);
    auto& one = voiceOnChannel (sound, 1);
    auto& two = voiceOnChannel (sound, 2);

    rig.synth->channelPressure (0, 1, 127);
    rig.synth->controlChange (0, 1, 74, 127);
    rig.synth->pitchBend (0, 1, 16383);

    EXPECT_FLOAT_EQ (one.getSource (CorvantVoice::sourceChannelPressure), 1.0f);
    EXPECT_GT (one.getSource (CorvantVoice::sourceTimbre), 0.99f);
    EXPECT_FLOAT_EQ (one.getSource (CorvantVoice::sourceMPEPitchBend), 1.0f);
    EXPECT_FLOAT_EQ (two.getSource (CorvantVoice::sourceChannelPressure), 0.0f);
    EXPECT_FLOAT_EQ (two.getSource (CorvantVoice::sourceTimbre), 0.0f);
    EXPECT_NE (two.getSource (CorvantVoice::sourceMPEPitchBend), 1.0f);
    EXPECT_EQ (sound.getMpeChannelValue (1, 0), 16383);
    EXPECT_EQ (sound.getMpeChannelValue (3, 0), 8192); // a channel never bent is centred
}

TEST (CorvantSound, HostAutomationOfEnvelopeEqualiserAndEffectRowsEveryBlockKeepsTheVoiceSound)
{
    // Envelope 4 (1047-1164), the equaliser (1165-1179) and the four effect slots (1180-1307):
    // each of these rows re-sends its route from the sound while the route is still waiting in
    // the modulation voice's list of changed routes. A host that sends several points of a row
    // per block (a thread setting values faster than blocks come) sets each row many times
    // between two modulation steps.
    constexpr int firstRow = 1047, lastRow = 1307, pointsPerBlock = 32;
    ProductRig rig;
    rig.playSaw();
    rig.load();
    rig.noteOn (57);

    for (const std::uint32_t seed : { 1u, 2u, 3u })
    {
        juce::Random random ((juce::int64) seed);

        for (int block = 0; block < 20; ++block)
        {
            for (int point = 0; point < pointsPerBlock; ++point)
                for (int row = firstRow; row <= lastRow; ++row)
                    rig.synth->setParameterFromHost (id (soundPart, 0, row), random.nextFloat());

            rig.render (1);

            for (std::size_t i = 0; i < rig.left.size(); ++i)
                ASSERT_TRUE (std::isfinite (rig.left[i]) && std::isfinite (rig.right[i])) << seed << " " << block;
        }
    }
}

TEST (CorvantSound, MpeTimbreOfANoteChannelCountsOnceAndAddsTheMasterChannels)
{
    // { master CC74, note channel CC74 }: a voice's Timbre source is the sum of both.
    const std::pair<int, int> cases[] = { { 0, 32 }, { 0, 64 }, { 0, 127 }, { 32, 32 }, { 16, 0 } };

    for (const auto& [master, own] : cases)
    {
        ProductRig rig;
        playMpeNotes (rig);
        auto& sound = liveSound (rig);
        rig.synth->controlChange (0, 0, 74, master);
        rig.synth->controlChange (0, 1, 74, own);

        const float expected = std::min (1.0f, (float) ((master + own) * 128) / 16383.0f);
        EXPECT_NEAR (voiceOnChannel (sound, 1).getSource (CorvantVoice::sourceTimbre), expected, 1.0e-6f) << master << " " << own;
        EXPECT_NEAR (voiceOnChannel (sound, 2).getSource (CorvantVoice::sourceTimbre), (float) (master * 128) / 16383.0f, 1.0e-6f)
            << master << " " << own;
        EXPECT_NEAR (sound.getTimbre (1), expected, 1.0e-6f);
    }
}

TEST (CorvantSound, VuMetersReadTheLargestMagnitudeOfTheBlock)
{
    ProductRig rig;
    rig.load();
    auto& sound = liveSound (rig);

    // The left channel only goes negative; the right has a negative peak beyond its positive one.
    std::vector<std::vector<float>> in (4, std::vector<float> ((std::size_t) blockSize, 0.0f));
    std::vector<std::vector<float>> bus (4, std::vector<float> ((std::size_t) blockSize, 0.0f));
    in[0][10] = -0.8f;
    in[0][11] = -0.1f;
    in[1][20] = 0.25f;
    in[1][21] = -0.5f;
    const float* inputs[4] = { in[0].data(), in[1].data(), in[2].data(), in[3].data() };
    float* outputs[4] = { bus[0].data(), bus[1].data(), nullptr, nullptr };

    sound.resetMeters();
    sound.process (inputs, outputs, (std::size_t) blockSize);

    EXPECT_FLOAT_EQ (sound.getParameter (CorvantSound::vuLeftRow), 0.8f);
    EXPECT_FLOAT_EQ (sound.getParameter (CorvantSound::vuRightRow), 0.5f);
    EXPECT_FLOAT_EQ (sound.getParameter (CorvantSound::vuSumRow), 0.8f);
    EXPECT_FLOAT_EQ (sound.getPeak(), 0.8f);
}

TEST (CorvantSound, PatternPathIsReadOnlyWhenTheUserPicksAFile)
{
    // A small MIDI file with one note.
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 96.0);
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (96);
    midi.addTrack (track);
    const auto file = juce::File::createTempFile (".mid");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (midi.writeTo (out));
    }

    const auto dataId = id (soundPart, 0, CorvantSound::arpMidiDataRow);
    const auto pathId = id (soundPart, 0, CorvantSound::arpPatternPathRow);

    ProductRig rig;
    rig.sound().setStringValue (CorvantSound::arpPatternPathRow, file.getFullPathName());
    rig.load();
    EXPECT_EQ (rig.sound().getStringValue (CorvantSound::arpMidiDataRow), juce::String()); // never opened
    EXPECT_EQ (rig.sound().getStringValue (CorvantSound::arpPatternPathRow), juce::String());

    rig.synth->setStringParameter (pathId, file.getFullPathName()); // the user's choice
    EXPECT_TRUE (rig.sound().getStringValue (CorvantSound::arpMidiDataRow).isNotEmpty());
    EXPECT_EQ (rig.synth->getStringParameter (pathId), juce::String());
    EXPECT_TRUE (rig.synth->getStringParameter (dataId).isNotEmpty());

    const auto before = rig.sound().getStringValue (CorvantSound::arpMidiDataRow);
    rig.synth->setStringParameter (pathId, file.getParentDirectory().getFullPathName()); // not a file
    rig.synth->setStringParameter (pathId, "relative/pattern.mid");
    EXPECT_EQ (rig.sound().getStringValue (CorvantSound::arpMidiDataRow), before);

    file.deleteFile();
}

TEST (CorvantSound, EffectTypeChangeOnAPlayingSoundIsBuiltOffTheAudioThread)
{
    ProductRig rig;
    rig.setSound (slot0 + 1, 1.0f); // Chorus
    rig.load();
    auto& sound = liveSound (rig);
    auto* chorus = sound.getEffectSlots().getEffect (0);
    ASSERT_NE (chorus, nullptr);

    rig.set (soundPart, 0, slot0 + 1, 3.0f); // Compressor, from the host's queue
    EXPECT_EQ (sound.getEffectSlots().getEffect (0), chorus); // nothing built on this thread

    rig.synth->performMessageThreadWork();
    rig.render (1);
    EXPECT_NE (sound.getEffectSlots().getEffect (0), chorus);
    EXPECT_EQ (sound.getEffectSlots().getType (0), 3);
}

namespace
{
// A 220 Hz sine sent whole through insert slot 1 of an effect type with its defaults (and a few
// rows that make it act on a quiet sine); the left and right channels while held, then the tail.
struct EffectTake
{
    std::vector<float> left, right, tail;
};

EffectTake playThroughEffect (int type, const std::vector<std::pair<int, float>>& rows = {})
{
    ProductRig rig;
    rig.setSound (101, 1.0f);
    rig.setSound (102, 1.0f); // sine
    rig.setSound (112, 0.0f); // no asymmetry: the sine at its note
    rig.setSound (233, 1.0f); // the whole voice into the insert effects
    rig.setInstrument (CorvantSound::fxLevelRow, 1.0f);

    if (type >= 0)
    {
        rig.sound().setEffectSlotType (0, type);
        rig.setSound (slot0, 1.0f);
    }

    for (const auto& [row, normalised] : rows)
        rig.sound().setValue (slot0 + 2 + row, normalised);

    rig.load();
    rig.noteOn (57);
    EffectTake take;
    take.left = rig.capture (40);
    take.right = rig.recordedRight;
    rig.synth->allSoundOff (-1);
    rig.render (2);
    take.tail = rig.capture (40);
    return take;
}

double stereoDifference (const EffectTake& take)
{
    double sum = 0.0;

    for (std::size_t i = take.left.size() / 2; i < take.left.size(); ++i)
        sum += std::abs (take.left[i] - take.right[i]);

    return sum / (double) (take.left.size() / 2);
}
} // namespace

TEST (CorvantSound, EachEffectTypeChosenInTheDocumentIsHeardAsItself)
{
    const auto dry = playThroughEffect (-1);
    const std::size_t held = dry.left.size() / 2;
    const double dryLevel = rms (dry.left, held), dryTail = rms (dry.tail);
    const double dryFundamental = magnitudeAt (dry.left, 220.0, held), dryThird = magnitudeAt (dry.left, 660.0, held);
    ASSERT_EQ (stereoDifference (dry), 0.0);

    enum Property { harmonics, stereo, quieter, darker, tail };
    struct Case { int type; std::vector<std::pair<int, float>> rows; Property property; };
    const Case cases[] = {
        { 0, { { 1, 1.0f } }, harmonics },            // Distortion, full drive
        { 1, {}, stereo },                            // Chorus
        { 2, {}, stereo },                            // Phaser
        { 3, { { 1, 0.0f }, { 3, 1.0f } }, quieter }, // Compressor, lowest threshold, highest ratio
        { 4, { { 1, 0.3f } }, darker },               // Filter LP 6 below the note
        { 5, {}, tail },                              // Delay
        { 6, {}, tail }, { 7, {}, tail }, { 8, {}, tail } // the reverbs
    };

    for (const auto& c : cases)
    {
        const auto take = playThroughEffect (c.type, c.rows);

        switch (c.property)
        {
            case harmonics: EXPECT_GT (magnitudeAt (take.left, 660.0, held), 20.0 * dryThird) << c.type; break;
            case stereo: EXPECT_GT (stereoDifference (take), 0.003) << c.type; break;
            case quieter: EXPECT_LT (rms (take.left, held), 0.5 * dryLevel) << c.type; break;
            case darker: EXPECT_LT (magnitudeAt (take.left, 220.0, held), 0.7 * dryFundamental) << c.type; break;
            case tail: EXPECT_GT (rms (take.tail), 10.0 * dryTail) << c.type; break;
        }
    }
}
