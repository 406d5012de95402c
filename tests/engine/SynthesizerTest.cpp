/*
 * Drives a Synthesizer through small test rigs and checks the samples, the list of active voices
 * and the calls recorded by the test sounds and voices. Notes reach it by three routes: a MIDI
 * buffer passed with a render, the event queue, or direct calls such as noteOn. A plain test voice
 * adds a constant equal to its velocity over 127, so one output sample shows how many notes sound
 * there; tone voices are used where rounding and the order of additions matter. Nearly every test
 * builds its own rig, starts notes, renders one or more blocks and only then inspects the state,
 * because events take effect while a block is rendered.
 */
#include "engine/Synthesizer.h"

#include "SynthTestKit.h"
#include "support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <set>

using namespace Morvex;
using vantor_test::MidiBlock;
using vantor_test::TestRig;
using vantor_test::TestSound;
using vantor_test::TestVoice;

namespace
{
/** Index of the first non-zero sample, or -1. */
int firstSound (const std::vector<float>& samples)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f)
            return (int) i;

    return -1;
}

// The cast to int lets callers compare the count with plain signed literals.
int countActive (Synthesizer& synth) { return (int) synth.getNumActiveVoices(); }

/** A voice that adds the product of two tiny numbers: a denormal, unless the rendering thread
    flushes denormals to zero. */
struct DenormalVoice : TestVoice
{
    using TestVoice::TestVoice;

    void process (const float* const*, float* const* outputs, std::size_t count) override
    {
        // Volatile forces the multiplication to happen at run time, on the rendering thread. A
        // product folded at build time would not depend on that thread's floating-point mode.
        // 1e-20 times 1e-20 is 1e-40, below the smallest normal float (about 1.2e-38) but still
        // not zero unless it is flushed.
        volatile float tiny = 1.0e-20f;

        // The product is added to what the buffer holds, so a single voice rendered without
        // flushing is enough to leave a non-zero sample.
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < 2; ++c)
                outputs[c][i] += tiny * tiny;
    }
};

/** A MIDI input that holds raw bytes and sets them into the reader's message, as the host's
    buffer does. */
struct RawMidiInput : MIDIBuffer
{
    std::uint64_t getNumEvents() const override { return events.size(); }

    bool getEvent (std::uint64_t index, MIDIMessage& out) const override
    {
        // The range check must come before the access below, since indexing a vector past its end
        // is undefined.
        if (index >= events.size())
            return false;

        const auto& [time, bytes] = events[index];
        // The result of setData is passed on, so true means that the bytes were set and not merely
        // that the index exists.
        return out.setData (0, bytes.data(), (std::int64_t) bytes.size(), time);
    }

    // Pairs of a time in samples and the raw bytes of one message. Nothing here sorts them, so a
    // test has to append them in time order.
    std::vector<std::pair<double, std::vector<std::uint8_t>>> events;
};

/** A system-exclusive message of count bytes. */
std::vector<std::uint8_t> sysexOf (std::size_t count)
{
    // The filler 0x11 is below 0x80, so no byte in the body reads as a status byte. The count must
    // be at least 2: with 1 the end byte would overwrite the start byte, and with 0 front() and
    // back() would be undefined.
    std::vector<std::uint8_t> bytes (count, 0x11);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

/** A synthesizer whose polyphony limit is below its pool size. */
struct LimitedSynth : Synthesizer
{
    // The test below adds eight voices against this limit of four, so idle voices remain when the
    // limit is reached.
    int getMaxVoices() override { return limit; }
    int limit = 4;
};
} // namespace

TEST (Synthesizer, BlockWithoutMIDIRendersEachActiveVoiceOnce)
{
    TestRig rig;
    MidiBlock midi;
    midi.noteOn (0, 60).noteOn (0, 64).noteOn (0, 67);
    rig.render (256, &midi.buffer);
    ASSERT_EQ (countActive (rig.synth), 3);

    // Comparing with the count taken after the first block leaves out however many pieces that
    // block was rendered in.
    const int before = rig.voice (1).renders;
    rig.render (256);
    EXPECT_EQ (rig.voice (1).renders, before + 1);
    // Three held notes at full velocity add 1.0 each. The first sample of one channel and the last
    // of the other show that the block is filled from end to end.
    EXPECT_EQ (rig.left[0], 3.0f);
    EXPECT_EQ (rig.right[255], 3.0f);
}

TEST (Synthesizer, NoteStartsSoundingExactlyAtItsSample)
{
    // The offsets cover the first sample, the one after it, the middle and the last sample. At 255
    // the note has a single sample in which to sound, and the check of sample 255 still has to
    // find it.
    for (int offset : { 0, 1, 100, 255 })
    {
        TestRig rig;
        MidiBlock midi;
        midi.noteOn (offset, 60);
        rig.render (256, &midi.buffer);
        EXPECT_EQ (firstSound (rig.left), offset);
        EXPECT_EQ (rig.left[255], 1.0f);
    }
}

TEST (Synthesizer, VoicesRenderUpToTheEventThenTheRestWithTheNewVoice)
{
    TestRig rig;
    MidiBlock midi;
    midi.noteOn (0, 48);
    rig.render (256, &midi.buffer);

    midi.clear();
    midi.noteOn (100, 60);
    rig.render (256, &midi.buffer);

    auto& held = rig.voice (1); // the cursor moved on to voice 1 for the first note
    auto& added = rig.voice (2);
    ASSERT_EQ (held.getNote(), 48);
    ASSERT_EQ (added.getNote(), 60);
    EXPECT_EQ (held.renders, 3);  // the first block, then 100 and 156 samples
    EXPECT_EQ (added.renders, 1); // 156 samples
    // Samples 99 and 100 lie on either side of the cut: the held note alone gives 1.0, and both
    // notes together give 2.0.
    EXPECT_EQ (rig.left[99], 1.0f);
    EXPECT_EQ (rig.left[100], 2.0f);
}

