/*
 * Drives a CorvantSynthesizer end to end and compares what comes out with what its instrument
 * document asked for. Most cases edit the rig's document, load it, send notes or parameter
 * changes, render blocks, and then read back samples, voices or the values reported to the
 * listener. The order matters: a built set and many global settings take effect when a block runs,
 * so a test renders between a change and its result. Cases about threading put the build or the
 * rendering on a second thread. Renders that are compared sample by sample usually reseed the
 * thread's random generator first, because random phases would otherwise differ.
 */
#include "ProductTestKit.h"

#include "engine/AutomatedParameter.h"
#include "product/CorvantBus.h"
#include "engine/dsp/DspRandom.h"
#include "support/AllocationCounter.h"
#include "support/TestFolders.h"
#include "tests/samples/AudioFileFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace product_test;

namespace
{
constexpr int voiceCountRow = CorvantSynthesizer::instrumentVoiceCountRow;
// The duration of one block, used as the expected fall of a meter per block. The cast keeps the
// division in floating point.
constexpr float blockSeconds = (float) blockSize / rate;

// Takes the peak without regard to sign, so { 0.2, -0.7 } gives 0.7. An empty vector gives 0.
float largestMagnitude (const std::vector<float>& x)
{
    float m = 0.0f;

    for (auto v : x)
        m = std::max (m, std::abs (v));

    return m;
}

// Sleeps inside the build of the document it listens to, so that a test can act meanwhile.
struct SlowBuild : BaseDocument::Listener
{
    void documentChanged (BaseDocument*) override
    {
        // Raised before the sleep, while the flag below is raised after it: building without
        // finished means that the build is still inside this callback.
        building = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (400));
        finished = true;
    }

    void childDocumentAdded (BaseDocument*, BaseDocument*) override {}
    void reservedNotification (BaseDocument*) override {}
    void stringParameterChanged (BaseDocument*, int, int, int, const juce::String&) override {}
    void parameterChanged (BaseDocument*, int, int, int, float) override {}

    // Atomic because the building thread writes them while the test thread polls them.
    std::atomic<bool> building { false }, finished { false };
};
} // namespace

// Follows one note from silence to silence. Note 69 is A4, 440 Hz, and the tolerance of 0.6 % is
// about 2.6 Hz or 10 cents. Level and pitch are measured on the second half of the capture, so the
// onset does not disturb them.
TEST (CorvantSynthesizer, DefaultInstrumentPlaysANoteAtItsPitchWithItsEnvelope)
{
    ProductRig rig;
    rig.playSaw();
    rig.load();

    ASSERT_NE (rig.synth->getCurrentInstrument(), nullptr);
    ASSERT_EQ (rig.synth->getNumSounds(), 1);
    ASSERT_EQ (rig.synth->getNumBuses(), 4);
    // Before a note the output has to be silent, otherwise the level measured later would not
    // prove that the note made it.
    EXPECT_LT (rms (rig.capture (4)), 1.0e-6);

    rig.noteOn (69, 1.0f);
    const auto held = rig.capture (40);
    EXPECT_GT (rms (held, held.size() / 2), 0.01);
    EXPECT_NEAR (peakFrequency (held, 440.0, held.size() / 2), 440.0, 440.0 * 0.006);

    rig.noteOff (69);
    // Leaves 400 blocks for the release to run out. After that the voice must also be gone from
    // the active list, not merely quiet.
    rig.render (400);
    EXPECT_LT (rms (rig.capture (4)), 1.0e-4);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 0u);
}

TEST (CorvantSynthesizer, VoiceCountLimitsPolyphonyAndStopsVoicesPastIt)
{
    ProductRig rig;
    rig.playSaw();
    rig.load();

    // The row's 0 is raised to one voice, so the limit does not drop to nothing.
    rig.set (instrumentPart, 0, voiceCountRow, 0.0f);
    EXPECT_EQ (rig.synth->getMaxVoices(), 1);

    rig.set (instrumentPart, 0, voiceCountRow, 8.0f);

    for (int n = 0; n < 8; ++n)
        rig.noteOn (48 + n);

    rig.render (2);
    ASSERT_EQ (rig.synth->getNumActiveVoices(), 8u);
    // The pointers are taken before the limit drops, so that the survivors can be compared by
    // identity and order and not just by number.
    Voice* firstThree[3] = { rig.synth->getActiveVoice (0), rig.synth->getActiveVoice (1), rig.synth->getActiveVoice (2) };

    // Lowering the limit from 8 to 3 under eight sounding voices stops five of them within one
    // block. The three at the front of the active list stay, in the same order.
    rig.set (instrumentPart, 0, voiceCountRow, 3.0f);
    rig.render (1);
    ASSERT_EQ (rig.synth->getNumActiveVoices(), 3u);

    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ (rig.synth->getActiveVoice (i), firstThree[i]);
}

// A sound with a trigger note stays shut until the instrument's trigger row holds the same note.
// Here note 60 starts nothing, note 50 is swallowed and stored in the instrument's row, and then
// note 60 starts a voice.
TEST (CorvantSynthesizer, TriggerNoteIsConsumedAndOpensTheSoundsThatWaitForIt)
{
    ProductRig rig;
    rig.playSaw();
    rig.setSound (CorvantSound::triggerNoteRow, 50.0f);
    rig.load();

    rig.noteOn (60);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 0u); // the instrument's trigger note differs

    rig.noteOn (50);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 0u);
    EXPECT_FLOAT_EQ (rig.synth->getCurrentInstrument()->getParameter (CorvantInstrument::triggerNoteRow), 50.0f);
    // The row changed because of a key and not through a parameter call, so the listener has to be
    // told about it.
    EXPECT_GT (rig.reports.count (id (instrumentPart, 0, CorvantInstrument::triggerNoteRow)), 0);

    rig.noteOn (60);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 1u);

    ProductRig plain; // a trigger note of 0 never consumes note 0
    plain.playSaw();
    plain.load();
    plain.noteOn (0);
    EXPECT_EQ (plain.synth->getNumActiveVoices(), 1u);
}

// Controller 123 is MIDI's All Notes Off and 120 its All Sound Off. The first acts like lifting
// the keys and leaves voices to their release, the second ends them.
TEST (CorvantSynthesizer, AllNotesOffReleasesAndAllSoundOffStops)
{
    ProductRig rig;
    rig.playSaw();
    rig.load();

    rig.noteOn (60);
    rig.noteOn (64);
    rig.render (2);
    rig.synth->controlChange (0, 0, 123, 0);
    ASSERT_EQ (rig.synth->getNumActiveVoices(), 2u);
    EXPECT_FALSE (rig.synth->getActiveVoice (0)->isKeyDown());
    // A released voice has left its sound's own list although the synthesizer still counts it as
    // active. The two counts are therefore not interchangeable.
    EXPECT_EQ (rig.synth->getSound (0)->getNumVoices(), 0u);

    // Gives the second message a held voice to stop besides the two that are already releasing.
    rig.noteOn (67);
    rig.synth->controlChange (0, 0, 120, 0);
    rig.render (1);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 0u);
}

