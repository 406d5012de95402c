#pragma once

#include "engine/AudioObjectSwitch.h"
#include "engine/BoundedIndexSet.h"
#include "engine/Mix.h"
#include "engine/StereoAmp.h"
#include "engine/Voice.h"
#include "model/catalogue/CatalogueRows.h"
#include "engine/dsp/BiQuadFilter.h"
#include "engine/dsp/CKorgThreeFiveFilter.h"
#include "engine/dsp/CombFilter.h"
#include "engine/dsp/Decimator.h"
#include "engine/dsp/Drive2ndOrder.h"
#include "engine/dsp/Drive3rdOrder.h"
#include "engine/dsp/DriveClip.h"
#include "engine/dsp/DriveFuzz.h"
#include "engine/dsp/DriveTube.h"
#include "engine/dsp/DspRandom.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/LadderFilter.h"
#include "engine/dsp/MultiLFO.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/PinkBurstNoise.h"
#include "engine/dsp/PulseOscillator.h"
#include "engine/dsp/RampDown.h"
#include "engine/dsp/SampleEnvelope.h"
#include "engine/dsp/SineOsc.h"
#include "engine/dsp/StateVariableFilterOversample.h"
#include "engine/dsp/StateVariableFilterOversample24.h"
#include "engine/dsp/SuperWaveOscillator.h"
#include "engine/dsp/WaveOscillator.h"
#include "engine/dsp/WhiteBurstNoise.h"
#include "product/Dest.h"
#include "product/ModifierSlot.h"
#include "product/RouteTable.h"
#include "product/SoundParameter.h"
#include "samples/GrainOscillator.h"
#include "samples/SampleOscillator.h"

#include <array>
#include <cstdint>
#include <memory>



namespace Morvex
{

class ModulatedSound;
class ParameterManager;
class Sample;

/** One note of a product sound: four oscillators with FM and ring modulation, two filters with a
    drive between them, a four-band equaliser and a stereo amplifier driven by the fourth
    (amplitude) envelope, with eight LFOs, four envelopes and 32 modifiers, and parameter routes
    that carry a sound parameter plus its modulation to one block parameter: one for each sound
    row a voice can read or bind (a packed RouteTable), or one for every row in the sound's
    modulation voice.

    The voice renders in 16-sample steps; before each step it runs its modulation step
    (updateModulation): sources, modifiers, the sound's assignments, pitch, volume and pan, then
    every changed route is sent to its block. After the first step of a process call, when nothing
    but the LFOs, envelopes and modifiers has moved since the step before, only the routes these
    reach are worked out again (the sound's MovingRoutes); the others keep their values. Of the
    LFOs, free envelopes and modifiers it runs only those its sound's ModulationDemand names (plus every LFO while it is the sound's last
    voice, which the LFO displays show); the others keep their state and their last value. A
    source that becomes read during a note resumes from where it stopped, so only voices started
    after the change play it as the former always-running step did. A host block that does not end on a step boundary
    leaves the rest of its last step in a carry that the next block plays first. An oscillator whose
    parameters hold still until the next event renders all the steps of a process call in one
    call at the first of them (the oscillator runs below), with the samples of the step render.

    Output channels: 0/1 the dry pair, 2/3 the effect-send pair of the sound. Sound parameter
    values are real values; stepped routes deliver them as they are, continuous ones through the
    block's setParameterNormalised. Everything runs on the audio thread or a voice mixer thread
    and allocates nothing once prepared: delay modifiers borrow their histories from the
    synthesizer's pool (setDelayHistoryPool) and give them back when the voice stops; comb filters
    borrow their lines the same way (setCombLinePool).
*/
class CorvantVoice : public Voice
{
public:
    static constexpr int numSoundParameters = CatalogueRows::soundRowCount;
    static constexpr int numSources = 99;
    static constexpr int numModifiers = 32;
    static constexpr int numOscillators = 4;
    static constexpr int numOscillatorTypes = 9;
    static constexpr int numFilterTypes = 17;
    static constexpr int combFilterType = 10;
    static constexpr int numDriveTypes = 6;
    static constexpr int numLFOs = 8;
    static constexpr int numEnvelopes = 4;
    static constexpr int numVoiceBlocks = 30;
    static constexpr int stepSize = 16;
    static constexpr int maxRunSamples = 256; // the longest oscillator run