TEST (Synthesizer, ManyEventsInOneBlockEachTakeEffectAtTheirSample)
{
    // The 80 voices exceed the 66 notes started below, so no note has to take over another's
    // voice.
    TestRig rig (80);
    MidiBlock midi;
    std::vector<int> offsets;

    for (int i = 0; i < 64; ++i)
    {
        // The offsets run 0, 37, 74, 111, 148, 185, 222, 9 and so on, so the notes are not added
        // in time order. 37 and 250 share no factor, which keeps these 64 offsets different from
        // one another.
        const int offset = (i * 37) % 250;
        offsets.push_back (offset);
        midi.noteOn (offset, 30 + i);
    }

    midi.noteOn (120, 100).noteOn (120, 101); // two at one sample: a piece of zero samples between
    rig.render (256, &midi.buffer);

    for (int v = 0; v < 80; ++v)
    {
        auto& voice = rig.voice (v);

        if (! voice.isPlaying())
            continue;

        // The note number leads back to the offset: notes 30 to 93 index the table, and the two
        // added at sample 120 are 100 and 101. Note 31, for example, began at 37 and must have run
        // for 256 - 37 = 219 samples.
        const int note = voice.getNote();
        const int offset = note >= 100 ? 120 : offsets[(std::size_t) (note - 30)];
        EXPECT_EQ (voice.samplesSinceStart, 256 - offset) << note;
    }

    EXPECT_EQ (countActive (rig.synth), 66);
    EXPECT_EQ (rig.left[255], 66.0f);
}

TEST (Synthesizer, OutputDoesNotDependOnHowTheHostCutsBlocks)
{
    // One timeline of events, rendered in 256-sample blocks and in irregular blocks.
    struct Event
    {
        int time, note;
        bool on;
    };

    std::vector<Event> events;
    // The fixed seed gives the same events and block sizes on every run, so a failure can be
    // repeated.
    std::mt19937 random (7);

    for (int i = 0; i < 120; ++i)
        events.push_back ({ (int) (random() % 6000), 40 + (int) (random() % 40), random() % 3 != 0 });

    // A stable sort keeps events of the same time in the order they were drawn. That order matters
    // when a note-on and a note-off of one note meet at one sample.
    std::stable_sort (events.begin(), events.end(), [] (auto& a, auto& b) { return a.time < b.time; });

    auto renderTimeline = [&] (std::vector<int> blockSizes) {
        TestRig rig (128, true); // more voices than notes: no voice is ever taken over
        std::vector<float> timeline;
        int start = 0;
        MidiBlock midi;

        for (int size : blockSizes)
        {
            midi.clear();

            // The half-open range puts each event into exactly one block, with its time made
            // relative to that block. An event at 5000 falls into the regular block that starts at
            // 4864, at offset 136.
            for (auto& e : events)
                if (e.time >= start && e.time < start + size)
                    e.on ? midi.noteOn (e.time - start, e.note, 90) : midi.noteOff (e.time - start, e.note);

            rig.render ((std::size_t) size, &midi.buffer);
            // This relies on rig.left holding just the samples of the last render; otherwise the
            // timelines would differ in length and fail the size check below.
            timeline.insert (timeline.end(), rig.left.begin(), rig.left.end());
            start += size;
        }

        return timeline;
    };

    std::vector<int> regular (24, 256), irregular;

    for (int total = 0; total < 24 * 256;)
    {
        // Sizes run from 1 to 256, and the last one is cut so that the total is exactly 6144
        // samples. Event times stay below 6000, so both ways of cutting play all the events.
        const int size = std::min (1 + (int) (random() % 256), 24 * 256 - total);
        irregular.push_back (size);
        total += size;
    }

    const auto a = renderTimeline (regular), b = renderTimeline (irregular);
    ASSERT_EQ (a.size(), b.size());

    // The comparison is exact: moving a block boundary may not change even the rounding of a
    // sample.
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << i;
}

TEST (Synthesizer, LateOrOutOfBlockInputEventsAreDueAtOnce)
{
    // One time lies before the block and the other past its 256 samples. Both must be moved to
    // sample 0 rather than dropped or kept for later.
    for (double time : { -5.0, 1000.0 })
    {
        TestRig rig;
        MidiBlock midi;
        midi.noteOn (time, 60);
        rig.render (256, &midi.buffer);
        EXPECT_EQ (firstSound (rig.left), 0) << time;
    }
}