TEST (CorvantSynthesizer, LoadBuildsAtMostMaxSoundsAndMaxBuses)
{
    ProductRig rig;

    // A fresh document has one sound and four buses, so the two loops bring it to 300 sounds and
    // 40 buses. The load has to stop at its limits and not at the document's counts.
    for (int i = 1; i < 300; ++i)
        rig.document->insertChild (soundPart, -1, false);

    for (int i = 4; i < 40; ++i)
        rig.document->insertChild (busPart, -1, false);

    // The saw goes into the last sound within the limit, so the note further down is heard only if
    // that sound was really built.
    rig.playSaw (CorvantSynthesizer::maxSounds - 1);
    rig.load();
    EXPECT_EQ (rig.synth->getNumSounds(), CorvantSynthesizer::maxSounds);
    EXPECT_EQ (rig.synth->getNumBuses(), CorvantSynthesizer::maxBuses);

    // The last sound built plays.
    rig.noteOn (60);
    rig.render (4);
    EXPECT_GT (rms (rig.left), 0.0);
}

TEST (CorvantSynthesizer, HostAutomationSlotsReachTheirInstrumentAndSoundRows)
{
    ProductRig rig;
    rig.document->insertChild (soundPart, -1, false);
    rig.document->insertChild (soundPart, -1, false);
    // The selector counts from zero: 2 names the third sound, which is why two more sounds are
    // inserted above.
    rig.setInstrument (CorvantInstrument::lfo1SelectRow, 2.0f);
    rig.load();
    ASSERT_EQ (rig.synth->getNumSounds(), 3);

    rig.synth->setParameterNormalised (32, 0.75f); // LFO 1 Slot Blend of the selected sound
    EXPECT_FLOAT_EQ (rig.synth->getSound (2)->getParameterNormalised (243), 0.75f);
    // The slot writes to the selected sound alone. The first sound has to keep its value.
    EXPECT_NE (rig.synth->getSound (0)->getParameterNormalised (243), 0.75f);

    // Unlike the LFO slot, a macro slot ignores the selection: the value shows up in row 2302 of
    // all three sounds.
    rig.synth->setParameterNormalised (2, 0.25f); // Macro 003, instrument-wide
    for (int s = 0; s < 3; ++s)
        EXPECT_FLOAT_EQ (rig.synth->getSound (s)->getParameterNormalised (2302), 0.25f) << s;

    // A macro or the FX level set on one sound is ignored; the instrument's value reaches all.
    rig.synth->setParameterNormalised (id (soundPart, 1, 2302), 0.9f);
    rig.synth->setParameterNormalised (id (soundPart, 1, CorvantSound::fxLevelRow), 0.1f);
    EXPECT_FLOAT_EQ (rig.synth->getSound (1)->getParameterNormalised (2302), 0.25f);
    EXPECT_NE (rig.synth->getSound (1)->getParameterNormalised (CorvantSound::fxLevelRow), 0.1f);

    // The same row number is used under the instrument part. Set there, the level does reach the
    // sound that refused it above.
    rig.synth->setParameterNormalised (id (instrumentPart, 0, CorvantSound::fxLevelRow), 0.1f);
    EXPECT_FLOAT_EQ (rig.synth->getSound (1)->getParameterNormalised (CorvantSound::fxLevelRow), 0.1f);

    // Ids that name no sound are ignored.
    rig.synth->setParameterNormalised (id (soundPart, 7, 230), 0.5f);
    EXPECT_EQ (rig.synth->getStringParameter (id (soundPart, 7, 2493)), juce::String());
}

TEST (CorvantSynthesizer, TempoFollowsTheHostOnlyWhenSyncedAndTheHostHasOne)
{
    ProductRig rig;
    rig.setInstrument (CorvantInstrument::tempoRow, 100.0f);
    rig.setInstrument (CorvantInstrument::syncExternalRow, 1.0f);
    // A host tempo of 0 stands for a host without one. The instrument then keeps its own 100
    // although it is set to sync.
    rig.synth->setHostTempo (0.0);
    rig.load();
    EXPECT_DOUBLE_EQ (rig.synth->getSoundTempo(), 100.0);

    rig.synth->setHostTempo (140.0);
    rig.render (1);
    EXPECT_DOUBLE_EQ (rig.synth->getSoundTempo(), 140.0);
    // The host's tempo also replaces the value in the instrument's tempo row and is reported, so a
    // display of that row follows the host.
    EXPECT_FLOAT_EQ (rig.synth->getCurrentInstrument()->getParameter (CorvantInstrument::tempoRow), 140.0f);
    EXPECT_GT (rig.reports.count (id (instrumentPart, 0, CorvantInstrument::tempoRow)), 0);
}

TEST (CorvantSynthesizer, MetersTakeTheBlockPeakAndFallOneUnitPerSecond)
{
    ProductRig rig;
    rig.playSaw();
    rig.load();

    rig.noteOn (45, 1.0f);
    rig.render (20);
    const auto block = rig.capture (1);
    const auto vuLeft = id (instrumentPart, 0, CorvantSynthesizer::instrumentVuLeftRow);
    // The meter is logarithmic: 0.1 * log2(peak) + 1 gives 1.0 for a peak of 1, 0.9 for 0.5 and
    // 0.8 for 0.25, and reaches 0 at 2^-10, about -60 dB. The test asks for at least this value,
    // since the meter may still hold a higher peak from an earlier block.
    EXPECT_GE (rig.reports.last (vuLeft), 0.1f * std::log2 (largestMagnitude (block)) + 1.0f - 1.0e-4f);

    rig.synth->allSoundOff (-1);
    // Two blocks pass before the starting value is read, so that the sound that was cut off no
    // longer feeds the meter during the measured fall.
    rig.render (2);
    const float hold = rig.reports.last (vuLeft);
    rig.render (10);
    // The fall is linear in meter units: ten blocks take away ten times the block's duration,
    // whatever the level was.
    EXPECT_NEAR (rig.reports.last (vuLeft), hold - 10.0f * blockSeconds, 1.0e-4f);

    // The quotient is truncated, and the two extra blocks make up for the lost fraction, so at
    // least a full second passes.
    rig.render ((int) (rate / blockSize) + 2); // a second of silence empties the hold
    const auto reportsSoFar = rig.reports.count (vuLeft);
    rig.render (4);
    // Once the meter rests at the bottom it has nothing new to say, and further blocks add no
    // reports.
    EXPECT_EQ (rig.reports.count (vuLeft), reportsSoFar);
}

// The used-voices value is a share of the pool: 16 notes of 16 unison voices are 256 voices, 256 /
// 256 = 1. The clip value goes to 1 when the host's time leaps and then falls with time like a
// meter.
TEST (CorvantSynthesizer, UsedVoicesStayWithinOneAndAHostJumpRaisesTheClip)
{
    ProductRig rig;
    rig.playSaw();
    rig.setSound (73, 16.0f); // the largest unison
    rig.load();
    rig.set (instrumentPart, 0, voiceCountRow, 256.0f);

    for (int n = 0; n < 16; ++n) // 16 voices each: the whole pool
        rig.noteOn (40 + n);

    rig.render (2);
    const auto usedVoices = id (globalPart, 0, CorvantSynthesizer::globalUsedVoicesRow);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 256u);
    EXPECT_FLOAT_EQ (rig.reports.last (usedVoices), 1.0f);

    const auto clip = id (globalPart, 0, CorvantSynthesizer::globalCpuClipRow);
    // The host's position moves on by ten blocks where one is expected, which raises the clip.
    rig.synth->getTransport().timeInSamples += 10 * blockSize;
    rig.render (1);
    EXPECT_FLOAT_EQ (rig.reports.last (clip), 1.0f);
    // An advance of exactly one block counts as regular, so the clip is not raised again and loses
    // one block's duration.
    rig.synth->getTransport().timeInSamples += blockSize;
    rig.render (1);
    EXPECT_NEAR (rig.reports.last (clip), 1.0f - blockSeconds, 1.0e-5f);
}