    /** Indexes of the blocks in the voice's block list. */
    enum BlockIndex
    {
        firstOscillatorBlock = 0,
        firstLevelMixerBlock = 4,
        ringMixerBlock = 8,
        firstFilterBlock = 9,
        driveBlock = 11,
        amplifierBlock = 12,
        firstEqualiserBlock = 13,
        glideBlock = 17,
        firstLFOBlock = 18,
        firstEnvelopeBlock = 26,
        amplitudeEnvelopeBlock = 29
    };

    /** Names of the modulation sources that are not a run of LFOs, envelopes, randoms,
        modifiers or macros. */
    enum Source
    {
        sourceOff = 0,
        sourceMax = 1,
        sourceKey = 2,
        sourceVelocity = 3,
        sourceReleaseVelocity = 4,
        sourceUnison = 5,
        sourceChannelPressure = 6,
        sourcePolyPressure = 7,
        sourcePitchBend = 8,
        sourceModWheel = 9,
        sourceBreath = 10,
        sourceFoot = 11,
        sourceSustain = 12,
        sourceSostenuto = 13,
        firstLFOSource = 14,     // LFO 1-4; LFO 5-8 from 90
        firstEnvelopeSource = 18,
        firstRandomSource = 22,
        firstModifierSource = 26,
        firstMacroSource = 58,
        firstUpperLFOSource = 90,
        sourceTimbre = 94,
        sourceMPEPitchBend = 95,
        sourceMIDIVolume = 96,
        sourceMIDIPanning = 97,
        sourceMIDIExpression = 98
    };

    /** Which rows the voice's route table carries: the rows a sounding voice reads or binds
        (VoiceRouteRows), or every row (the sound's modulation voice, which drives sound-level
        targets through the rest). */
    enum class RouteForm { packed, everyRow };

    /** manager: the parameter catalogue (route steps); synthesizer: converters, kernel table,
        tempo and MPE mode (may be null in tests: no converters). */
    CorvantVoice (const ParameterManager& manager, Synthesizer* synthesizer, RouteForm routeForm = RouteForm::packed);
    ~CorvantVoice() override;

    void setNumChannels (std::int64_t count) override;
    float prepare (float newSampleRate, std::uint64_t newBlockSize) override;
    void setMasterTune (float referencePitch) override;

    /** A real sound-parameter value; indices outside 0..2602 are ignored. The value reaches its
        block at the next modulation step. */
    void setParameter (int index, float value) override;

    /** Renders count samples and adds them into outputs[0..3]. */
    void process (const float* const* inputs, float* const* outputs, std::size_t count) override;

    /** Whether a render adds its samples into the outputs or writes them over what they held. */
    enum class Output { add, write };

    /** Renders count samples into outputs[0..3]: added, or written (every channel, every sample). */
    void process (const float* const* inputs, float* const* outputs, std::size_t count, Output output);

    /** Whether the voice writes every sample of an output of `channels` channels. */
    bool writesWhole (int channels) const noexcept { return numChannels == channels && (channels == 2 || channels == 4); }

    /** One 16-sample step added into outputs[0..3]. */
    void process16 (const float* const* inputs, float* const* outputs) override;

    static constexpr int maxSideBySide = 8;

    /** Renders count samples of each of the voices (none twice; in groups of maxSideBySide) into its own
        outputs[v], the same samples each voice's process adds. The voices run step by step side
        by side, and the state-variable filters of those whose filter has the same form, tap and
        cutoff mode run together in SIMD lanes (StateVariableFilterLanes); the other filters run
        as they do alone; so do the ladders without FM (LadderFilterLanes). Each voice runs
        inside its own random scope. */
    static void processSideBySide (CorvantVoice* const* voices, std::size_t numVoices, const float* const* inputs,
                                   float* const* const* outputs, std::size_t count, Output output = Output::add);

    /** The note after glide plus the note offset, as the last modulation step left it. */
    float getPitchNote() const noexcept { return pitchNote; }

