/*
 * Drives a CorvantInstrument directly, without rendering audio, and checks its held-note stack,
 * its controller rows, and the recording and playback of its modulation sequence. Each test builds
 * a rig whose instrument shares a document and a synthesizer with it. Input goes in as notes,
 * controllers or parameter calls. Results are read back from the instrument's own getters or from
 * the reports that reach the synthesizer's listener. Sequence tests move the player by hand, so
 * positions in beats are exact.
 */
#include "ProductTestKit.h"

#include "engine/AutomatedParameter.h"

#include <gtest/gtest.h>

using namespace product_test;

namespace
{
constexpr int macro1 = CorvantInstrument::macro001Row, macro2 = CorvantInstrument::macro002Row;
constexpr int lengthRow = CorvantInstrument::modSeqLengthRow, loopRow = CorvantInstrument::modSeqLoopRow;

// An instrument of a default document, reporting to a synthesizer with a recording listener.
struct InstrumentRig
{
    InstrumentRig() { rebuild(); }

    // Builds the instrument again from the current state of the document, so values stored there
    // beforehand reach it through its constructor. The old instrument is destroyed here:
    // references taken from it earlier must not be used afterwards.
    void rebuild() { instrument = std::make_unique<CorvantInstrument> (*rig.document, rig.synth.get()); }

    float reported (int row) const { return rig.reports.last (id (instrumentPart, 0, row)); }

    // The lane index is the row number of the recorded parameter, such as macro1. A missing lane
    // and a lane without points both give an empty list.
    std::vector<double> laneTimes (int index)
    {
        std::vector<double> times;

        if (auto* lane = instrument->getAutomation().getLane (index))
            for (const auto& point : lane->getPoints())
                times.push_back (point.time);

        return times;
    }

    void startRecording()
    {
        instrument->setParameter (CorvantInstrument::modSeqActiveRow, 1.0f);
        instrument->setRecording (true);
    }

    // Declared before the instrument so that it is constructed first and destroyed last, because
    // the instrument is built on the rig's document and synthesizer.
    ProductRig rig;
    std::unique_ptr<CorvantInstrument> instrument;
};
} // namespace

TEST (CorvantInstrument, NoteStackKeepsTheNewest256AndDropsEveryEntryOfAReleasedNote)
{
    InstrumentRig r;
    auto& instrument = *r.instrument;

    // Notes 0 to 127 are pressed twice, then i = 256 gives 256 % 128 = 0 once more. Pressing a
    // held note adds another entry, which is how 128 pitches can overfill 256 places.
    for (int i = 0; i < 257; ++i)
        instrument.noteOn (0, 0, i % 128, 0.0f, 0.5f, 0, 0);

    EXPECT_EQ (instrument.getNoteCount(), 256);
    EXPECT_EQ (instrument.getHeldNote (0).note, 1);   // the first note pressed went
    EXPECT_EQ (instrument.getHeldNote (255).note, 0); // the 257th note (0 again) is the newest

    InstrumentRig fresh;
    fresh.instrument->noteOn (0, 0, 60, 0.0f, 0.5f, 0, 0);
    fresh.instrument->noteOn (0, 0, 64, 0.0f, 0.5f, 0, 0);
    fresh.instrument->noteOn (0, 0, 60, 0.0f, 0.5f, 0, 0);
    // One release removes both entries of note 60, taking the count from 3 to 1. Reading beyond
    // the count then gives note -1.
    fresh.instrument->noteOff (0, 0, 60, 0.5f, 0);
    ASSERT_EQ (fresh.instrument->getNoteCount(), 1);
    EXPECT_EQ (fresh.instrument->getHeldNote (0).note, 64);
    EXPECT_EQ (fresh.instrument->getHeldNote (1).note, -1);

    fresh.instrument->noteOff (0, 0, 99, 0.5f, 0); // not held: nothing changes
    EXPECT_EQ (fresh.instrument->getNoteCount(), 1);
}