TEST (CorvantSynthesizer, OnlyTheNewestPendingSetIsSwappedInAndPrepareAloneSwapsNothing)
{
    ProductRig rig;
    rig.load();

    VantorInstrumentDocument second (&manager());
    // The extra sound makes the two documents tell apart: a set from the second has two sounds,
    // one from the first has one.
    second.insertChild (soundPart, -1, false);

    // Two builds with no block between them leave a single pending set. The newer one takes the
    // place of the older, which is never played.
    rig.synth->documentChanged (rig.document.get());
    rig.synth->documentChanged (&second);
    EXPECT_TRUE (rig.synth->hasPendingInstrument());

    // Same rate and block size as before, so there is nothing to prepare anew and the pending set
    // stays pending.
    rig.synth->prepare (rate, blockSize); // unchanged: not even a swap
    EXPECT_TRUE (rig.synth->hasPendingInstrument());

    rig.render (1);
    EXPECT_FALSE (rig.synth->hasPendingInstrument());
    EXPECT_EQ (rig.synth->getNumSounds(), 2);
    EXPECT_EQ (&rig.synth->getCurrentInstrument()->getDocument(), &second);
}

TEST (CorvantSynthesizer, BuildProgressCountsSoundsAndTheirSamplePaths)
{
    struct ProgressLog : EngineListener
    {
        void engineParameterChanged (std::int64_t, std::int32_t gid, float value) override
        {
            if (gid == id (instrumentPart, 0, CorvantInstrument::progressRow))
                values.push_back (value);
        }

        std::vector<float> values;
    } log;

    // The log is declared before the synthesizer that holds a pointer to it, so it is destroyed
    // after it.
    CorvantSynthesizer synth (&log, manager());
    VantorInstrumentDocument document (&manager());
    document.insertChild (soundPart, -1, false);
    auto* first = document.getChild (soundPart, 0);
    first->setStringValue (116, "/nonexistent/a.wav");
    first->setStringValue (139, "/nonexistent/b.wav");

    synth.documentChanged (&document);
    ASSERT_FALSE (log.values.empty());
    // The work is counted in sounds plus sample paths: two sounds and two paths make four steps,
    // so the first report is 1 / 4.
    EXPECT_FLOAT_EQ (log.values.front(), 0.25f);
    EXPECT_EQ (synth.getStringParameter (id (soundPart, 0, 2599)), juce::String()); // not swapped in yet

    float* none[2] = { nullptr, nullptr };
    // A call with zero samples and null output pointers is enough to swap the set in, as there is
    // nothing to write.
    synth.processWithMIDI (nullptr, none, 0, nullptr, nullptr);
    // Two files are missing, but the message names the first, without its folder and extension.
    EXPECT_EQ (synth.getStringParameter (id (soundPart, 0, 2599)), "Not found: a");
    // After the swap the last progress value is 0, which tells a display that no build is running.
    EXPECT_FLOAT_EQ (log.values.back(), 0.0f);
}

TEST (CorvantSynthesizer, TheAudioThreadNeverWaitsForABuild)
{
    ProductRig rig;
    rig.load();

    VantorInstrumentDocument next (&manager());
    SlowBuild slow;
    // The listener sits on the sound inside the next document, so its sleep holds up the build
    // from within and not before or after it.
    next.getChild (soundPart, 0)->addListener (&slow);

    std::thread builder ([&] { rig.synth->documentChanged (&next); });

    // Waits until the build is inside the callback. Rendering any earlier might find the lock free
    // and prove nothing.
    while (! slow.building)
        std::this_thread::yield();

    rig.render (1); // returns while the build still holds the set lock
    // The build sleeps for 400 ms. If finished is still false here, the block came back during
    // that time, and it kept playing the old set.
    EXPECT_FALSE (slow.finished);
    EXPECT_NE (&rig.synth->getCurrentInstrument()->getDocument(), &next);

    // After the join the new set is complete, so the very next block can take it.
    builder.join();
    rig.render (1);
    EXPECT_EQ (&rig.synth->getCurrentInstrument()->getDocument(), &next);
}

// Freeing memory can take unpredictably long, so a swap on the audio thread leaves the old set's
// references alone and performMessageThreadWork() drops them later. The reference count makes both
// moments visible.
TEST (CorvantSynthesizer, ReplacedSetIsDeletedOffTheAudioThread)
{
    ProductRig rig;
    rig.load();

    auto* old = rig.synth->getSound (0);
    old->incReferenceCount(); // the test's own reference keeps it readable
    // This count includes the test's own reference. An unchanged value after the swap means that
    // the old set still holds on to its sound.
    const auto referencesWhilePlaying = old->getReferenceCount();

    rig.synth->documentChanged (rig.document.get());
    rig.render (1); // swaps: the old sound is only put aside
    EXPECT_NE (rig.synth->getSound (0), old);
    EXPECT_EQ (old->getReferenceCount(), referencesWhilePlaying);

    rig.synth->performMessageThreadWork();
    // The one reference left is the test's own, and the call below gives it back.
    EXPECT_EQ (old->getReferenceCount(), 1);
    old->decReferenceCount();
}

TEST (CorvantSynthesizer, TheEffectBuilderLetsGoOfTheSoundsOfADestroyedSynthesizer)
{
    ProductRig rig;
    rig.load();

    auto* sound = static_cast<CorvantSound*> (rig.synth->getSound (0));
    sound->incReferenceCount(); // outlives the synthesizer, as a voice's reference may
    rig.synth.reset();

    // A build asked for now would read the synthesizer that went: the builder never serves it.
    auto& slots = sound->getEffectSlots();
    ASSERT_TRUE (slots.isLive());
    slots.setParameter (EffectSlots::typeRow, 5.0f);
    // Waits twenty polling periods, so the builder had ample chances to serve the request. That
    // the build is still pending afterwards shows that it has let go of these slots.
    std::this_thread::sleep_for (std::chrono::milliseconds (20 * EffectBuilder::pollMilliseconds));
    EXPECT_TRUE (slots.isBuildPending (0));
    sound->decReferenceCount();
}