    /** The amplitude envelope's level. */
    float getLevel() override;

    /** Filter f's (0, 1) current block when it is a state-variable filter (12 or 24 dB), else
        null; for the lanes kernels. */
    StateVariableFilterOversample* stateVariableFilter (int f) noexcept;

    /** Filter f's current block when it is a ladder, else null; for the lanes kernels. */
    LadderFilter* ladderFilter (int f) noexcept;

    /** The oscillator block that oscillator k (0..3) currently plays; null for other k. */
    AudioObject* getOscillatorBlockInfo (int oscillator) const;

    const Sample* getCurrentSample (int oscillator) const;

    void start (int noteChannel, int noteNumber, float offset, float glideFromPitch, float noteVelocity,
                bool isLegatoStart, int unison, Voice* linked, Voice* previousVoice, int number,
                Sound* soundToPlay) override;
    void release (float velocityOfRelease) override;
    void setPolyPressure (float value) noexcept
    {
        sources[sourcePolyPressure] = value;
        modulationSettled = false;
    }
    void stop (bool fade) override;
    void detach() override;

    /** Where the delay modifiers borrow their histories (not owned; null: they pass their input).
        Set before the voice first plays; the pool must outlive the voice. */
    void setDelayHistoryPool (DelayHistoryPool* pool) noexcept;

    /** The pool the comb filters borrow their lines from (null: combs pass their input through).
        A filter borrows a line when it becomes a comb and gives it back when it changes type or
        the voice stops; one that finds none asks again every step. */
    void setCombLinePool (DelayHistoryPool* pool) noexcept { combLines = pool; }

    /** Whether filter f holds a comb line (for tests). */
    bool hasCombLine (int f) const noexcept { return combLineOf[(std::size_t) f] != nullptr; }

    /** A route's value (sound value plus this step's modulation); 0 outside the parameters. A
        row a packed table does not carry answers the sound's modulation voice's value (else the
        sound's). */
    float getRouteValue (int index) const;

    /** Oscillator k plays sample (which gains a reference; the old one loses its own); the
        alternate flag picks the sample's second channel. */
    void setSample (int oscillator, Sample* sample, bool alternate);

    /** The modulation step. */
    void updateModulation();

    /** The sound's modulation clock: the amplitude envelope runs 16 samples, then the
        modulation step. */
    void runModulationStep();

    /** The former modulation step, which runs every LFO, envelope and modifier whether anything
        reads it or not and works out every route in every step; for benchmarks and tests that
        compare the two. */
    void setComputesEverySource (bool everySource) noexcept { computesEverySource = everySource; }

    /** Whether oscillators that hold still render all the steps of a process call in one call
        (the default) or step by step as before; for benchmarks and tests that compare the two. */
    void setRendersOscillatorRuns (bool runs) noexcept { rendersOscillatorRuns = runs; }

    /** The oscillators (bit k) that the current or last run renders in one call; for tests. */
    std::uint32_t getRunOscillators() const noexcept { return runCandidates & runRendered; }

    //==============================================================================
    /** The routes, one per sound parameter, of a voice made with every row (a product sound
        binds its own targets in them); null for a packed table. */
    Dest* getRoutes() noexcept { return routes.rowData(); }

    /** Row index's route; in a packed table, a row it does not carry gives the inert route. */
    Dest& getRoute (int index) noexcept { return routes[(std::size_t) index]; }
    const RouteTable& getRouteTable() const noexcept { return routes; }

    float getSource (int index) const noexcept { return sources[(std::size_t) index]; }
    const ModifierSlot& getModifierSlot (int m) const noexcept { return modifiers[(std::size_t) m]; }
    MultiLFO& getLFO (int n) noexcept { return lfos[(std::size_t) n]; }
    Envelope& getEnvelope (int n) noexcept;
    bool isFading() const noexcept { return fading; }

private:
    void bindFixedRoutes();
    void setOscillatorType (int oscillator, int type);
    void setFilterType (int filter, int type);
    void attachCombLine (int filter) noexcept;
    void releaseCombLine (int filter) noexcept;
    void setDriveType (int type);
    void setModifierParameter (int index, float value);
    void updateMacro (int macro);
    void markChanged (int index, float value);
    void forceFromSound (int index);
    float soundValue (int index) const;
    AudioObject* converter (int index) const;