TEST (CorvantInstrument, BendPressureAndControllersSetTheirRowsAndReportThem)
{
    struct Case { int bend; float expected; };
    // The expected value is (bend - 1) / 16382, so 8192 gives 8191 / 16382 = 0.5 and 0 falls just
    // below zero.
    const Case bends[] = { { 1, 0.0f }, { 8192, 8191.0f / 16382.0f }, { 16383, 1.0f }, { 0, -1.0f / 16382.0f } };

    for (const auto& c : bends)
    {
        InstrumentRig r;
        r.instrument->pitchBend (0, 0, c.bend);
        EXPECT_FLOAT_EQ (r.reported (CorvantInstrument::pitchBendRow), c.expected) << c.bend;
        // The report carries the slightly negative value of bend 0, while the stored parameter is
        // held at 0.
        EXPECT_FLOAT_EQ (r.instrument->getParameterNormalised (CorvantInstrument::pitchBendRow), std::max (0.0f, c.expected));
    }

    InstrumentRig r;
    r.instrument->controlChange (0, 0, 7, 127);
    EXPECT_FLOAT_EQ (r.instrument->getParameterNormalised (2534), 1.0f);
    EXPECT_FLOAT_EQ (r.reported (2534), 1.0f);

    r.instrument->controlChange (0, 0, 17, 127);
    EXPECT_FLOAT_EQ (r.reported (macro2), 1.0f);

    r.instrument->controlChange (0, 0, 1, 127);
    r.instrument->controlChange (0, 0, 121, 0); // reset all controllers
    EXPECT_FLOAT_EQ (r.instrument->getParameterNormalised (CorvantInstrument::modWheelRow), 0.0f);
    EXPECT_FLOAT_EQ (r.instrument->getParameterNormalised (2536), 1.0f); // expression back to 127

    r.instrument->channelPressure (0, 0, 127);
    EXPECT_FLOAT_EQ (r.reported (CorvantInstrument::pressureRow), 1.0f);

    // Reports are counted because a repeated report of an unchanged value would not show in the
    // last value.
    const auto before = r.rig.reports.count (id (instrumentPart, 0, 2531));
    r.instrument->controlChange (0, 0, 3, 100); // not one of the instrument's controllers
    EXPECT_EQ (r.rig.reports.count (id (instrumentPart, 0, 2531)), before);
}

TEST (CorvantInstrument, SequenceTriggerDecidesWhichNotesRestartTheSequence)
{
    struct Case { int trigger; bool firstRestarts; bool secondRestarts; };
    // Note 60 is still held when 62 arrives, so trigger 1 restarts on the first note alone and
    // trigger 2 on both.
    const Case cases[] = { { 0, false, false }, { 1, true, false }, { 2, true, true }, { 3, false, false } };

    for (const auto& c : cases)
    {
        InstrumentRig r;
        auto& player = r.instrument->getPlayer();
        r.instrument->setParameter (CorvantInstrument::modSeqTriggerRow, (float) c.trigger);

        // Moved away from the start so that a restart shows as position 0.
        player.setPosition (2.0);
        r.instrument->noteOn (0, 0, 60, 0.0f, 0.5f, 0, 0);
        EXPECT_EQ (player.getPosition() == 0.0, c.firstRestarts) << c.trigger;

        player.setPosition (2.0);
        r.instrument->noteOn (0, 0, 62, 0.0f, 0.5f, 0, 0);
        EXPECT_EQ (player.getPosition() == 0.0, c.secondRestarts) << c.trigger;
    }
}

TEST (CorvantInstrument, LengthChangeRescalesTheSequenceExceptWhileRecording)
{
    InstrumentRig r;
    r.instrument->setParameter (lengthRow, 4.0f);
    r.instrument->getAutomation().recordValue (2.0, macro1, 0.8f, 0.3f);

    // Doubling the length from 4 to 8 moves the point at beat 2 to 2 * 8 / 4 = 4; the one at 0
    // stays.
    r.instrument->setParameter (lengthRow, 8.0f);
    EXPECT_EQ (r.laneTimes (macro1), (std::vector<double> { 0.0, 4.0 }));
    EXPECT_DOUBLE_EQ (r.instrument->getPlayer().getLoopLength(), 8.0);

    r.instrument->setRecording (true);
    // During recording the row takes the new value 16, but the points and the loop length of 8
    // stay as they were.
    r.instrument->setParameter (lengthRow, 16.0f);
    EXPECT_EQ (r.laneTimes (macro1), (std::vector<double> { 0.0, 4.0 }));
    EXPECT_DOUBLE_EQ (r.instrument->getPlayer().getLoopLength(), 8.0);
    EXPECT_FLOAT_EQ (r.instrument->getParameter (lengthRow), 16.0f);
}