// These settings change or stop voices that a running block may be using. They are therefore only
// noted when set, and the block that follows carries them out; both states are tested, before and
// after that block.
TEST (CorvantSynthesizer, PreferencesThatTouchVoicesWaitForTheNextBlock)
{
    ProductRig rig;
    rig.playSaw();
    rig.load();
    rig.noteOn (60);
    rig.render (1);

    rig.set (globalPart, 0, CorvantSynthesizer::globalMpeActiveRow, 1.0f);
    rig.set (globalPart, 0, CorvantSynthesizer::globalMultiCpuRow, 1.0f);
    rig.set (globalPart, 0, CorvantSynthesizer::globalPanicRow, 1.0f);
    // All three settings have been made, yet the modes still read as off and the note still
    // sounds.
    EXPECT_FALSE (rig.synth->isMPEActive());
    EXPECT_FALSE (rig.synth->isMultiCPU());
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 1u);

    rig.render (1);
    EXPECT_TRUE (rig.synth->isMPEActive());
    EXPECT_TRUE (rig.synth->isMultiCPU());
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 0u);
}

// The recorded pattern travels in two steps: the block that ends the recording runs on the audio
// thread and leaves the document untouched, and performMessageThreadWork() then writes the pattern
// string into it.
TEST (CorvantSynthesizer, RecordedSequenceReachesItsDocumentFromTheMessageThreadOnly)
{
    ProductRig rig;
    rig.setInstrument (CorvantInstrument::modSeqActiveRow, 1.0f);
    rig.load();
    const auto patternId = id (instrumentPart, 0, CorvantInstrument::modSeqPatternRow);
    const auto record = id (globalPart, 0, CorvantSynthesizer::globalModSeqRecordRow);

    rig.synth->setParameterFromHost (record, 1.0f);
    rig.render (1); // the next block applies the command
    rig.synth->getCurrentInstrument()->getAutomation().recordValue (1.0, CorvantInstrument::macro001Row, 0.6f, 0.2f);

    // Ending the recording on a thread of its own makes that thread play the audio thread,
    // distinct from the one that may write documents.
    std::thread audio ([&] {
        rig.synth->setParameterFromHost (record, 0.0f);
        rig.render (1);
    });
    // The join comes before the document is read, so the two threads do not touch it at the same
    // time.
    audio.join();
    EXPECT_TRUE (rig.document->getStringValue (patternId).isEmpty());

    rig.synth->performMessageThreadWork();
    EXPECT_EQ (rig.document->getStringValue (patternId),
               rig.synth->getCurrentInstrument()->getStringParameter (CorvantInstrument::modSeqPatternRow));
    // Equality alone would also hold for two empty strings, so the pattern must have content too.
    EXPECT_TRUE (rig.document->getStringValue (patternId).isNotEmpty());
}