TEST (Synthesizer, QueuedEventsPlayAtOnceAndTheirNoteOffsCarryOver)
{
    TestRig rig;
    MIDIEvent event;
    event.setNote (0, 0, 60, 127, 64, 64, -1.0, 299.0); // at once, off 299 + 1 samples later
    rig.synth.queueMIDIEvent (event);

    rig.render (256);
    EXPECT_EQ (firstSound (rig.left), 0);
    EXPECT_EQ (rig.left[255], 1.0f);

    rig.render (256);
    EXPECT_EQ (rig.left[43], 1.0f); // released at sample 299 of the timeline, 43 of this block
    EXPECT_LT (rig.left[44], 1.0f);

    // Played events leave the queue: it keeps accepting events block after block.
    for (int v = 0; v < 16; ++v)
        rig.voice (v).releaseSamples = 1;

    // The 300 rounds queue a note-on and a note-off each, 600 events in all, which is more than
    // the queue holds at once. Played events that stayed in it would soon block new ones.
    for (int i = 0; i < 300; ++i)
    {
        MIDIEvent note;
        note.setNote (0, 0, 70 + i % 2, 100, 64, 64, 10.0, 5.0);
        rig.synth.queueMIDIEvent (note);
        rig.render (32);
        ASSERT_EQ (rig.left[12], 100.0f / 127.0f) << i;
    }

    // The extra blocks leave time for the last note-off and its release, so an active voice after
    // them would be a hanging note.
    for (int i = 0; i < 4; ++i)
        rig.render (32);

    EXPECT_EQ (rig.synth.getNumActiveVoices(), 0u);
}

TEST (Synthesizer, EventsOfTheQueueComeBeforeInputEventsOfTheSameSample)
{
    TestRig rig;
    MIDIEvent queued;
    queued.setNote (0, 0, 60, 127, 64, 64, 50.0, 1000.0);
    rig.synth.queueMIDIEvent (queued);

    MidiBlock midi;
    midi.noteOn (50, 62).noteOn (80, 64);
    rig.render (256, &midi.buffer);

    // Voices are handed out in turn, so their indices show the order in which the notes were
    // handled: the queue's note at sample 50 came before the input's note at the same sample.
    EXPECT_EQ (rig.voice (1).getNote(), 60);
    EXPECT_EQ (rig.voice (2).getNote(), 62);
    EXPECT_EQ (rig.voice (3).getNote(), 64);
    EXPECT_EQ (rig.voice (3).samplesSinceStart, 176); // not moved ahead by the queue's event
}

TEST (Synthesizer, WithEveryVoiceBusyTheQuietestIsTakenOver)
{
    TestRig rig (256);
    MidiBlock midi;

    // Notes 0 to 127 on two channels give 256 different keys, so no note-on repeats a held one.
    // Velocities stay between 1 and 126: none is zero, which MIDI would read as a note-off, and
    // none reaches the 127 of the late note.
    for (int i = 0; i < 256; ++i)
        midi.noteOn (0, i % 128, 1 + (i * 53) % 126, i / 128);

    rig.render (64, &midi.buffer);
    ASSERT_EQ (countActive (rig.synth), 256);

    Voice* quietest = nullptr;

    // Velocity 1 is dealt three times (i = 0, 126 and 252), so levels can tie. The strict
    // comparison keeps the lowest voice index, and the synthesizer is expected to pick that same
    // voice.
    for (int v = 0; v < 256; ++v)
        if (quietest == nullptr || rig.voice (v).getLevel() < quietest->getLevel())
            quietest = &rig.voice (v);

    const float quietLevel = quietest->getLevel();
    midi.clear();
    // Channel 5 is used by no other note here, so it identifies the voice that was taken over.
    midi.noteOn (0, 64, 127, 5);
    rig.render (64, &midi.buffer);

    EXPECT_EQ (countActive (rig.synth), 256);
    EXPECT_EQ (quietest->getChannel(), 5);
    EXPECT_EQ (quietest->getNote(), 64);
    EXPECT_TRUE (quietest->isKeyDown());

    // All the keys must still be down: the new note replaces one voice outright and no other voice
    // is released to make room.
    int released = 0;

    for (int v = 0; v < 256; ++v)
        released += rig.voice (v).isKeyDown() ? 0 : 1;

    EXPECT_EQ (released, 0);
    EXPECT_GT (quietLevel, 0.0f);
}

TEST (Synthesizer, AtThePolyphonyLimitTheQuietestFadesWhileAnIdleVoicePlays)
{
    LimitedSynth synth;

    for (int i = 0; i < 8; ++i)
        synth.addVoice (new TestVoice (&synth));

    synth.addBus (new Bus (&synth));
    synth.prepare (48000.0f, 128);
    auto* sound = new TestSound (&synth);
    synth.addSound (sound);
    // The test gives up its own reference, which leaves the synthesizer as the only owner of the
    // sound.
    sound->decReferenceCount();

    const int velocities[] { 100, 20, 90, 80 };

    for (int i = 0; i < 4; ++i)
        synth.noteOn (0, 0, 60 + i, 0.0f, (float) velocities[i] / 127.0f, -1, 0);

    // The fifth note passes the limit of four. Five voices are active afterwards because the
    // quietest one, note 61 at velocity 20, keeps its voice while it fades.
    synth.noteOn (0, 0, 70, 0.0f, 1.0f, -1, 0);
    EXPECT_EQ (synth.getNumActiveVoices(), 5u);

    int stolen = 0;

    for (std::size_t i = 0; i < synth.getNumActiveVoices(); ++i)
    {
        auto* voice = synth.getActiveVoice (i);

        if (voice->isStolen())
        {
            ++stolen;
            EXPECT_EQ (voice->getNote(), 61);
            EXPECT_TRUE (voice->isPlaying()); // fading, not cut
        }
    }

    EXPECT_EQ (stolen, 1);
    // Emptying the slot drops the last reference to the sound while the synthesizer and its voices
    // still exist.
    synth.setSound (0, nullptr);
}

