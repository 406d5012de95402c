/*
 * Handles the instrument-wide parameters, a sequence of recorded automation and the stack of held
 * notes. setParameter has the base store a value, then adjusts the player if the row belongs to
 * the sequence. Controllers, pitch bend and pressure each set a row and report it. In
 * transportChanged the player runs for the block and its position is reported. While recording,
 * gestures and host values write into the same automation the player reads, and with the loop off
 * the length follows the position.
 */
#include "product/CorvantInstrument.h"

#include "engine/Synthesizer.h"
#include "model/InstrumentDocument.h"
#include "product/MidiControllerState.h"

#include <cmath>

namespace Morvex
{

namespace
{
// The row a controller sets on the instrument: the sound's controller rows, and 16 and 17 the
// first two macros; -1 for none.
int rowOfController (int controller) noexcept
{
    if (controller == 16)
        return CorvantInstrument::macro001Row;

    if (controller == 17)
        return CorvantInstrument::macro002Row;

    return MidiControllerState::rowOfController (controller);
}

constexpr int resetAllControllers = 121;
} // namespace

CorvantInstrument::CorvantInstrument (InstrumentDocument& document, Synthesizer* synthesizerToUse)
    : Sound (synthesizerToUse),
      instrumentDocument (document),
      treeHold (document.holdTree()),
      player (automation, nullptr, synthesizerToUse)
{
    setParameterIdBase (document.getGlobalParameterID (document.getDocumentType(), document.getPartIndex(), 0));
    automation.setResolution (64.0);
    player.setParameterIdOffset (parameterIdBase);
    player.setPositionParameter (parameterIdBase + modSeqPositionRow);

    setNumParameters (numParameters);

    // The instrument document is the root of its tree: it addresses its rows by global id.
    const int count = std::min (document.getNumParameters(), numParameters);

    for (int i = 0; i < count; ++i)
        if (document.isStringParameter (toGlobalParameterId (i)))
            storeStringParameter (i, {});

    // Values as stored. The loop length is taken as it is: the stored sequence already has the
    // times it was recorded with, so it is not rescaled here.
    loading = true;

    // A text row is stored as text, and the pattern row is also decoded into the automation. With
    // loading set, the length row takes its value without stretching the events already read.
    for (int i = 0; i < count; ++i)
    {
        const auto id = toGlobalParameterId (i);

        if (document.isStringParameter (id))
        {
            const auto text = document.getStringValue (id);

            if (i == modSeqPatternRow)
                readSequence (text);

            storeStringParameter (i, text);
        }
        else
        {
            setParameter (i, toValue (i, document.getValue (id)));
        }
    }

    loading = false;
}

CorvantInstrument::~CorvantInstrument() = default;

float CorvantInstrument::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    const auto duration = Sound::prepare (newSampleRate, newBlockSize);
    player.prepare (newSampleRate, newBlockSize);
    return duration;
}

float CorvantInstrument::toValue (int index, float normalised) const
{
    if (index < 0 || index >= numParameters)
        return normalised;

    return instrumentDocument.denormalise (toGlobalParameterId (index), normalised);
}

float CorvantInstrument::toNormalised (int index, float value) const
{
    if (index < 0 || index >= numParameters)
        return value;

    return instrumentDocument.normalise (toGlobalParameterId (index), value);
}

bool CorvantInstrument::isStringParameter (int index) const
{
    return index >= 0 && index < numParameters && instrumentDocument.isStringParameter (toGlobalParameterId (index));
}