    void renderOscillators();
    void renderOscillator (int k, const float* fmInput);
    void startOscillatorRuns (std::size_t steps) noexcept;
    void enterOscillatorRunStep (int algorithm) noexcept;
    bool readOscillatorRun (int k, float* output) noexcept;
    bool readOscillatorSectionRun (int algorithm, float* carriers) noexcept;
    void renderAlgorithm (int algorithm, float* carriers, float* modulators, std::size_t steps, bool section) noexcept;
    std::uint32_t steadyOscillators (int algorithm) noexcept;
    bool sectionHoldsStill() noexcept;
    bool pitchGlides() const noexcept;
    OscillatorBase* runOscillator (int k) noexcept;
    void mixOscillator (int k, const float* signal, float* destination, bool& written, std::size_t steps) noexcept;
    bool oscillatorPlays (int k) const noexcept;
    bool canStillSound() const;
    void addIntoOutputs (float* const* outputs, std::size_t offset, std::size_t count, std::size_t from);
    void clearOutputs (float* const* outputs, std::size_t offset, std::size_t count);

    // A piece split into 16-sample steps: beginPiece runs the trigger delay and the carry and
    // answers the steps to render (whole steps, then a remainder into the carry); each step
    // renders into beginStep's outputs and ends with endStep; endPiece checks for the end of the
    // note. The step itself is renderSources, filter 1, the drive, filter 2, renderOutputs.
    std::size_t beginPiece (float* const* outputs, std::size_t count, Output output);
    float* const* beginStep (std::size_t step);
    void renderStep (const float* const* inputs, float* const* outputs);
    void endStep (std::size_t step);
    void endPiece();
    void renderSources();
    /** renderSources once the amplitude envelope has stepped (side by side with other voices'). */
    void renderSourcesAfterEnvelope();
    void renderFilter (int f);
    void renderDrive();
    void renderOutputs (float* const* outputs);
    bool filterActive (int f) const noexcept;
    const float* filterInput (int f) noexcept;
    float* filterOutput (int f) noexcept;

    static void runFilterSideBySide (CorvantVoice* const* voices, std::size_t numVoices, int f);

    struct Piece
    {
        float* const* outputs = nullptr;
        std::size_t count = 0, position = 0, wholeSteps = 0;
        bool quiet = false, skipped = true;
        Output output = Output::add;
    };
    std::uint64_t liveSources (const CorvantVoice* modulationVoice) const noexcept;

    const ParameterManager& parameterManager;
    ModulatedSound* modulatedSound = nullptr;

    std::array<float, numSources> sources {};
    RouteTable routes;
    BoundedIndexSet changedRoutes; // routes set or modulated since the last send, each listed once
    AlignedChannelSet carry;
    std::vector<float*> outputPointers;
    std::uint64_t elapsedSamples = 0;
    std::uint64_t carrySamples = 0;
    Piece piece;
    std::int32_t fmAlgorithm = 0;
    std::array<Sample*, numOscillators> currentSample {};

    // The blocks, owned by value; the switches refer to the children below.
    std::array<AudioObjectSwitch, numOscillators> oscillatorSwitches;
    std::array<SampleOscillator, numOscillators> sampleOscillators;
    std::array<SineOsc, numOscillators> sineOscillators;
    std::array<WaveOscillator, numOscillators> triangleOscillators;
    std::array<PulseOscillator, numOscillators> pulseOscillators;
    std::array<WaveOscillator, numOscillators> sawOscillators;
    std::array<WhiteBurstNoise, numOscillators> whiteNoises;
    std::array<PinkBurstNoise, numOscillators> pinkNoises;
    std::array<GrainOscillator, numOscillators> grainOscillators;
    std::array<SuperWaveOscillator<11>, numOscillators> superWaveOscillators;
    std::array<Mix, numOscillators> levelMixers;
    Mix ringMixer;