TEST (Synthesizer, AllNotesOffControllerActsOnItsChannelOnly)
{
    TestRig rig;
    rig.synth.noteOn (0, 2, 60, 0.0f, 1.0f, -1, 0);
    rig.synth.noteOn (0, 3, 62, 0.0f, 1.0f, -1, 0);

    // Controller 123 is MIDI's All Notes Off. The synthesizer acts on it itself, so of the two
    // controllers sent here only 64 reaches the sound.
    rig.synth.controlChange (0, 2, 123, 0);
    rig.synth.controlChange (0, 2, 64, 127);

    for (std::size_t i = 0; i < rig.synth.getNumActiveVoices(); ++i)
    {
        auto* voice = rig.synth.getActiveVoice (i);
        EXPECT_EQ (voice->isKeyDown(), voice->getChannel() == 3);
    }

    ASSERT_EQ (rig.sound().controllers.size(), 1u);
    EXPECT_EQ (rig.sound().controllers[0].controller, 64);

    // The sound still knows its channel-3 voice: its note-off releases it.
    rig.synth.noteOff (0, 3, 62, 0.5f, 0);

    for (std::size_t i = 0; i < rig.synth.getNumActiveVoices(); ++i)
        EXPECT_FALSE (rig.synth.getActiveVoice (i)->isKeyDown());
}

TEST (Synthesizer, AllSoundOffStopsVoicesAfterTheirNextPiece)
{
    TestRig rig;
    rig.synth.noteOn (0, 0, 60, 0.0f, 1.0f, -1, 0);
    rig.synth.noteOn (0, 1, 64, 0.0f, 1.0f, -1, 0);
    // Controller 120 is MIDI's All Sound Off. It only marks the voices of its channel: they stay
    // in the active list and sound for one more piece, which is why sample 63 still reads 2.0.
    rig.synth.controlChange (0, 0, 120, 0);
    EXPECT_TRUE (rig.sound().controllers.empty());

    rig.render (64);
    EXPECT_EQ (rig.left[63], 2.0f); // both rendered this piece
    EXPECT_EQ (countActive (rig.synth), 1);
    EXPECT_EQ (rig.synth.getActiveVoice (0)->getChannel(), 1);
}

TEST (Synthesizer, MPENoteOffReleasesOnlyItsChannel)
{
    for (bool mpe : { false, true })
    {
        TestRig rig;
        rig.synth.setMPEActive (mpe);
        rig.synth.noteOn (0, 1, 60, 0.0f, 1.0f, -1, 0);
        rig.synth.noteOn (0, 2, 60, 0.0f, 1.0f, -1, 0);
        rig.synth.noteOff (0, 1, 60, 0.5f, 0);

        int held = 0;

        for (std::size_t i = 0; i < rig.synth.getNumActiveVoices(); ++i)
            held += rig.synth.getActiveVoice (i)->isKeyDown() ? 1 : 0;

        // Without MPE a note-off for note 60 on channel 1 also releases note 60 on channel 2. With
        // MPE the channel has to match, so one key stays down.
        EXPECT_EQ (held, mpe ? 1 : 0) << mpe;
    }
}

TEST (Synthesizer, NotesGoThroughTheArpeggiatorFirst)
{
    TestRig rig;
    // The sound claims every message offered to it. It must see all three in time order, while no
    // voice starts and no controller is handled in the normal way.
    rig.sound().takeEverything = true;
    MidiBlock midi;
    midi.noteOn (0, 60).controller (1, 74, 10).noteOff (2, 60);
    rig.render (16, &midi.buffer);

    EXPECT_EQ (countActive (rig.synth), 0);
    EXPECT_EQ (rig.sound().offered, (std::vector<int> { 0x90, 0xB0, 0x80 }));
    EXPECT_TRUE (rig.sound().controllers.empty());
}

TEST (Synthesizer, ChannelMessagesReachTheAcceptingSounds)
{
    // The last argument gives the rig two sounds. The first keeps its default channel setting and
    // receives both bends; the second is narrowed to channel 4 and receives one.
    TestRig rig (4, false, 48000.0f, 256, 2);
    rig.sound (1).setChannel (4);
    rig.synth.pitchBend (0, 4, 100);
    rig.synth.pitchBend (0, 5, 200);
    rig.synth.polyPressure (0, 4, 60, 33);

    EXPECT_EQ (rig.sound (0).bends, (std::vector<int> { 100, 200 }));
    EXPECT_EQ (rig.sound (1).bends, std::vector<int> { 100 });
    // Poly pressure is kept per channel and note, so the neighbouring note 61 still reads 0.
    EXPECT_EQ (rig.synth.getPolyPressure (4, 60), 33);
    EXPECT_EQ (rig.synth.getPolyPressure (4, 61), 0);
    EXPECT_EQ (rig.sound (1).pressures.size(), 1u);
}