//==============================================================================
void CorvantInstrument::setParameter (int index, float value)
{
    if (index < 0 || index >= numParameters)
        return;

    // The base gets the value even where the switch then declines to act on it, as for a length
    // that arrives during recording.
    Sound::setParameter (index, value);

    switch (index)
    {
        case modSeqActiveRow:
            player.setActive (value > 0.5f);
            break;

        case modSeqLoopRow:
            player.setLooping (value >= 0.5f);
            player.setPosition (player.getPosition());
            break;

        case modSeqLengthRow:
        {
            // During recording the length may follow the take (see followRecordedLength), so one
            // from outside must not stretch it. NaN and infinity are kept from the player.
            if (recording || ! std::isfinite (value))
                break;

            const double newLength = std::round ((double) value);

            // The factor needs the old length, so it is taken before setLoopLength. From 16 to 32
            // it is 2, and an event at 4 moves to 8, keeping its relative place in the loop.
            if (! loading)
            {
                // The player keeps its length above a floor, so the factor is always finite.
                const double factor = newLength / player.getLoopLength();

                if (factor != 1.0)
                    automation.scaleTimes (factor);
            }

            player.setLoopLength (newLength);
            break;
        }

        default:
            break;
    }
}

float CorvantInstrument::getParameter (int index) const
{
    if (index < 0 || index >= numParameters)
        return 0.0f;

    return Sound::getParameter (index);
}

juce::String CorvantInstrument::getStringParameter (int index)
{
    if (index == modSeqPatternRow)
    {
        // The automation may have been recorded into since the text was stored, so the text is
        // written afresh and the stored copy renewed.
        auto text = writeSequence();
        storeStringParameter (index, text);
        return text;
    }

    return Sound::getStringParameter (index);
}

void CorvantInstrument::setStringParameter (int index, const juce::String& text)
{
    if (index == modSeqPatternRow)
        readSequence (text);

    storeStringParameter (index, text);
}

void CorvantInstrument::readSequence (const juce::String& text)
{
    juce::MemoryBlock block;
    // Cleared before the checks, so empty or undecodable text leaves an empty sequence rather than
    // the old one.
    automation.clear();

    if (text.isEmpty() || ! block.fromBase64Encoding (text) || block.isEmpty())
        return;

    // Reads block in place without a copy, so block has to outlive the stream.
    juce::MemoryInputStream stream (block, false);
    automation.readFromStream (stream);
}

juce::String CorvantInstrument::writeSequence()
{
    juce::MemoryOutputStream stream;
    automation.writeToStream (stream);
    // This is JUCE's own text form, which begins with the byte count; fromBase64Encoding reads it
    // back, an ordinary Base64 decoder does not.
    return stream.getMemoryBlock().toBase64Encoding();
}

//==============================================================================
void CorvantInstrument::noteOn (std::int64_t, int midiChannel, int note, float noteOffset, float velocity,
                                std::int32_t, std::int32_t)
{
    const int trigger = getParameterInt (modSeqTriggerRow);

    // Trigger 1 restarts the sequence only for a note played while none is held, 2 for each note.
    // The test looks at noteCount, so it must come before the new note is pushed.
    if ((trigger == 1 && noteCount == 0) || trigger == 2)
        player.setPosition (0.0);

    // A full stack forgets its oldest note to make room. With a size of 3 and 60, 62, 64 held,
    // note 65 leaves 62, 64, 65.
    if (noteCount >= (std::uint32_t) noteStackSize)
    {
        for (int i = 1; i < noteStackSize; ++i)
            noteStack[(std::size_t) i - 1] = noteStack[(std::size_t) i];

        noteCount = noteStackSize - 1;
    }

    noteStack[noteCount++] = { midiChannel, note, noteOffset, velocity };
}

void CorvantInstrument::noteOff (std::int64_t, int, int note, float, std::int32_t)
{
    // Searches from the newest down and removes each entry of that note, whatever channel it came
    // in on. Of 60, 64, 67 a release of 64 leaves 60, 67, and the freed third place gets note -1.
    for (int i = (int) noteCount - 1; i >= 0; --i)
    {
        if (noteStack[(std::size_t) i].note != note)
            continue;

        for (int k = i + 1; k < (int) noteCount; ++k)
            noteStack[(std::size_t) k - 1] = noteStack[(std::size_t) k];

        --noteCount;
        noteStack[noteCount].note = -1;
    }
}

