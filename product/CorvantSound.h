#pragma once

#include "engine/AlignedChannelSet.h"
#include "engine/Arpeggiator.h"
#include "product/BusSendMix.h"
#include "product/Dest.h"
#include "product/EffectSlots.h"
#include "product/MidiControllerState.h"
#include "product/ModulatedSound.h"
#include "product/NoteTriggers.h"
#include "product/OscillatorSampleSets.h"
#include "product/ParameterAutomationRecorder.h"
#include "model/ParameterInfo.h"
#include "model/ParameterManager.h"
#include "model/catalogue/CatalogueRows.h"

#include <array>
#include <atomic>

namespace Morvex
{

class BaseDocument;
class CorvantVoice;
class Sample;
class SoundDocument;

/** One layer of the product instrument.

    Holds the values of the Sound part, the modulation assignments every voice reads, four
    insert-effect slots (EffectSlots), the arpeggiator that sees every note first, the multisample
    sets of its four oscillators (OscillatorSampleSets), the note triggers that decide whether a
    note may start the sound (NoteTriggers), the controller and MPE state the voices read as
    modulation sources (MidiControllerState), its automation recording and a peak meter. Its own
    modulation voice never sounds: its routes drive the sound-level targets (effect slots and
    arpeggiator) and it stands in for a playing voice in the LFO displays.

    Built on the loading thread. Once the synthesizer plays it (setLive), every call comes from
    the audio thread except the text parameters (sample paths, arpeggiator pattern), which build
    their new objects on the calling thread and exchange them under a lock, and the effect
    rebuilds, which buildPendingEffects makes off the audio thread and the next block installs:
    the audio thread never allocates for a type change.
*/
class CorvantSound : public ModulatedSound, private EffectSlots::MeterListener
{
public:
    static constexpr int numEffectSlots = CatalogueRows::numSoundFxSlots;
    static constexpr int numOscillators = OscillatorSampleSets::numOscillators;
    static constexpr int numLfos = 8;
    static constexpr int numModulationSources = 99;

    /** Rows of the Sound part that the sound handles itself. */
    enum Row
    {
        keyLowRow = CatalogueRows::soundLowKey,
        keyHighRow = CatalogueRows::soundHighKey,
        velocityLowRow = CatalogueRows::soundLowVel,
        velocityHighRow = CatalogueRows::soundHighVel,
        triggerNoteRow = CatalogueRows::soundTriggerNote,
        firstTriggerRow = CatalogueRows::soundTrigger00Logic,
        voiceAssignRow = CatalogueRows::soundVoiceAssign,
        unisonCountRow = CatalogueRows::soundUnisonCount,
        oscActiveRow = CatalogueRows::soundOsc1Active,
        oscTypeRow = CatalogueRows::soundOsc1Type,
        oscSamplePathRow = CatalogueRows::soundOsc1SamplePath,
        oscSampleSetRow = CatalogueRows::soundOsc1SampleSet,
        oscSampleLegatoRow = CatalogueRows::soundOsc1SampleLegato,
        muteRow = CatalogueRows::soundMute,
        soloRow = CatalogueRows::soundSolo,
        volumeRow = CatalogueRows::soundVolume,
        outputBusRow = CatalogueRows::soundOutputBus,
        busEffectMixRow = CatalogueRows::soundBusEffectMix,
        lfoMonoActiveRow = CatalogueRows::soundLfo1MonoActive,
        lfoSlotCountRow = CatalogueRows::soundLfo1SlotCount,
        lfoSlotBlendRow = CatalogueRows::soundLfo1SlotBlend,
        lfoStartPhaseRow = CatalogueRows::soundLfo1StartPhase1,
        envelopeTriggerRow = CatalogueRows::soundEnv1Trigger,
        firstEffectRow = CatalogueRows::soundFx1Active,
        firstAssignmentRow = CatalogueRows::soundAssign001Source1,
        macroPolarityRow = CatalogueRows::soundMacro001Polarity,
        macro001Row = CatalogueRows::soundMacro001,
        macro002Row = CatalogueRows::soundMacro002,
        arpActiveRow = CatalogueRows::soundArpActive,
        arpLatchRow = CatalogueRows::soundArpLatch,
        arpMidiDataRow = CatalogueRows::soundArpMidiData,
        arpStepCountRow = CatalogueRows::soundArpStepCount,
        sampleSetCountRow = CatalogueRows::soundOsc1SampleSetCount,
        sampleRobbingRow = CatalogueRows::soundOsc1SampleRobbingMode,
        mpeActiveRow = CatalogueRows::soundMpeActive,
        mpePressureToXRow = CatalogueRows::soundMpePressureToX,
        mpeTimbreToYRow = CatalogueRows::soundMpeTimbreToY,
        sampleNameRow = CatalogueRows::soundOsc1SampleName,
        arpPatternPathRow = CatalogueRows::soundArpPatternPath,
        pressureRow = CatalogueRows::soundPressure,
        pitchBendRow = CatalogueRows::soundPitchBend,
        modWheelRow = CatalogueRows::soundModWheel,
        mpeTimbreRow = CatalogueRows::soundMpeTimbre,
        mpePitchBendRow = CatalogueRows::soundMpePitchBend,
        mpePressureRow = CatalogueRows::soundMpePressure,
        fxLevelRow = CatalogueRows::soundFxLevel,
        vuSumRow = CatalogueRows::soundVuSum,
        vuLeftRow = CatalogueRows::soundVuLeft,
        vuRightRow = CatalogueRows::soundVuRight,
        lfoPhaseRow = CatalogueRows::soundLfo1Phase,
        lfoOutputRow = CatalogueRows::soundLfo1Output,
        lfoSlotOutputRow = CatalogueRows::soundLfo1SlotOutput,
        compressorRmsRow = CatalogueRows::soundCompressor1Rms,
        compressorGainRow = CatalogueRows::soundCompressor1Gain,
        compressorOutputRow = CatalogueRows::soundCompressor1Output,
        sampleErrorRow = CatalogueRows::soundOsc1SampleError
    };