TEST (CorvantSynthesizer, GlobalRowsFromTheMessageThreadReachTheInstrumentThroughTheAudioThread)
{
    ProductRig rig;
    rig.setInstrument (CorvantInstrument::modSeqActiveRow, 1.0f);
    rig.load();
    const auto record = id (globalPart, 0, CorvantSynthesizer::globalModSeqRecordRow);
    const auto clear = id (globalPart, 0, CorvantSynthesizer::globalModSeqClearRow);
    const auto panic = id (globalPart, 0, CorvantSynthesizer::globalPanicRow);

    // The preferences document's rows arrive on the message thread while the audio thread renders
    // and swaps sets; the instrument only ever hears of them from the audio thread.
    std::atomic<bool> rendering { true };
    std::thread audio ([&] {
        while (rendering)
        {
            // Each pass renders and then builds a set, which the next pass swaps in. The current
            // instrument is thus replaced again and again while the other thread sets rows.
            rig.render (1);
            rig.synth->documentChanged (rig.document.get());
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        rig.synth->setParameter (record, (float) (i % 2));
        rig.synth->setParameter (clear, 1.0f);
        rig.synth->setParameter (panic, 1.0f);
        // The value itself can be read back at once on the thread that set it, even though the
        // instrument hears of it later.
        EXPECT_FLOAT_EQ (rig.synth->getParameter (record), (float) (i % 2));
        // Reads an instrument row while sets are being swapped. The result has to be a usable
        // number at whatever moment the read falls.
        EXPECT_TRUE (std::isfinite (rig.synth->getParameterForHost (id (instrumentPart, 0, CorvantSynthesizer::instrumentVolumeRow))));
    }

    rendering = false;
    // The test thread renders by itself from here on, so the other thread must have ended: two
    // threads must not render at once.
    audio.join();
    // The last pass of the loop, i = 199, left the record row at 199 % 2 = 1. It is cleared
    // explicitly so that the checks start from a known state.
    rig.synth->setParameter (record, 0.0f);
    rig.render (1); // swaps in the last set and applies the command
    EXPECT_FALSE (rig.synth->isAutomatableParameter (0));

    rig.synth->setParameter (record, 1.0f);
    EXPECT_FALSE (rig.synth->isAutomatableParameter (0)) << "not applied before a block";
    rig.render (1);
    EXPECT_TRUE (rig.synth->isAutomatableParameter (0));
}

TEST (CorvantSynthesizer, OutputBusIsClampedToTheSetAndASoundWithoutBusIsSkipped)
{
    ProductRig rig;
    rig.playSaw();
    rig.setSound (CorvantSound::outputBusRow, 200.0f);
    rig.load();
    // The document asks for bus 200, but the set has four, so the sound goes to the last one,
    // index 3.
    EXPECT_EQ (rig.synth->getSound (0)->getOutputBus(), 3);

    VantorInstrumentDocument busless (&manager());
    // Removes from the highest index down, so the remaining indices stay valid while children
    // disappear.
    for (int b = 3; b >= 0; --b)
        busless.removeChild (busPart, b, false);

    ASSERT_EQ (busless.getNumChildrenOfType (busPart), 0);
    busless.getChild (soundPart, 0)->setRealValue (101, 1.0f);
    rig.synth->documentChanged (&busless);
    // Swaps the set without buses in first. Otherwise the note would start in the old one, which
    // has an output.
    rig.render (1);
    rig.noteOn (60);
    EXPECT_LT (rms (rig.capture (8)), 1.0e-9);
}

namespace
{
// Bus rows of a slot (32 rows from row 1: Active, Type, effect rows 00-29).
constexpr int busSlotActive = 1, busSlotType = 2, busSlotEffect = 3;
// These are values of the bus slot's type row.
constexpr int delayEffect = 5, naturalReverb = 6;

/** Bus 0's first slot plays an effect with its document defaults except for the rows given
    (effect row, normalised value). */
void putBusEffect (ProductRig& rig, int type, std::initializer_list<std::pair<int, float>> rows = {})
{
    rig.document->setRealValue (id (busPart, 0, busSlotActive), 1.0f);
    rig.document->setRealValue (id (busPart, 0, busSlotType), (float) type);

    // Active and type above are given as plain values, the effect rows as normalised ones. Effect
    // row 1 lands in bus row 3 + 1 = 4.
    for (const auto& [d, normalised] : rows)
        rig.document->setValue (id (busPart, 0, busSlotEffect + d), normalised);
}

/** A fully wet, unfiltered echo after 90 ms without feedback on bus 0 (the document's rows of a
    slot switched to a delay are not the delay's defaults). */
void putBusEcho (ProductRig& rig)
{
    putBusEffect (rig, delayEffect, { { 0, 1.0f },                             // mix
                                      { 1, 0.3f },                             // time: 0.3^2 s
                                      { 4, 0.5f }, { 5, 0.5f }, { 7, 0.0f },  // feedback, spread, depth
                                      { 8, 0.0f }, { 9, 1.0f }, { 10, 0.0f }, { 11, 1.0f } }); // cuts, damps
}

// The five rows follow one another, so the constant is at + 2 and the operation at + 3, as used
// below.
constexpr int modifier0 = 2108; // Source A, Source B, Constant, Operation, Result
constexpr int delayOperation = 23, clockedDelayOperation = 24;

/** Modifier 1 delays LFO 1 by a quarter second and drives filter 1's cutoff. */
void putDelayedCutoff (ProductRig& rig)
{
    rig.setSound (modifier0, (float) CorvantVoice::firstLFOSource);
    rig.setSound (modifier0 + 2, 0.5f);
    rig.setSound (modifier0 + 3, (float) delayOperation);
    // An assignment takes four rows: its source comes first, the row it moves is at + 2 and the
    // amount at + 3. Row 196 is filter 1's cutoff.
    rig.setSound (CorvantSound::firstAssignmentRow, (float) CorvantVoice::firstModifierSource);
    rig.setSound (CorvantSound::firstAssignmentRow + 2, 196.0f);
    rig.setSound (CorvantSound::firstAssignmentRow + 3, 0.5f);
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float m = 0.0f;

    for (std::size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        m = std::max (m, std::abs (a[i] - b[i]));

    // Vectors of different length count as hugely different, so a render that is too short cannot
    // pass for equal.
    return a.size() == b.size() ? m : 1.0e9f;
}

// Measures the samples from 'from' up to but not including 'to'. Both must lie within the vector,
// with 'from' not after 'to'.
double rmsOf (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    return rms (std::vector<float> (x.begin() + (std::ptrdiff_t) from, x.begin() + (std::ptrdiff_t) to));
}
} // namespace

// Renders the same note under different bus setups and predicts each result from two reference
// renders, one fully dry and one fully sent through the echo. An output at mix m must equal (1 -
// m) * dry + m * wet, sample by sample.
TEST (CorvantSynthesizer, BusEffectMixSendsItsShareOfTheSoundThroughTheBusEffects)
{
    enum Target { echo, noEffects, noBuses };

    const auto renderOf = [] (Target bus, float busEffectMix) {
        // Each render starts from the same seed. Without this the notes would start at other
        // random phases and could not be compared by sample.
        DspRandom::forThisThread() = DspRandom (7);
        ProductRig rig;
        rig.playSaw();
        rig.setSound (CorvantSound::busEffectMixRow, busEffectMix);

        if (bus == echo)
            putBusEcho (rig);

        if (bus == noBuses)
            for (int b = 3; b >= 0; --b)
                rig.document->removeChild (busPart, b, false);

        rig.load();
        rig.noteOn (57, 0.8f);
        return rig.capture (40);
    };

    const auto dry = renderOf (noEffects, 0.0f);
    const auto wet = renderOf (echo, 1.0f);
    // The echo comes after 0.09 s, and eight samples are held back as a margin. At 48000 Hz that
    // would be 4320 - 8 = 4312 samples of silence.
    const auto delayStart = (std::size_t) (0.09f * rate) - 8;

    // Everything sent: nothing is heard before the first echo, the echo is the note.
    ASSERT_GT (rms (dry), 0.01);
    EXPECT_LT (rmsOf (wet, 0, delayStart), 1.0e-6);
    EXPECT_GT (rms (wet), 0.3 * rms (dry));
    // The two references have to differ clearly, otherwise the blends below would match with any
    // mix.
    EXPECT_GT (largestDifference (dry, wet), 0.05f);

    // Exactly the old output at mix 0, a blend of dry and echo between.
    EXPECT_EQ (renderOf (echo, 0.0f), dry);

    // Each row gives the shares of the two references expected in the output. Mixes outside 0 to 1
    // are clamped, so -3 acts like 0 and 7 like 1, and a NaN counts as 0.
    const struct { Target bus; float mix, dryShare, echoShare; } cases[] = {
        { echo, 0.25f, 0.75f, 0.25f },
        { echo, 0.5f, 0.5f, 0.5f },
        { echo, -3.0f, 1.0f, 0.0f },   // clamped
        { echo, 7.0f, 0.0f, 1.0f },
        { echo, NAN, 1.0f, 0.0f },
        { noEffects, 0.5f, 1.0f, 0.0f }, // the send pair passes through an empty bus
        { noBuses, 0.5f, 0.0f, 0.0f },   // nowhere to go: silent
    };

    for (const auto& c : cases)
    {
        const auto out = renderOf (c.bus, c.mix);
        std::vector<float> blend (dry.size());

        // For a mix of 0.25 this is 0.75 * dry + 0.25 * wet. The limit below leaves room for float
        // rounding, as the engine adds the parts up in another order.
        for (std::size_t i = 0; i < blend.size(); ++i)
            blend[i] = c.dryShare * dry[i] + c.echoShare * wet[i];

        EXPECT_LT (largestDifference (out, blend), 2.0e-5f) << "bus " << (int) c.bus << ", mix " << c.mix;
    }
}

// The sound goes entirely to the bus, then its voices are cut. What is heard afterwards can come
// only from the bus effect, and the same run without the reverb shows how much remains without it.
TEST (CorvantSynthesizer, ABusReverbRingsOnAfterTheNoteIsCut)
{
    const auto tailOf = [] (bool reverb) {
        DspRandom::forThisThread() = DspRandom (7);
        ProductRig rig;
        rig.playSaw();
        rig.setSound (CorvantSound::busEffectMixRow, 1.0f);

        if (reverb)
            putBusEffect (rig, naturalReverb, { { 0, 1.0f } });

        rig.load();
        rig.noteOn (57, 0.8f);
        rig.render (40);
        rig.synth->allSoundOff (-1);
        // Two blocks let the cut take effect, so the measured part holds none of the voices
        // themselves.
        rig.render (2);
        EXPECT_EQ (rig.synth->getNumActiveVoices(), 0u);
        return rms (rig.capture (20));
    };

    const double ringing = tailOf (true), silent = tailOf (false);
    EXPECT_GT (ringing, 1.0e-3);
    // Compared with the ringing and not with zero: the plain bus may leave a small remainder, but
    // less than a twentieth of the tail.
    EXPECT_LT (silent, 0.05 * ringing);
}

// One document is written to XML once, and each render reads that same text into a new rig. Equal
// output therefore covers the saving and loading as well as the rendering on one or several
// threads.
TEST (CorvantSynthesizer, SavedAndReloadedInstrumentRendersIdenticallyOnOneThreadOrMany)
{
    const auto renderOf = [] (const juce::String& xml, bool multiCpu) {
        // Random start phases and chorus drift draw from this thread's generator: same seed.
        DspRandom::forThisThread() = DspRandom (7);
        ProductRig rig;
        // The size is the number of UTF-8 bytes and not of characters, since the raw UTF-8 text is
        // what gets read.
        rig.document->readFromMemory (xml.toRawUTF8(), (int) xml.getNumBytesAsUTF8());
        rig.load();
        rig.set (globalPart, 0, CorvantSynthesizer::globalMultiCpuRow, multiCpu ? 1.0f : 0.0f);

        for (int n = 0; n < 6; ++n)
            rig.noteOn (48 + 3 * n, 0.8f);

        auto out = rig.capture (40);
        const auto& sound = *rig.synth->getCorvantSound (0);
        // Makes sure that the delaying modifier really has its history. Without it the renders
        // could agree without having exercised the delay.
        EXPECT_TRUE (static_cast<CorvantVoice*> (sound.getVoice (0))->getModifierSlot (0).hasHistory());
        return out;
    };

    ProductRig source;
    source.playSaw();
    // Three voices per note and six notes give the threads 18 voices to share.
    source.setSound (73, 3.0f);          // unison: several voices per note
    source.setSound (194, 1.0f);         // filter 1 on
    // Effect slots are 32 rows apart, so this is the active row of the slot after the one that
    // starts at 1180.
    source.setSound (1180 + 32, 1.0f);   // chorus slot on
    putBusEcho (source);                 // half of the sound through a bus delay
    source.setSound (CorvantSound::busEffectMixRow, 0.5f);
    putDelayedCutoff (source);
    juce::MemoryOutputStream out;
    source.document->writeToStream (out);
    const auto xml = out.toString();

    const auto single = renderOf (xml, false);
    const auto again = renderOf (xml, false);
    const auto threaded = renderOf (xml, true);
    EXPECT_GT (rms (single), 0.01);
    // The repeated run comes first: only if a render repeats exactly does a comparison with the
    // threaded one say anything about threads.
    EXPECT_EQ (single, again);
    EXPECT_EQ (single, threaded);
}

// Voices of one sound rendered side by side (their state-variable filters in SIMD lanes) give
// every voice the samples it renders alone, on one thread or many: 12 and 24 dB forms of every
// tap in either filter slot, the ladder and a comb beside them, the drive between, the cutoff
// following the signal in some voices only (key into FM amount: note 60 has none), and trigger
// delays that start each voice inside a step (velocity into the delay time) so steps cross the
// block ends at different places.
TEST (CorvantSynthesizer, VoicesSideBySideRenderWhatEachVoiceRendersAlone)
{
    struct Case
    {
        float filter1, filter2, drive;
    };

    const Case cases[] = {
        { 6.0f, -1.0f, 0.0f },  // LP 24 alone
        { 2.0f, 9.0f, 1.0f },   // LP 12, drive, notch 24
        { 3.0f, 13.0f, 0.0f },  // BP 12, ladder
        { 8.0f, 4.0f, 1.0f },   // HP 24, drive, HP 12
        { 7.0f, 10.0f, 0.0f },  // BP 24, comb
        { 5.0f, 2.0f, 0.0f },   // notch 12, LP 12
    };

    const auto renderOf = [] (const Case& c, int together, bool multiCpu) {
        DspRandom::forThisThread() = DspRandom (7);
        ProductRig rig;
        rig.playSaw();
        rig.setSound (124, 1.0f);
        rig.setSound (125, 3.0f); // a pulse as the second oscillator
        rig.setSound (194, 1.0f);
        rig.setSound (195, c.filter1);
        rig.setSound (197, 0.6f);
        // A second filter of -1 in the table means none. The slot is then switched off, and the
        // type is raised to 0 so that no negative type gets into the document.
        rig.setSound (213, c.filter2 >= 0.0f ? 1.0f : 0.0f);
        rig.setSound (214, std::max (c.filter2, 0.0f));
        rig.setSound (203, c.drive);
        rig.setSound (205, 0.5f);

        // Each entry fills the four rows of one assignment; the third number is the row it moves,
        // the fourth the amount. Entry 2, field 3, for example, goes to firstAssignmentRow + 4 * 2
        // + 3 = + 11.
        const float assignments[][4] = { { 2, 1, 198, 2.0f }, { 2, 1, 217, 1.5f }, { 3, 1, 12, 0.004f }, { 14, 1, 196, 0.2f } };

        for (int a = 0; a < 4; ++a)
            for (int field = 0; field < 4; ++field)
                rig.setSound (CorvantSound::firstAssignmentRow + 4 * a + field, assignments[a][field]);

        rig.load();
        rig.set (globalPart, 0, CorvantSynthesizer::globalMultiCpuRow, multiCpu ? 1.0f : 0.0f);
        // The largest number of voices rendered together. With 1 each voice runs by itself, which
        // gives the reference.
        rig.synth->setVoicesSideBySide (together);

        // Thirteen notes do not divide evenly by 8 or by 3: full groups leave 5 or 1 over, so
        // partly filled groups are rendered too. The notes run from 48 to 72 and the velocities
        // from 0.3 to 0.9, which gives each voice its own cutoff and start.
        for (int n = 0; n < 13; ++n)
            rig.noteOn (48 + 2 * n, 0.3f + 0.05f * (float) n);

        auto out = rig.capture (12);

        // Lets go of every other note, so held and releasing voices are rendered next to each
        // other in the tail.
        for (int n = 0; n < 13; n += 2)
            rig.noteOff (48 + 2 * n);

        const auto tail = rig.capture (6);
        out.insert (out.end(), tail.begin(), tail.end());
        return out;
    };

    for (const auto& c : cases)
    {
        const auto alone = renderOf (c, 1, false);
        EXPECT_GT (rms (alone), 0.01);
        // The comparison is exact, without a tolerance: a single differing bit in a sample value
        // would show that a voice depends on its neighbours.
        EXPECT_EQ (renderOf (c, 8, false), alone) << "filters " << c.filter1 << ", " << c.filter2;
        EXPECT_EQ (renderOf (c, 3, false), alone) << "filters " << c.filter1 << ", " << c.filter2;
        EXPECT_EQ (renderOf (c, 8, true), alone) << "filters " << c.filter1 << ", " << c.filter2;
    }
}

TEST (CorvantSynthesizer, AudioThreadAllocatesNothingWhilePlaying)
{
    ProductRig rig;
    rig.playSaw();
    rig.setSound (1180, 1.0f); // distortion slot on
    rig.setSound (2372, 1.0f); // arpeggiator on
    rig.setInstrument (2372, 1.0f);
    rig.setSound (CorvantSound::voiceAssignRow, 0.0f);
    rig.setSound (194, 1.0f); // filter 1 on (its state-variable filters run in lanes)
    rig.setSound (213, 1.0f); // filter 2: LP 24 in lanes
    rig.setSound (214, 6.0f);
    rig.load();
    rig.set (instrumentPart, 0, voiceCountRow, 16.0f);
    rig.render (2);

    VantorInstrumentDocument next (&manager());
    rig.synth->documentChanged (&next);

    // This thread renders everything (multi-CPU is off); the effect builder thread may allocate,
    // and it makes the delay histories that the modifiers ask for.
    vantor_test::AllocationCounter counter;
    const auto& pool = rig.synth->getDelayHistoryPool();
    const auto& combLines = rig.synth->getCombLinePool();
    bool delaysHadHistories = false;

    for (int burst = 0; burst < 6; ++burst)
    {
        // 24 notes meet a limit of 16 to 21 voices, so voices have to be taken from older notes in
        // each burst.
        for (int n = 0; n < 24; ++n) // past the limit: stealing
            rig.noteOn (36 + n + burst);

        rig.render (3);
        rig.set (soundPart, 0, 196, 0.3f + 0.1f * (float) burst); // cutoff
        rig.set (soundPart, 0, 102, (float) (burst % 4) + 1.0f);  // oscillator type
        rig.set (soundPart, 0, 1181, (float) (burst + 1));        // effect type: built off the audio thread
        // Over the six bursts the operation runs 23, 24, 0, 23 + 1 = 24, 23, 0, so delays come,
        // change their kind and go again.
        rig.set (soundPart, 0, modifier0 + 3, (float) (burst % 3 == 2 ? 0 : delayOperation + burst % 2)); // delays
        // Odd bursts choose the comb and even ones a state-variable filter, so comb lines are
        // borrowed and given back in turn.
        rig.set (soundPart, 0, 195, burst % 2 == 1 ? 10.0f : 2.0f);   // filter 1 type: comb lines made off the audio thread
        rig.set (instrumentPart, 0, voiceCountRow, 16.0f + (float) burst);
        rig.set (instrumentPart, 0, CorvantInstrument::macro001Row, 0.5f);
        rig.synth->pitchBend (0, 0, 9000);
        rig.synth->controlChange (0, 0, 1, 64);
        rig.render (3);

        // Give the builder thread time to fill the pool, then play notes that borrow from it.
        const bool comb = burst % 2 == 1;
        // Waits up to 200 * 5 ms = 1 s, until there is something to borrow for each of the eight
        // notes that follow. Comb lines are awaited just in the bursts that use them.
        for (int wait = 0; wait < 200 && (pool.getNumFree() < 8 || (comb && combLines.getNumFree() < 8)); ++wait)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        for (int n = 0; n < 8; ++n)
            rig.noteOn (72 + n);

        rig.render (3);

        const auto& sound = *rig.synth->getCorvantSound (0);
        // Some bursts have no delay at all, so the flag gathers over the whole loop and is tested
        // once at the end.
        if (sound.getNumVoices() > 0 && static_cast<CorvantVoice*> (sound.getVoice (0))->getModifierSlot (0).hasHistory())
            delaysHadHistories = true;
        // A voice holds a comb line exactly while the filter type asks for one. The even bursts
        // show that the line does not stay behind.
        if (sound.getNumVoices() > 0)
            EXPECT_EQ (static_cast<CorvantVoice*> (sound.getVoice (0))->hasCombLine (0), comb) << "burst " << burst;

        for (int n = 0; n < 24; ++n)
            rig.noteOff (36 + n + burst);

        for (int n = 0; n < 8; ++n)
            rig.noteOff (72 + n);

        rig.render (3);
    }

    rig.render (1); // swaps the instrument built above
    EXPECT_EQ (&rig.synth->getCurrentInstrument()->getDocument(), &next);
    EXPECT_EQ (counter.count(), 0);
    EXPECT_TRUE (delaysHadHistories);
}

TEST (CorvantSynthesizer, DisplayPlayerFollowsTheInstrumentsSequence)
{
    ProductRig rig;
    // Starts as true so that the false expected below must have been written by the call.
    bool busy = true;
    EXPECT_EQ (rig.synth->createAutomationPlayer (busy), nullptr); // no instrument yet
    // Null with busy false means that there is nothing to play, in contrast to null with busy
    // true, which means that the sequence could not be read just now.
    EXPECT_FALSE (busy);

    rig.setInstrument (CorvantInstrument::modSeqActiveRow, 1.0f);
    rig.setInstrument (CorvantInstrument::modSeqLengthRow, 6.0f);
    rig.load();
    auto& automation = rig.synth->getCurrentInstrument()->getAutomation();
    automation.recordValue (1.0, CorvantInstrument::macro001Row, 0.6f, 0.2f);
    automation.recordValue (2.0, CorvantInstrument::macro002Row, 0.9f, 0.1f);

    // The caller owns the returned player, hence the unique_ptr.
    std::unique_ptr<AutomationPlayer> player (rig.synth->createAutomationPlayer (busy));
    ASSERT_NE (player, nullptr);
    EXPECT_DOUBLE_EQ (player->getLoopLength(), 6.0);
    // One cursor for each of the two macros recorded above.
    EXPECT_EQ (player->getNumCursors(), 2);
    EXPECT_TRUE (player->isActive());

    std::map<int, float> values;
    // Position 1.5 lies after the value recorded at 1.0, which holds on until then.
    ASSERT_TRUE (player->getValuesAt (1.5, values));
    EXPECT_FLOAT_EQ (values[CorvantInstrument::macro001Row], 0.6f);

    // The player reads a copy: later recording does not reach it.
    automation.recordValue (1.0, CorvantInstrument::macro001Row, 0.1f, 0.6f);
    // Emptied first, so that the old 0.6 cannot pass for a new result.
    values.clear();
    ASSERT_TRUE (player->getValuesAt (1.5, values));
    EXPECT_FLOAT_EQ (values[CorvantInstrument::macro001Row], 0.6f);
}

TEST (CorvantSynthesizer, DisplayPlayerNeverWaitsForTheSequenceLock)
{
    ProductRig rig;
    rig.setInstrument (CorvantInstrument::modSeqActiveRow, 1.0f);
    rig.load();
    auto& automation = rig.synth->getCurrentInstrument()->getAutomation();
    automation.recordValue (1.0, CorvantInstrument::macro001Row, 0.6f, 0.2f);

    // Another thread (the audio thread playing the sequence) holds the lock. It lets go after a
    // while at the latest, so a call that waited would fail here rather than hang.
    juce::WaitableEvent locked, release;
    std::thread holder ([&]
    {
        const juce::ScopedLock sl (automation.getLock());
        // Signalled with the lock already held, so the call below is certain to find it taken.
        locked.signal();
        release.wait (5000);
    });
    locked.wait();

    bool busy = false;
    std::unique_ptr<AutomationPlayer> refused (rig.synth->createAutomationPlayer (busy));
    // The holder is released and joined before the results are tested, so the second call further
    // down meets a free lock.
    release.signal();
    holder.join();

    EXPECT_EQ (refused, nullptr);
    EXPECT_TRUE (busy);

    // The refusal leaves nothing behind: the same call succeeds as soon as the lock is free.
    std::unique_ptr<AutomationPlayer> player (rig.synth->createAutomationPlayer (busy));
    EXPECT_NE (player, nullptr);
    EXPECT_FALSE (busy);
}

TEST (CorvantSynthesizer, SoundsOfOneVoiceAssignGroupShareOneVoice)
{
    ProductRig rig;
    rig.document->insertChild (soundPart, -1, false);

    for (int s = 0; s < 2; ++s)
    {
        rig.playSaw (s);
        rig.setSound (CorvantSound::voiceAssignRow, 2.0f, s); // XOR 1
        // Splits the keyboard between the sounds: keys 0 to 59 play the first, 60 to 127 the
        // second. A note thus reaches one sound, and sharing a voice can come only from the common
        // group.
        rig.setSound (CorvantSound::keyHighRow, s == 0 ? 59.0f : 127.0f, s);
        rig.setSound (CorvantSound::keyLowRow, s == 0 ? 0.0f : 60.0f, s);
    }

    rig.load();
    rig.noteOn (48);
    rig.render (1);
    auto* shared = rig.synth->getActiveVoice (0);
    EXPECT_EQ (shared->getSound(), rig.synth->getSound (0));

    rig.noteOn (72);
    rig.render (1);
    EXPECT_EQ (rig.synth->getNumActiveVoices(), 1u);
    // It is the same voice object, now playing the other sound. Code that keeps a voice pointer
    // must therefore not assume that its sound stays the same.
    EXPECT_EQ (rig.synth->getActiveVoice (0), shared);
    EXPECT_EQ (shared->getSound(), rig.synth->getSound (1));
}

TEST (CorvantSynthesizer, SampleOscillatorPlaysTheFileItsPathNames)
{
    const auto folder = vantor_test::makeTempFolder ("product-samples");
    const auto file = folder.getChildFile ("Tone.wav");
    ASSERT_TRUE (sample_test::writeWav (file, 1, 48000, 48000.0));

    ProductRig rig;
    rig.setSound (101, 1.0f);
    rig.setSound (102, 0.0f); // Sample
    rig.sound().setStringValue (116, file.getFullPathName());
    rig.load();

    auto& sound = *rig.synth->getCorvantSound (0);
    EXPECT_TRUE (sound.usesSamples (0));
    EXPECT_NE (sound.findSample (0, 60, 100, 0), nullptr);
    // Loading writes the file's name without its extension back into the document, and leaves the
    // error row empty when the file was found.
    EXPECT_EQ (rig.sound().getStringValue (CorvantSound::sampleNameRow), "Tone");
    EXPECT_EQ (rig.sound().getStringValue (CorvantSound::sampleErrorRow), juce::String());

    rig.noteOn (60);
    EXPECT_GT (rms (rig.capture (20)), 1.0e-3);
}

TEST (CorvantSynthesizer, ArpeggiatorStepsThroughHeldNotesOnItsClockToTheSample)
{
    ProductRig rig;
    rig.playSaw();
    rig.setSound (CorvantSound::arpActiveRow, 1.0f);
    // The arpeggiator has a switch in the sound and one in the instrument, and both are turned on
    // here.
    rig.setInstrument (CorvantSynthesizer::instrumentArpActiveRow, 1.0f);
    rig.setInstrument (CorvantInstrument::tempoRow, 120.0f);
    rig.load();

    auto& sound = *rig.synth->getCorvantSound (0);
    // A step of the default pattern lasts a quarter of the clock, in beats.
    const double stepSamples = 0.25 * sound.getArpeggiator().getClock() * 60.0 / 120.0 * rate;
    // Steps must be long compared with the tolerance of one sample used below, or the timing would
    // prove little.
    ASSERT_GT (stepSamples, 100.0);

    for (int note : { 60, 64, 67 })
        rig.noteOn (note);

    // One sample a call, so that every start is seen where it happens.
    std::vector<std::pair<int, int>> starts; // (sample, note)
    Voice* last = nullptr;
    float l = 0.0f, r = 0.0f;
    // Each output has room for one sample, so the calls below must not ask for more than one.
    float* outputs[2] = { &l, &r };

    // Three and a half steps contain the starts at 0, 1, 2 and 3 steps, which are the four that
    // are compared.
    for (int sample = 0; sample < (int) (3.5 * stepSamples); ++sample)
    {
        rig.synth->processWithMIDI (nullptr, outputs, 1, nullptr, nullptr);

        // A start is recognised by the sound's last voice becoming another object. The null test
        // skips moments at which the sound has no voice.
        if (sound.getLastVoice() != last && sound.getLastVoice() != nullptr)
        {
            last = sound.getLastVoice();
            starts.emplace_back (sample, last->getNote());
        }
    }

    ASSERT_GE (starts.size(), 4u);
    // After the three held notes the pattern begins again at the lowest.
    const int expectedNotes[] = { 60, 64, 67, 60 };

    for (std::size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (starts[k].second, expectedNotes[k]) << k;
        // Measured from the first start, so a delay before it does not matter. A step need not be
        // a whole number of samples, hence the tolerance of one.
        EXPECT_NEAR (starts[k].first - starts[0].first, (double) k * stepSamples, 1.0) << k;
    }
}

TEST (CorvantSynthesizer, HostGesturesOnTheFirstMacroRecordTheSequence)
{
    ProductRig rig;
    rig.setInstrument (CorvantInstrument::modSeqActiveRow, 1.0f);
    rig.load();
    EXPECT_FALSE (rig.synth->isAutomatableParameter (0)); // not while the sequencer does not record

    rig.synth->setParameterFromHost (id (globalPart, 0, CorvantSynthesizer::globalModSeqRecordRow), 1.0f);
    rig.render (1); // the next block applies the command
    EXPECT_TRUE (rig.synth->isAutomatableParameter (0));
    EXPECT_TRUE (rig.synth->isAutomatableParameter (id (instrumentPart, 0, CorvantInstrument::macro002Row)));
    EXPECT_FALSE (rig.synth->isAutomatableParameter (2)); // Macro 003 never records
    // The value has to arrive between the begin and the end of the gesture, as a host sends it
    // while a control is held.
    rig.synth->beginParameterGesture (0); // automation slot 0: Macro 001
    // Places the sequence at a known position before the value comes in.
    rig.synth->getCurrentInstrument()->getPlayer().setPosition (1.0);
    rig.synth->setParameterFromHost (0, 0.7f);
    rig.synth->endParameterGesture (0);

    auto* lane = rig.synth->getCurrentInstrument()->getAutomation().getLane (CorvantInstrument::macro001Row);
    ASSERT_NE (lane, nullptr);
    EXPECT_FALSE (lane->getPoints().empty());
    // Recording does not keep the value from the sound: it is heard at once, and it is reported
    // under the macro's instrument row, not under the host's slot number.
    EXPECT_FLOAT_EQ (rig.synth->getSound (0)->getParameterNormalised (CorvantInstrument::macro001Row), 0.7f);
    EXPECT_FLOAT_EQ (rig.reports.last (id (instrumentPart, 0, CorvantInstrument::macro001Row)), 0.7f);

    rig.synth->clearParameterAutomation (0);
    // Clearing removes the whole lane and not just its points, so the lookup gives null.
    EXPECT_EQ (rig.synth->getCurrentInstrument()->getAutomation().getLane (CorvantInstrument::macro001Row), nullptr);
}

TEST (CorvantSynthesizer, EveryInstanceRendersTheSameNoteAlike)
{
    // Super-wave copies start at random phases: each instance built later in the process, on
    // whichever thread, must start them alike.
    std::vector<std::vector<float>> renders;

    for (int instance = 0; instance < 3; ++instance)
    {
        // The generator is deliberately not reseeded here, unlike in the other comparisons: the
        // renders must agree although earlier instances have already been built and played.
        ProductRig rig;
        rig.setSound (102, 8.0f);
        rig.load();
        rig.noteOn (60, 0.8f);
        renders.push_back (rig.capture (8));
    }

    // Three silent renders would also be equal, so the first must contain a real signal.
    EXPECT_GT (*std::max_element (renders[0].begin(), renders[0].end()), 0.01f);
    EXPECT_EQ (renders[1], renders[0]);
    EXPECT_EQ (renders[2], renders[0]);
}