// The active voices reach their sounds in batches: only voices of one sound, in the order of the
// active list, at most as many as the sound takes at once (and the synthesizer allows), every
// voice exactly once; a sound that takes one gets each voice alone.
TEST (Synthesizer, VoicesReachTheirSoundInBatchesOfItsOwnVoices)
{
    struct Case
    {
        int firstTakes, secondTakes, allowed, notes;
    };

    // A sound's limit is the smaller of what it takes and what is allowed. In the first case the
    // limits are 3 and 8, so seven voices give batches of 3, 3 and 1 for the first sound and a
    // single batch for the second. The last case divides evenly, 8 voices into two batches of 4.
    const Case cases[] = { { 3, 8, 8, 7 }, { 8, 1, 8, 10 }, { 8, 8, 2, 5 }, { 4, 4, 8, 8 } };

    for (const auto& c : cases)
    {
        TestRig rig (32, false, 48000.0f, 256, 2);
        rig.sound (0).together = c.firstTakes;
        rig.sound (1).together = c.secondTakes;
        rig.sound (0).recordingBatches = rig.sound (1).recordingBatches = true;
        rig.synth.setVoicesSideBySide (c.allowed);

        for (int n = 0; n < c.notes; ++n)
            rig.synth.noteOn (0, 0, 60 + n, 0.0f, 1.0f, -1, 0); // both sounds take every note

        rig.render (64);
        std::vector<Morvex::Voice*> listed;

        // The list can be read after the render because the notes are still held, so it is
        // unchanged since the batches were formed.
        for (std::size_t i = 0; i < rig.synth.getNumActiveVoices(); ++i)
            listed.push_back (rig.synth.getActiveVoice (i));

        ASSERT_EQ (listed.size(), (std::size_t) (2 * c.notes));
        std::vector<Morvex::Voice*> rendered;

        for (int s = 0; s < 2; ++s)
        {
            const int limit = std::min (s == 0 ? c.firstTakes : c.secondTakes, c.allowed);
            auto& sound = rig.sound (s);
            std::size_t voices = 0;

            for (const auto& batch : sound.batches)
            {
                EXPECT_GE (batch.size(), 1u);
                EXPECT_LE (batch.size(), (std::size_t) limit);
                voices += batch.size();

                for (std::size_t v = 0; v < batch.size(); ++v)
                {
                    EXPECT_EQ (batch[v]->getSound(), &sound);
                    rendered.push_back (batch[v]);

                    if (v > 0) // in list order
                    {
                        EXPECT_LT (std::find (listed.begin(), listed.end(), batch[v - 1]),
                                   std::find (listed.begin(), listed.end(), batch[v]));
                    }
                }
            }

            // Full batches but the last.
            EXPECT_EQ (sound.batches.size(), (voices + (std::size_t) limit - 1) / (std::size_t) limit);
        }

        // Sorting comes after the order checks, which need the original list. Equal sorted lists
        // prove that no voice was left out or rendered twice.
        std::sort (listed.begin(), listed.end());
        std::sort (rendered.begin(), rendered.end());
        EXPECT_EQ (rendered, listed);
        EXPECT_EQ (rig.left[10], (float) (2 * c.notes));
    }
}

TEST (Synthesizer, VoicesAddIntoTheirSoundInListOrder)
{
    // Tone voices' sums depend on the order of the additions: the output equals each voice's own
    // output, rendered alone, added one after another in the order of the active list, for
    // counts of voices around the ones added in one pass and pieces that are not whole vectors.
    struct Case
    {
        int notes;
        std::size_t count;
    };

    const Case cases[] = { { 1, 37 }, { 5, 3 }, { 8, 64 }, { 9, 37 }, { 19, 255 } };

    for (const auto& c : cases)
    {
        TestRig rig (32, true, 48000.0f, 256);

        // Each note gets its own pitch and level, so adding the voices in another order can round
        // differently.
        for (int n = 0; n < c.notes; ++n)
            rig.synth.noteOn (0, 0, 40 + 3 * n, 0.0f, 0.3f + 0.03f * (float) n, -1, 0);

        rig.render (c.count);
        ASSERT_EQ (rig.synth.getNumActiveVoices(), (std::size_t) c.notes);
        std::vector<float> expected (c.count, 0.0f);

        for (std::size_t v = 0; v < rig.synth.getNumActiveVoices(); ++v)
        {
            const auto* voice = rig.synth.getActiveVoice (v);
            // The rig with a single voice repeats one note with the same velocity and length,
            // giving that voice's output before any mixing.
            TestRig alone (1, true, 48000.0f, 256);
            alone.synth.noteOn (0, 0, voice->getNote(), 0.0f, voice->getVelocity(), -1, 0);
            alone.render (c.count);

            for (std::size_t i = 0; i < c.count; ++i)
                expected[i] += alone.left[i];
        }

        // The bytes are compared, so a difference in the last bit fails. The right channel is held
        // against the same sums because a tone voice gives both channels the same signal.
        EXPECT_EQ (std::memcmp (rig.left.data(), expected.data(), c.count * sizeof (float)), 0) << c.notes << " notes";
        EXPECT_EQ (std::memcmp (rig.right.data(), expected.data(), c.count * sizeof (float)), 0) << c.notes << " notes";
    }
}