void CorvantInstrument::pitchBend (std::int64_t, int, int value)
{
    // The centre 8192 gives 8191 / 16382, exactly 0.5; 1 gives 0 and 16383 gives 1.
    const float x = (float) (value - 1) / 16382.0f;
    setParameterNormalised (pitchBendRow, x);
    reportParameter (pitchBendRow, x);
}

void CorvantInstrument::channelPressure (std::int64_t, int, int value)
{
    const float x = (float) value / 127.0f;
    setParameterNormalised (pressureRow, x);
    reportParameter (pressureRow, x);
}

void CorvantInstrument::controlChange (std::int64_t, int, int controller, int value)
{
    if (controller == resetAllControllers)
    {
        resetControllers();
        return;
    }

    const float x = juce::jlimit (0.0f, 1.0f, (float) value / 127.0f);

    // A controller without a row gives -1 and is ignored. Controller 16 at 127 sets the first
    // macro to 1.
    if (const int row = rowOfController (controller); row >= 0)
    {
        setParameterNormalised (row, x);
        reportParameter (row, x);
    }
}

//==============================================================================
void CorvantInstrument::setTempo (double beatsPerMinute)
{
    if (beatsPerMinute != player.getTempo())
        player.setTempo (beatsPerMinute);
}

void CorvantInstrument::transportChanged (double, double, std::size_t sampleCount)
{
    player.playBlock ((std::int64_t) sampleCount);

    // Reported after playing, as a whole number: position 5.7 goes out as 5, normalised.
    if (synthesizer != nullptr)
        synthesizer->reportBlockValue (toGlobalParameterId (modSeqPositionRow),
                                       toNormalised (modSeqPositionRow, (float) std::floor (player.getPosition())));
}

void CorvantInstrument::reportRow (int row, float normalised)
{
    if (synthesizer != nullptr)
        synthesizer->notifyParameterChanged (0, toGlobalParameterId (row), normalised);
}

//==============================================================================
bool CorvantInstrument::isAutomatableParameter (int index)
{
    // Recording takes in just the two macros, and the player has to be active as well.
    return player.isActive() && recording && (index == macro001Row || index == macro002Row);
}

bool CorvantInstrument::isRecordable (int index)
{
    return isAutomatableParameter (index);
}

bool CorvantInstrument::isLoopOff() const
{
    return getParameter (modSeqLoopRow) < 0.5f;
}

void CorvantInstrument::followRecordedLength()
{
    // The length is read back from the player for the report, since the player may have raised it
    // to its floor.
    player.setLoopLength (player.getPosition());
    reportRow (modSeqLengthRow, toNormalised (modSeqLengthRow, (float) player.getLoopLength()));
}

void CorvantInstrument::beginParameterGesture (double, int index)
{
    if (! isRecordable (index))
        return;

    // With the loop off a gesture starts a new take: the row's old lane goes, and the position
    // returns to 0 before beginTouch reads it.
    if (isLoopOff())
    {
        automation.removeLane (index);
        player.setPosition (0.0);
    }

    automation.beginTouch (player.getPosition(), index,
                           instrumentDocument.getParameterNumSteps (toGlobalParameterId (index)) == 0);
}

void CorvantInstrument::endParameterGesture (double, int index)
{
    if (! isRecordable (index))
        return;

    automation.endTouch (player.getPosition(), index);

    if (isLoopOff())
        followRecordedLength();
}

void CorvantInstrument::setParameterFromHost (double, int index, float normalised)
{
    if (isRecordable (index))
    {
        // Recorded before the new value is set, since getParameterNormalised must still give the
        // old one.
        automation.recordValue (player.getPosition(), index, normalised, getParameterNormalised (index));

        if (isLoopOff())
            followRecordedLength();
    }

    setParameterNormalised (index, normalised);
}

void CorvantInstrument::clearParameterAutomation (int index)
{
    automation.removeLane (index);
}

void CorvantInstrument::clearSequence()
{
    automation.clear();
}

} // namespace Morvex