    /** Reads every value and text of the document. synthesizer must outlive the sound. */
    CorvantSound (SoundDocument& document, Synthesizer* synthesizer);
    ~CorvantSound() override;

    //==============================================================================
    void reset() override;
    void setNumChannels (std::int64_t count) override;
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;

    float toValue (int index, float normalised) const override;
    float toNormalised (int index, float value) const override;

    /** Real values; indexes outside the part are ignored. */
    void setParameter (int index, float value) override;

    bool isStringParameter (int index) const override;
    juce::String getStringParameter (int index) override;
    void setStringParameter (int index, const juce::String& text) override;

    void noteOn (std::int64_t time, int channel, int note, float noteOffset, float velocity, std::int32_t legato,
                 std::int32_t voiceNumber) override;
    void pitchBend (std::int64_t time, int channel, int value) override;
    void channelPressure (std::int64_t time, int channel, int value) override;
    void polyPressure (std::int64_t time, int channel, int note, int value) override;
    void controlChange (std::int64_t time, int channel, int controller, int value) override;

    /** Voices' dry and effect-send pairs in, the send pair through the insert effects and added
        to the dry pair. Of that sum the Bus Effect Mix share goes into the bus's send pair
        (outputs 2 and 3, when the bus has them) and the rest into its dry pair; a change of the
        share glides across one block. Meters and VU values follow. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    /** Zones, trigger note and the eight note triggers. A negative velocity byte books a note-off. */
    bool acceptsNote (std::int64_t time, int midiChannel, int note, int velocityByte) override;

    bool isMonophonic() override;
    void voiceStarted (Voice* previousLastVoice, Voice* newVoice) override;
    void allSoundOff (int midiChannel) override;
    void allNotesOff (int midiChannel) override;
    void transportChanged (double ppqPosition, double ppqLoopEnd, std::size_t sampleCount) override;
    bool offerToArpeggiator (MIDIMessage message) override;
    bool isSoloed() override;
    bool isMuted() override;
    void updateMuteGain() override;
    void idle (std::size_t sampleCount) override;
    void advanceTime (std::size_t sampleCount) override;
    void setTempo (double beatsPerMinute) override;
    bool alwaysRetrigger() override;