TEST (Synthesizer, ThreeVoicesRenderOnTheAudioThreadFourOnThePool)
{
    if (juce::SystemStats::getNumCpus() < 2)
        GTEST_SKIP() << "one processor: no voice mixer threads";

    for (int voices : { 3, 4 })
    {
        TestRig rig (8);
        rig.synth.setMultiCPU (true);
        // Sharing is forced so that a cost estimate cannot keep the four voices on one thread,
        // which would make the thread count below unpredictable.
        rig.synth.getVoiceMixer().setSharing (Morvex::MultiCPU::MixerThreadPool::Sharing::always);
        ASSERT_EQ (rig.synth.getVoiceMixer().getNumThreads(), juce::SystemStats::getNumCpus() - 1);

        for (int i = 0; i < voices; ++i)
            rig.synth.noteOn (0, 0, 60 + i, 0.0f, 1.0f, -1, 0);

        // All eight voices get the delay because the test does not fix which of them the notes
        // will use.
        for (int v = 0; v < 8; ++v)
            rig.voice (v).sleepMs = 20; // long enough for a worker to wake and take one

        rig.render (64);

        std::set<std::thread::id> threads;

        // Voices that never rendered are left out, since their thread id does not name a thread
        // that did any work.
        for (int v = 0; v < 8; ++v)
            if (rig.voice (v).renders > 0)
                threads.insert (rig.voice (v).renderedBy);

        if (voices == 3)
            EXPECT_EQ (threads, std::set<std::thread::id> { std::this_thread::get_id() });
        else
            EXPECT_GT (threads.size(), 1u);

        EXPECT_EQ (rig.left[10], (float) voices);
    }
}

TEST (Synthesizer, ThreadedRenderIsIdenticalToSingleThreaded)
{
    // Noisy tone voices of one sound: their sum depends on the order of the additions, and the
    // noise on where each voice draws its random numbers. A third synthesizer, built after the
    // others, renders the same too. Shared by every worker, and as the estimates decide (alone
    // or by fewer threads, ranges cut by cost).
    using Sharing = Morvex::MultiCPU::MixerThreadPool::Sharing;

    for (const auto sharing : { Sharing::always, Sharing::measured })
    {
        TestRig single (128, true), threaded (128, true), later (128, true);

        for (auto* rig : { &single, &threaded, &later })
            for (int v = 0; v < 128; ++v)
                rig->voice (v).noise = true;

        threaded.synth.setMultiCPU (true);
        threaded.synth.getVoiceMixer().setSharing (sharing);
        const char* mode = sharing == Sharing::always ? " always" : " measured";
        // Seeding inside the loop makes both sharing modes play the same events.
        std::mt19937 random (3);
        MidiBlock midi;

        for (int block = 0; block < 60; ++block)
        {
            midi.clear();

            for (int e = 0; e < 6; ++e)
            {
                const int note = 30 + (int) (random() % 70);
                const double time = random() % 256;
                random() % 4 == 0 ? midi.noteOff (time, note) : midi.noteOn (time, note, 20 + (int) (random() % 100));
            }

            single.render (256, &midi.buffer);
            threaded.render (256, &midi.buffer);
            later.render (256, &midi.buffer);
            // Two silent outputs would match trivially, so every compared block must have active
            // voices.
            ASSERT_GT (single.synth.getNumActiveVoices(), 0u);
            ASSERT_EQ (std::memcmp (single.left.data(), threaded.left.data(), 256 * sizeof (float)), 0) << block << mode;
            ASSERT_EQ (std::memcmp (single.right.data(), threaded.right.data(), 256 * sizeof (float)), 0) << block << mode;
            ASSERT_EQ (std::memcmp (single.left.data(), later.left.data(), 256 * sizeof (float)), 0) << block << mode;
        }

        // More than 40 voices at the end show that the comparison covered loads far above the four
        // at which the pool joins in.
        EXPECT_GT (single.synth.getNumActiveVoices(), 40u);
    }
}

TEST (Synthesizer, EveryThreadRendersWithDenormalsFlushed)
{
    // The test thread must start with denormals enabled. Otherwise the output would be zero
    // whether or not the synthesizer flushes them.
    ASSERT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled());

    for (bool threads : { false, true })
    {
        // The rig starts without voices of its own, so each note has to use a DenormalVoice.
        TestRig rig (0);

        for (int i = 0; i < 8; ++i)
            rig.synth.addVoice (new DenormalVoice (&rig.synth));

        rig.synth.setMultiCPU (threads);

        // Six voices are more than the three that stay on the calling thread, so the pool may take
        // part when it is switched on.
        for (int i = 0; i < 6; ++i)
            rig.synth.noteOn (0, 0, 60 + i, 0.0f, 1.0f, -1, 0);

        rig.render (256);
        ASSERT_EQ (rig.synth.getNumActiveVoices(), 6u);
        EXPECT_EQ (rig.left, std::vector<float> (256, 0.0f)) << "threads " << threads;
        EXPECT_EQ (rig.right, std::vector<float> (256, 0.0f)) << "threads " << threads;
    }

    EXPECT_FALSE (juce::FloatVectorOperations::areDenormalsDisabled()); // the caller's mode is restored
}