TEST (CorvantInstrument, OnlyTheFirstTwoMacrosRecordAndOnlyWhileRecording)
{
    InstrumentRig r;
    EXPECT_FALSE (r.instrument->isAutomatableParameter (macro1));

    r.startRecording();
    EXPECT_TRUE (r.instrument->isAutomatableParameter (macro1));
    EXPECT_TRUE (r.instrument->isAutomatableParameter (macro2));
    EXPECT_FALSE (r.instrument->isAutomatableParameter (macro2 + 1));

    r.instrument->beginParameterGesture (0.0, macro2 + 1);
    r.instrument->setParameterFromHost (0.0, macro2 + 1, 0.9f);
    EXPECT_EQ (r.instrument->getAutomation().getNumLanes(), 0);
    EXPECT_FLOAT_EQ (r.instrument->getParameterNormalised (macro2 + 1), 0.9f); // applied all the same
}

TEST (CorvantInstrument, RecordingWithTheLoopOffSetsTheLengthToWhereItStopped)
{
    InstrumentRig r;
    r.startRecording();
    r.instrument->setParameter (loopRow, 0.0f);

    r.instrument->beginParameterGesture (0.0, macro1);
    r.instrument->getPlayer().setPosition (3.0);
    r.instrument->setParameterFromHost (0.0, macro1, 0.7f);
    r.instrument->getPlayer().setPosition (6.5);
    // Ending the gesture at beat 6.5 fixes the loop length there, not at beat 3 where the last
    // value was set.
    r.instrument->endParameterGesture (0.0, macro1);

    EXPECT_DOUBLE_EQ (r.instrument->getPlayer().getLoopLength(), 6.5);
    EXPECT_FLOAT_EQ (r.reported (lengthRow), r.instrument->toNormalised (lengthRow, 6.5f));
    EXPECT_FALSE (r.laneTimes (macro1).empty());
}

TEST (CorvantInstrument, StoredSequenceComesBackWithItsTimesAndPlaysAtTheEngineRate)
{
    InstrumentRig r;
    r.instrument->getAutomation().recordValue (2.0, macro1, 0.8f, 0.3f);
    const auto text = r.instrument->getStringParameter (CorvantInstrument::modSeqPatternRow);
    ASSERT_TRUE (text.isNotEmpty());

    // Stored with a length of 8 beats: the sequence is not rescaled when an instrument is built.
    r.rig.document->setStringValue (id (instrumentPart, 0, CorvantInstrument::modSeqPatternRow), text);
    r.rig.setInstrument (lengthRow, 8.0f);
    r.rebuild();
    EXPECT_EQ (r.laneTimes (macro1), (std::vector<double> { 0.0, 2.0 }));
    EXPECT_DOUBLE_EQ (r.instrument->getPlayer().getLoopLength(), 8.0);

    // Text that is not a sequence leaves it empty.
    r.instrument->setStringParameter (CorvantInstrument::modSeqPatternRow, "12.notasequence");
    // The lane loaded from the document is discarded too, not kept as a fallback.
    EXPECT_EQ (r.instrument->getAutomation().getNumLanes(), 0);

    r.instrument->prepare (48000.0f, 256);
    r.instrument->setTempo (120.0);
    // This is 1 / 24000 beat per sample: at 120 beats per minute a beat lasts half a second, or
    // 24000 samples.
    EXPECT_DOUBLE_EQ (r.instrument->getPlayer().getBeatsPerSample(), 120.0 / (48000.0 * 60.0));
}
