#pragma once

#include "engine/Automation.h"
#include "engine/AutomationPlayer.h"
#include "engine/Sound.h"
#include "model/catalogue/CatalogueRows.h"
#include "model/catalogue/InstrumentTable.h"

namespace Morvex
{

class BaseDocument;
class InstrumentDocument;

/** The instrument-wide state of the product engine: the values of the Instrument part (macros,
    controller rows, master volume, tempo, the modulation sequencer's settings), the instrument's
    texts, a stack of held notes and the modulation sequencer, which records the first two macros
    into an automation and plays them back into the engine. It plays no voices.

    Built from its document on the loading thread; after that every call comes from the audio
    thread except the text read of the recorded sequence ("Mod Seq Pattern"), which writes the
    sequence freshly and allocates. MIDI handling allocates nothing.
*/
class CorvantInstrument : public Sound
{
public:
    /** Rows of the Instrument part. */
    enum Row
    {
        macro001Row = CatalogueRows::soundMacro001,
        macro002Row = CatalogueRows::soundMacro002,
        pressureRow = CatalogueRows::soundPressure,
        pitchBendRow = CatalogueRows::soundPitchBend,
        modWheelRow = CatalogueRows::soundModWheel,
        tempoRow = CatalogueRows::instrumentTempo,
        syncExternalRow = CatalogueRows::instrumentSyncExternal,
        triggerNoteRow = CatalogueRows::instrumentTriggerNote,
        lfo1SelectRow = CatalogueRows::instrumentLfo1Select,
        lfo2SelectRow = CatalogueRows::instrumentLfo2Select,
        masterTuneRow = CatalogueRows::instrumentMasterTune,
        modSeqActiveRow = CatalogueRows::instrumentModSeqActive,
        modSeqPatternRow = CatalogueRows::instrumentModSeqPattern,
        modSeqLoopRow = CatalogueRows::instrumentModSeqLoop,
        modSeqLengthRow = CatalogueRows::instrumentModSeqLength,
        modSeqTriggerRow = CatalogueRows::instrumentModSeqTrigger,
        modSeqPositionRow = CatalogueRows::instrumentModSeqPos,
        progressRow = CatalogueRows::instrumentProgress
    };

    static constexpr int numParameters = catalogue::instrumentRowCount;

    /** Reads every value and text of the document; synthesizer may be null (no reports). */
    CorvantInstrument (InstrumentDocument& document, Synthesizer* synthesizer);
    ~CorvantInstrument() override;

    float toValue (int index, float normalised) const override;
    float toNormalised (int index, float value) const override;

    /** Stores the value (indexes outside the part are ignored) and applies the sequencer rows. */
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;

    bool isStringParameter (int index) const override;

    /** "Mod Seq Pattern" answers the recorded sequence in its text form, written freshly. */
    juce::String getStringParameter (int index) override;

    /** "Mod Seq Pattern" replaces the recorded sequence; every text is stored. */
    void setStringParameter (int index, const juce::String& text) override;

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;
    void noteOff (std::int64_t time, int channel, int note, float velocity, std::int32_t voiceNumber) override;
    void pitchBend (std::int64_t time, int channel, int value) override;
    void channelPressure (std::int64_t time, int channel, int value) override;
    void controlChange (std::int64_t time, int channel, int controller, int value) override;

    /** The instrument plays no voices. */
    bool acceptsNote (std::int64_t, int, int, int) override { return false; }

    /** Once per block: plays the sequence into the engine and reports its position. */
    void transportChanged (double ppqPosition, double ppqLoopEnd, std::size_t sampleCount) override;

    /** The sequencer follows the tempo (negative counts as 0). */
    void setTempo (double beatsPerMinute) override;

    /** Prepares the sequence player too, so that it plays at the engine's sample rate. */
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    //==============================================================================
    /** Only the first two macros record, and only while the sequencer is active and recording. */
    bool isAutomatableParameter (int index);

    /** Recording gestures and values; the position is the sequencer's own, not the argument. */
    void beginParameterGesture (double position, int index);
    void endParameterGesture (double position, int index);
    void setParameterFromHost (double position, int index, float normalised);

    void clearParameterAutomation (int index);

    /** Erases the recorded sequence. */
    void clearSequence();

    void setRecording (bool shouldRecord) noexcept { recording = shouldRecord; }
    bool isRecording() const noexcept { return recording; }

    InstrumentDocument& getDocument() const noexcept { return instrumentDocument; }
    Automation& getAutomation() noexcept { return automation; }
    AutomationPlayer& getPlayer() noexcept { return player; }

private:
    bool isRecordable (int index);
    bool isLoopOff() const;
    void followRecordedLength();
    void readSequence (const juce::String& text);
    juce::String writeSequence();
    void reportRow (int row, float normalised);

    InstrumentDocument& instrumentDocument;
    std::shared_ptr<BaseDocument> treeHold; // a published tree stays while this object reads it
    Automation automation;
    AutomationPlayer player;
    bool recording = false;
    bool loading = false;
};

} // namespace Morvex