    /** The arpeggiator's generated notes are this sound's events. */
    bool getCurrentEvent (MIDIMessage& out) override;
    bool advance() override;

    //==============================================================================
    /** A sound's automation player is never active, so nothing records; the calls apply. */
    bool isAutomatableParameter (int index);
    void beginParameterGesture (double position, int index);
    void endParameterGesture (double position, int index);
    void clearParameterAutomation (int index);
    using Sound::applyParameterNormalised;
    void applyParameterNormalised (double position, int index, float normalised);

    /** The document's defaults (normalised, as stored) through setParameter. */
    void applyDefaults();

    /** Loads the sets of a sample path for oscillator (0..3) and exchanges them. */
    void setSampleSet (int oscillator, const juce::String& path);

    /** The sample of the oscillator's current set for key and velocity; null without one. */
    Sample* findSample (int oscillator, int key, int velocity, int unisonIndex) override;

    bool usesSamples (int oscillator) const override;

    int getMpeChannelValue (int channel, int which) const override
    {
        return controllers.getMpeChannelValue (channel, which);
    }

    float getPressure (int channel) const override { return controllers.getPressure (channel); }
    float getTimbre (int channel) const override { return controllers.getTimbre (channel); }
    int getControllerValue (int controller) const { return controllers.getControllerValue (controller); }
    int getController14Bit (int controller) const { return controllers.getController14Bit (controller); }

    //==============================================================================
    /** The synthesizer plays the sound from now on: effect rebuilds are made off the audio
        thread and installed at a later block start instead of being made at once. */
    void setLive (bool isLive) noexcept;
    bool isLive() const noexcept { return live.load(); }

    /** Off the audio thread: builds the effects whose type changed while the sound was live and
        deletes the ones they replaced. Answers whether an effect waits to be installed. */
    bool buildPendingEffects();

    EffectSlots& getEffectSlots() noexcept { return *effectSlots; }

    /** Stops the modulation voice, which holds a reference on its sound; the owner calls it
        before it drops its own reference. */
    void releaseModulationVoice();

    SoundDocument& getDocument() const noexcept { return document; }
    CorvantVoice* getModulationVoice() const override { return modulationVoice.get(); }
    Arpeggiator& getArpeggiator() noexcept { return arpeggiator; }
    const ModulationAssignment& getAssignment (int index) const { return assignments[(std::size_t) index]; }

private:
    static bool isEffectRow (int index) noexcept;
    void compressorMetersChanged (int slot, float rms, float gain, float output) override;
    void applyAssignmentRow (int index, float value);
    void setArpeggiatorSwitch (int soundRow, int arpeggiatorIndex, float value);
    void storeDisplay (int index, float value);
    void stepModulation (std::size_t sampleCount); // the modulation voice's steps and the LFO displays
    void handOverEnvelopes (Voice* previous, Voice* newest);
    void readPatternText (const juce::String& text);
    void readPatternFile (const juce::String& path);
    float instrumentValue (int row) const;
    int numberOfBuses() const;
    float busSendTarget() const noexcept;

    std::int32_t soundIdBase = 0;
    Arpeggiator arpeggiator;
    AlignedChannelSet effectScratch;
    const ParameterInfo& row (int index) const;

    SoundDocument& document;
    std::shared_ptr<BaseDocument> treeHold; // a published tree stays while this object reads it
    const ParameterManager& rows;   // the catalogue, read on the audio thread instead of the document
    const int documentType, partIndex;
    std::unique_ptr<EffectSlots> effectSlots;
    Dest* routes = nullptr;
    std::int32_t vuHoldSamples = 0;
    std::int32_t vuActive = 0;
    NoteTriggers triggers;
    std::int32_t modulationSamples = 0;
    MidiControllerState controllers;
    std::unique_ptr<CorvantVoice> modulationVoice;
    std::array<float, numLfos> lfoPhaseShown {};
    std::array<std::int32_t, 3> compressorMeterIds {};
    ParameterAutomationRecorder automation;
    std::atomic<bool> live { false };
    bool applyingDocument = false;
    BusSendMix busSend;
    OscillatorSampleSets sampleSets; // last: its sets go before anything else of the sound
};

} // namespace Morvex