    struct FilterSet
    {
        OnePole lowPass6, highPass6;
        std::array<StateVariableFilterOversample, 4> svf12;
        std::array<StateVariableFilterOversample24, 4> svf24;
        CombFilter comb { CombFilter::Line::borrowed };
        Decimator redux;
        std::array<LadderFilter, 4> ladder;
        CKorgThreeFiveFilter sallenKey;
    };

    std::array<AudioObjectSwitch, 2> filterSwitches;
    std::array<FilterSet, 2> filters;
    std::array<int, 2> filterTypes { { 0, 0 } };
    DelayHistoryPool* combLines = nullptr;
    std::array<DelayHistoryPool::History*, 2> combLineOf {};
    bool waitingForCombLine = false;

    AudioObjectSwitch driveSwitch;
    Drive3rdOrder driveLight;
    Drive2ndOrder driveMedium, driveHard;
    DriveClip driveClip;
    DriveTube driveTube;
    DriveFuzz driveFuzz;

    StereoAmp amplifier;
    std::array<BiQuadFilter, 4> equaliser;
    RampDown glideRamp;
    std::array<MultiLFO, numLFOs> lfos;
    std::array<Envelope, 3> envelopes;
    SampleEnvelope amplitudeEnvelope;

    std::array<ModifierSlot, numModifiers> modifiers;
    std::array<int, numOscillators> oscillatorTypes { { 0, 0, 0, 0 } };

    // Oscillator runs. An oscillator whose parameters hold still until the next event, that
    // takes no FM input and has a one-call render (steadyOscillators) renders all the steps of a
    // process call at its first step, after that step's modulation, into its channel of
    // runBuffers; every step then copies its 16 samples from there. The others render step by
    // step. When every oscillator holds still and each that plays has a one-call render
    // (sectionHoldsStill), the whole FM algorithm renders the run at once instead, FM and ring
    // modulation included, the level mixers step by step, and the steps copy the carriers. A
    // run ends with the process call or when the buffers (a prepared block of steps) are full,
    // and the next one starts at the step after it.
    enum RunChannel { runCarriers = numOscillators, runModulators, runRing, numRunChannels };
    AlignedChannelSet runBuffers;
    std::size_t runCapacity = 0;  // steps the buffers hold
    std::size_t runStepsLeft = 0; // steps of this process call not yet entered
    std::size_t runLength = 0;    // steps of the current run; 0 renders step by step
    std::size_t runStep = 0;      // the current step within the run
    std::uint32_t runCandidates = 0, runRendered = 0; // oscillator bits
    bool runsSection = false;
    bool rendersOscillatorRuns = true;

    float pitchNote = 60.0f;
    float timbreBase = 0.0f;
    float pressureBase = 0.0f;
    float volumeDepths = 0.0f; // positive depths into Volume in this step
    bool fading = false;
    bool computesEverySource = false;
    bool modulationSettled = false;  // nothing has changed since the last step but the sources that change every step
    std::uint32_t settledKeyBits = 0; // the key source of the last step
    std::uint32_t sampleUsers = 0;    // oscillators (bit k) that played samples at the last unsettled step
    DspRandom random { 1 }; // per voice, so renders repeat whichever thread renders the voice
};

// Read for every voice at every step: inline.
inline bool CorvantVoice::oscillatorPlays (int k) const noexcept
{
    const int offset = SoundParameter::oscillatorStride * k;

    if (routes[(std::size_t) (SoundParameter::oscActive + offset)].value * routes[(std::size_t) (SoundParameter::oscLevel + offset)].value > 0.0f)
        return true;

    return k < 2 && routes[SoundParameter::ringMod].value > 0.0f;
}

inline bool CorvantVoice::filterActive (int f) const noexcept
{
    return routes[(std::size_t) (f == 0 ? SoundParameter::filter1Active : SoundParameter::filter2Active)].value > 0.0f;
}

inline const float* CorvantVoice::filterInput (int f) noexcept
{
    return buffers.getChannel (f == 1 && routes[SoundParameter::driveActive].value > 0.0f ? 1 : 5);
}

inline float* CorvantVoice::filterOutput (int) noexcept
{
    return buffers.getChannel (5);
}

} // namespace Morvex