TEST (Synthesizer, RenderingDoesNotAllocateOnAnyThread)
{
    // Shared by every worker, and as the mixer's estimates decide: alone (with voices timed
    // and their sounds' estimates updated) or by as many threads as pay.
    using Sharing = Morvex::MultiCPU::MixerThreadPool::Sharing;

    for (const auto sharing : { Sharing::always, Sharing::measured })
    {
        TestRig rig (256, true);
        rig.synth.setMultiCPU (true);
        rig.synth.getVoiceMixer().setSharing (sharing);
        // Recording calls would grow the sound's lists, and those allocations would be counted as
        // the synthesizer's.
        rig.sound().recording = false;
        MidiBlock blocks[4];

        for (int b = 0; b < 4; ++b)
            for (int e = 0; e < 32; ++e)
                (e % 3 == 0) ? blocks[b].noteOff (e * 7, 20 + (e * 11 + b) % 90)
                             : blocks[b].noteOn (e * 7, 20 + (e * 13 + b) % 90, 30 + e);

        rig.render (256, &blocks[0].buffer); // outputs sized before counting
        std::vector<float> left (256), right (256);
        float* outputs[] { left.data(), right.data() };

        // The counter starts only after the setup and the first render. Its scope covers all
        // threads, so an allocation made by a mixer worker counts too.
        vantor_test::AllocationCounter counter (vantor_test::AllocationCounter::Scope::allThreads);

        for (int block = 0; block < 400; ++block)
        {
            // The synthesizer is called directly with buffers sized beforehand, which keeps the
            // rig's own handling of its outputs out of the count.
            rig.synth.processWithMIDI (nullptr, outputs, 256, &blocks[block % 4].buffer, nullptr);

            // All notes off every 50 blocks adds mass releases to the load. The last one comes at
            // block 350, so later blocks can fill the voices again before the final check.
            if (block % 50 == 0)
                rig.synth.controlChange (0, 0, 123, 0);
        }

        EXPECT_EQ (counter.count(), 0) << (sharing == Sharing::always ? "always" : "measured");
        EXPECT_GT (rig.synth.getNumActiveVoices(), 3u);

        if (sharing == Sharing::measured)
        {
            EXPECT_GT (rig.sound().getVoiceCostEstimate(), 0.0f); // timed pieces reached the sound
        }
    }
}

TEST (Synthesizer, SystemExclusiveInputNeverAllocates)
{
    TestRig rig;
    rig.sound().recording = false;
    RawMidiInput raw;
    MidiBlock stored;

    for (std::size_t size : { std::size_t (5), std::size_t (1000), (std::size_t) MIDIMessage::maxSize })
    {
        const auto bytes = sysexOf (size);
        // The times follow from the number of messages so far: 0, 10 and 20 here, and 10, 20 and
        // 30 for the stored copies, which are timed after the push. All of them come before the
        // notes at 100.
        raw.events.push_back ({ 10.0 * (double) raw.events.size(), bytes });
        MIDIMessage message;
        message.setData (0, bytes.data(), (std::int64_t) bytes.size(), 10.0 * (double) raw.events.size());
        stored.buffer.addEvent (message);
    }

    // The two inputs carry different notes, 60 and 61, so each must leave its own voice active for
    // the final count of 2.
    stored.noteOn (100.0, 60);
    raw.events.push_back ({ 100.0, { 0x90, 61, 100 } });
    std::vector<float> left (256), right (256);
    float* outputs[] { left.data(), right.data() };

    for (auto* input : std::initializer_list<MIDIBuffer*> { &raw, &stored.buffer })
    {
        // A new counter for each input starts from zero and shows which of the two allocated.
        vantor_test::AllocationCounter counter;
        rig.synth.processWithMIDI (nullptr, outputs, 256, input, nullptr);
        EXPECT_EQ (counter.count(), 0);
    }

    EXPECT_EQ (rig.synth.getNumActiveVoices(), 2u); // the notes after the messages still play
}

TEST (Synthesizer, AFullEventQueueNeverLeavesANoteHanging)
{
    // A queue filled with events far ahead, as a long sequence of queued notes leaves it.
    const auto fill = [] (TestRig& rig, std::uint8_t status, int count) {
        // A time of a million samples keeps the fillers pending through the single block that each
        // case renders. The modulo keeps the data byte within MIDI's range of 0 to 127.
        for (int i = 0; i < count; ++i)
            rig.synth.queueMIDIEvent (MIDIEvent (MIDIMessage (status, (std::uint8_t) (i % 100), 0, 0, 1.0e6)));
    };
    const auto noteOff = [] (int note) { return MIDIEvent (MIDIMessage (0x80, (std::uint8_t) note, 64, 64, 20.0)); };

    // A note whose note-off does not fit is not queued at all.
    {
        TestRig rig;
        // The queue takes 256 events, so 255 fillers leave one place, while a note needs two.
        // Queuing only the note-on would start a note that nothing ends.
        fill (rig, 0xB0, 255);
        MIDIEvent note;
        note.setNote (0, 0, 60, 127, 64, 64, -1.0, 10.0);
        rig.synth.queueMIDIEvent (note);
        rig.render (256);
        EXPECT_EQ (rig.synth.getNumActiveVoices(), 0u);
    }

    // A lone note-off meeting a full queue takes the place of a pending event that is not one;
    // with only note-offs pending it acts at once.
    for (std::uint8_t pending : { (std::uint8_t) 0xB0, (std::uint8_t) 0x80 })
    {
        TestRig rig;
        rig.synth.noteOn (0, 0, 60, 0.0f, 1.0f, -1, 0);
        fill (rig, pending, 256);
        rig.synth.queueMIDIEvent (noteOff (60));
        rig.render (256);
        EXPECT_EQ (rig.synth.getNumActiveVoices(), 0u) << (int) pending;
    }

    // A note whose note-off time is not a number would never end: neither is queued.
    TestRig rig;
    MIDIEvent note;
    note.setNote (0, 0, 60, 127, 64, 64, 0.0, std::nan (""));
    rig.synth.queueMIDIEvent (note);
    rig.render (256);
    EXPECT_EQ (rig.synth.getNumActiveVoices(), 0u);
}

TEST (Synthesizer, PrepareSilencesOnlyOnChanges)
{
    TestRig rig (8, false, 48000.0f, 128);
    rig.synth.noteOn (0, 0, 60, 0.0f, 1.0f, -1, 0);

    rig.synth.prepare (48000.0f, 128);
    EXPECT_FALSE (rig.synth.getActiveVoice (0)->isMarkedForStop());

    // A changed block size marks the sounding voice for a stop, while the identical call before it
    // left the voice alone. The voice leaves the active list only when the next block has been
    // rendered.
    rig.synth.prepare (48000.0f, 64);
    EXPECT_TRUE (rig.synth.getActiveVoice (0)->isMarkedForStop());
    EXPECT_EQ (rig.synth.getBlockSize(), 64u);
    // The synthesizer and its sound take the full 64, but the voice is prepared with 16.
    EXPECT_EQ (rig.voice (0).getBlockSize(), 16u);
    EXPECT_EQ (rig.sound().getBlockSize(), 64u);

    rig.render (64);
    EXPECT_EQ (countActive (rig.synth), 0);
}

TEST (Synthesizer, PiecesLongerThanThePreparedBlockAreRenderedInChunks)
{
    TestRig rig (4, false, 48000.0f, 64);
    MidiBlock midi;
    // After the event 290 samples remain, more than the prepared 64, so they need at least five
    // chunks. The voice must still count all 290 and sound without a gap up to the last sample.
    midi.noteOn (10, 60);
    rig.render (300, &midi.buffer);
    EXPECT_EQ (firstSound (rig.left), 10);
    EXPECT_EQ (rig.left[299], 1.0f);
    EXPECT_EQ (rig.voice (1).samplesSinceStart, 290);
}

TEST (Synthesizer, SoundsMixIntoTheirBusAndBusesIntoTheOutput)
{
    TestRig rig (4, false, 48000.0f, 64, 2);
    rig.sound (1).setOutputBus (7); // no such bus: skipped
    rig.synth.noteOn (0, 0, 60, 0.0f, 0.5f, -1, 0);
    rig.render (64);
    EXPECT_EQ (rig.left[0], 0.5f); // both sounds took the note; only one reaches the output

    EXPECT_EQ (rig.sound (0).getMeter (0), 0.5f);
    EXPECT_EQ (rig.synth.getBus (0)->getMeter (1), 0.5f);
    // Without a valid bus the second sound has no audio to show, even though it took the note and
    // has a voice.
    EXPECT_FALSE (rig.sound (1).hasAudio());

    rig.synth.controlChange (0, 0, 120, 0);
    // Two renders are needed: the stopped voices still sound in the first, and only the second is
    // silent and brings the meters down to 0.
    rig.render (64);
    rig.render (64);
    EXPECT_EQ (rig.left[0], 0.0f);
    EXPECT_EQ (rig.sound (0).getMeter (0), 0.0f); // meters hold the block's maximum
}

TEST (Synthesizer, SoundsHoldReferencesWhileTheyBelongToIt)
{
    Synthesizer synth;
    EXPECT_NE (synth.getSincFIRManager().getKernelSet (1.0), nullptr);
    EXPECT_EQ (synth.getMultiSampleManager(), nullptr);

    auto* a = new TestSound();
    auto* b = new TestSound();

    // A new sound starts with one reference, held by its creator, and the synthesizer adds its
    // own. That makes 2 and keeps the sound alive if either side lets go.
    synth.addSound (a);
    EXPECT_EQ (a->getReferenceCount(), 2);
    EXPECT_EQ (a->getSynthesizer(), &synth);

    // Setting a slot past the end grows the list: with one sound present, slot 3 makes four
    // entries and leaves 1 and 2 empty.
    synth.setSound (3, b);
    EXPECT_EQ (synth.getNumSounds(), 4);
    EXPECT_EQ (synth.getSound (2), nullptr);
    EXPECT_EQ (b->getReferenceCount(), 2);

    synth.setSound (0, nullptr);
    EXPECT_EQ (a->getReferenceCount(), 1);
    EXPECT_EQ (a->getSynthesizer(), nullptr);

    // Removing an entry closes the gap, so b moves from slot 3 to slot 2. Setting a slot to null,
    // as above, only empties it and leaves the other indices alone.
    synth.removeSound (2);
    EXPECT_EQ (synth.getSound (2), b);
    EXPECT_TRUE (synth.holdsSound (b));
    synth.removeSound (2);
    EXPECT_EQ (b->getReferenceCount(), 1);

    // Both sounds are down to the test's own reference, so these calls free them.
    a->decReferenceCount();
    b->decReferenceCount();
}

TEST (Synthesizer, SoloStateSilencesUnsoloedSounds)
{
    TestRig rig (4, false, 48000.0f, 64, 3);
    rig.sound (1).soloed = true;
    // The mute gains are checked only after this call, which has to follow each change of a
    // sound's solo flag.
    rig.synth.updateSoloState (false);
    EXPECT_TRUE (rig.synth.isSoloActive());
    EXPECT_EQ (rig.sound (0).getMuteGain(), 0.0f);
    EXPECT_EQ (rig.sound (1).getMuteGain(), 1.0f);

    rig.synth.noteOn (0, 0, 60, 0.0f, 1.0f, -1, 0);
    // Silenced sounds do not even start a voice: of the three sounds only the soloed one takes the
    // note.
    EXPECT_EQ (rig.synth.getNumActiveVoices(), 1u);
    EXPECT_EQ (rig.synth.getActiveVoice (0)->getSound(), &rig.sound (1));

    rig.sound (1).soloed = false;
    rig.synth.updateSoloState (false);
    EXPECT_EQ (rig.sound (2).getMuteGain(), 1.0f);
}
