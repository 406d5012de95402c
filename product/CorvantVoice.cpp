/*
 * Turns a sound's parameter rows into one playing note: each row has a route that holds its value
 * and may lead to a parameter of an oscillator, filter, drive, amplifier, equaliser, LFO or
 * envelope block. The constructor builds the blocks and binds the fixed routes; the type setters
 * rebind the routes of an oscillator, filter or drive whenever its type is set. start() takes the
 * sound, fills the modulation sources, passes the sound's values through setParameter() and then
 * sends the note on to the blocks. release() and a fading stop() let the note end, and detach()
 * gives back the samples, delay histories and comb lines the voice holds.
 */
#include "product/CorvantVoice.h"
#include "model/CorvantParameterManager.h"

#include "engine/Synthesizer.h"
#include "engine/ValueConverters.h"
#include "engine/dsp/WaveTableSet.h"
#include "product/ModulatedSound.h"
#include "product/SoundParameter.h"
#include "product/VoiceRouteRows.h"
#include "model/ParameterManager.h"
#include "samples/Sample.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

using namespace SoundParameter;

namespace
{
using namespace PartNumbers;

// Synthesizer converter numbers.
constexpr int noteToPitchConverter = 1, ppqConverter = 7, lfoClockConverter = 8;

// The sound parameters a starting voice takes from its sound, as inclusive ranges. The grain
// range runs to 2484 so that oscillator 4's Note Off Trigger is set like the other three.
constexpr std::int32_t voiceParameterRanges[][2] = {
    { 11, 13 }, { 73, 91 }, { 93, 94 }, { 97, 100 }, { 101, 119 }, { 124, 142 }, { 147, 165 }, { 170, 188 },
    { 194, 198 }, { 203, 205 }, { 213, 217 }, { 222, 227 }, { 228, 231 }, { 233, 233 }, { 238, 244 },
    { 246, 293 }, { 295, 301 }, { 303, 350 }, { 352, 357 }, { 360, 407 }, { 409, 414 }, { 417, 464 },
    { 466, 471 }, { 474, 521 }, { 523, 528 }, { 531, 578 }, { 580, 585 }, { 588, 635 }, { 637, 642 },
    { 645, 692 }, { 695, 700 }, { 704, 704 }, { 708, 806 }, { 813, 818 }, { 822, 822 }, { 826, 924 },
    { 931, 936 }, { 940, 940 }, { 944, 1042 }, { 1049, 1054 }, { 1058, 1058 }, { 1062, 1160 },
    { 1165, 1179 }, { 2108, 2267 }, { 2300, 2331 }, { 2398, 2484 }, { 2529, 2542 }
};

// The two band-limited waveforms of every wave oscillator, built once per process.
struct VoiceWaveTables
{
    // The triangle feeds the triangle oscillators only; the one ramp is shared by the pulse, saw
    // and super wave oscillators.
    WaveTableSet triangle, ramp;

    VoiceWaveTables()
    {
        std::vector<float> cycle (4096);

        // Each quarter of the cycle has 1024 points, so the wave goes 0, 1, 0, -1 and back to 0.
        // Point 1536 is in quarter 1 at position 512, rise is 0.5 and the result 0.5; point 3584
        // is in quarter 3 with the same rise and gives -0.5.
        for (int i = 0; i < 4096; ++i)
        {
            const int quarter = i / 1024, position = i % 1024;
            const float rise = (float) position / 1024.0f;
            cycle[(std::size_t) i] = quarter == 0 ? rise : quarter == 1 ? 1.0f - rise : quarter == 2 ? -rise : rise - 1.0f;
        }

        buildFromCycle (triangle, cycle.data());

        // A falling ramp: 1 at point 0, 0 at point 2048 and about -0.9995 at point 4095, one step
        // short of -1, so that the repeat does not hold the same end point twice.
        for (int i = 0; i < 4096; ++i)
            cycle[(std::size_t) i] = 1.0f - (float) i / 2048.0f;

        buildFromCycle (ramp, cycle.data());
    }

    static const VoiceWaveTables& get()
    {
        // The first call builds the tables and later calls share them; C++ makes this
        // initialisation thread-safe. Voices keep plain pointers into the tables, which the static
        // storage keeps valid between voices.
        static const VoiceWaveTables tables;
        return tables;
    }
};

// A source index from a document or host value: anything outside the sources is Off.
std::size_t toSourceIndex (double value) noexcept
{
    // The range is tested before the cast, because converting a double that does not fit is
    // undefined. NaN fails both comparisons and so gives 0 as well.
    return value >= 0.0 && value < (double) CorvantVoice::numSources ? (std::size_t) value : 0;
}

// A choice from a real value: -1 for NaN or outside 0..count-1.
int toChoice (float value, int count) noexcept
{
    return value >= 0.0f && value < (float) count ? (int) value : -1;
}

// Drops the fraction towards zero, so 1.9 gives 1 and -1.9 gives -1. NaN, infinities and
// magnitudes from 1e9 up give 0, since their conversion to int could be undefined.
int truncated (float value) noexcept
{
    return std::isfinite (value) && std::abs (value) < 1.0e9f ? (int) value : 0;
}

bool isOdd (int n) noexcept { return (n & 1) != 0; }
} // namespace

//==============================================================================
CorvantVoice::CorvantVoice (const ParameterManager& manager, Synthesizer* synthesizerToUse, RouteForm routeForm)
    : Voice (synthesizerToUse), parameterManager (manager)
{
    setNumParameters (2);
    buffers.setSize (6, stepSize);

    // The larger of the built-in row count and the manager's count, so that an index valid for
    // either one has a place in the routes.
    const int count = std::max (numSoundParameters, manager.getNumParameters (soundPart));

    if (routeForm == RouteForm::everyRow)
    {
        routes.carryEveryRow ((std::size_t) count);

        for (int i = 0; i < count; ++i)
            routes[(std::size_t) i].steps = (float) manager.getNumSteps (soundPart, 0, i);
    }
    else
    {
        routes.carryRowsOf (VoiceRouteRows::layout (manager)); // with each route's steps
    }

    jassert (routes.size() == (std::size_t) count);
    // Room for as many entries as there are rows is set up here, because markChanged() adds
    // indexes while notes start and play.
    changedRoutes.setCapacity ((std::size_t) count);

    const auto& tables = VoiceWaveTables::get();

    for (int k = 0; k < numOscillators; ++k)
    {
        const auto uk = (std::size_t) k;

        // A voice may be built without a synthesizer. It then gets no interpolators here, no
        // engine for its LFOs and envelopes, and null from converter().
        if (owner != nullptr)
        {
            sampleOscillators[uk].setInterpolator (&owner->getSincFIRManager());
            grainOscillators[uk].setInterpolator (&owner->getSincFIRManager());
        }

        triangleOscillators[uk].setWaveTableSet (&tables.triangle);
        pulseOscillators[uk].setWaveTableSet (&tables.ramp);
        sawOscillators[uk].setWaveTableSet (&tables.ramp);
        superWaveOscillators[uk].setWaveTableSet (&tables.ramp);

        // The order of the children is the type number: setOscillatorType() uses the type both as
        // selector and as child index, so 0 must stay the sample oscillator, 7 the granular one
        // and 8 the super wave.
        auto& oscillator = oscillatorSwitches[uk];
        oscillator.addChild (&sampleOscillators[uk]);
        oscillator.addChild (&sineOscillators[uk]);
        oscillator.addChild (&triangleOscillators[uk]);
        oscillator.addChild (&pulseOscillators[uk]);
        oscillator.addChild (&sawOscillators[uk]);
        oscillator.addChild (&whiteNoises[uk]);
        oscillator.addChild (&pinkNoises[uk]);
        oscillator.addChild (&grainOscillators[uk]);
        oscillator.addChild (&superWaveOscillators[uk]);
    }

    ringMixer.setParameterNormalised (Gain::levelParameter, 1.0f);

    // Child order is again the type number: 0 and 1 are the 6 dB pair, 2 to 5 svf12, 6 to 9 svf24,
    // 10 the comb, 11 redux, 12 to 15 the ladder and 16 the Sallen-Key. setFilterType() tests
    // these numbers directly, so a child inserted in the middle would shift its cases.
    for (std::size_t f = 0; f < 2; ++f)
    {
        auto& set = filters[f];
        auto& filterSwitch = filterSwitches[f];
        set.lowPass6.setParameter (1, 0.0f);
        set.highPass6.setParameter (1, 1.0f);
        filterSwitch.addChild (&set.lowPass6);
        filterSwitch.addChild (&set.highPass6);

        // Each mode has its own filter instance with parameter 4 fixed here, so choosing another
        // mode means selecting another child and needs no mode route.
        for (int mode = 0; mode < 4; ++mode)
        {
            set.svf12[(std::size_t) mode].setParameter (4, (float) mode);
            filterSwitch.addChild (&set.svf12[(std::size_t) mode]);
        }

        for (int mode = 0; mode < 4; ++mode)
        {
            set.svf24[(std::size_t) mode].setParameter (4, (float) mode);
            filterSwitch.addChild (&set.svf24[(std::size_t) mode]);
        }

        filterSwitch.addChild (&set.comb);
        filterSwitch.addChild (&set.redux);

        for (int mode = 0; mode < 4; ++mode)
        {
            set.ladder[(std::size_t) mode].setParameter (4, (float) mode);
            filterSwitch.addChild (&set.ladder[(std::size_t) mode]);
        }

        filterSwitch.addChild (&set.sallenKey);
    }

    driveHard.setParameterNormalised (1, 0.125f);
    driveSwitch.addChild (&driveLight);
    driveSwitch.addChild (&driveMedium);
    driveSwitch.addChild (&driveHard);
    driveSwitch.addChild (&driveClip);
    driveSwitch.addChild (&driveTube);
    driveSwitch.addChild (&driveFuzz);

    amplifier.setParameter (StereoAmp::gainParameter, 1.0f);
    amplifier.setParameter (StereoAmp::levelParameter, 1.0f);

    // bindFixedRoutes() gives only the first and last band a type route, so the two middle bands
    // keep the 2 set here, while the outer values are just starting points.
    const float equaliserTypes[] = { 0.0f, 2.0f, 2.0f, 1.0f };

    for (std::size_t band = 0; band < 4; ++band)
        equaliser[band].setParameter (4, equaliserTypes[band]);

    for (auto& lfo : lfos)
    {
        if (owner != nullptr)
            lfo.setEngine (owner);

        lfo.setParameter (6, 0.002f);
        lfo.setParameter (7, 500.0f);
        lfo.setParameter (8, 10.0f);
        lfo.setParameter (9, 8.0f);
    }

    for (int e = 0; e < numEnvelopes; ++e)
    {
        auto& envelope = getEnvelope (e);

        if (owner != nullptr)
            envelope.setEngine (owner);

        envelope.setParameter (2, 32.0f);
        envelope.setParameter (3, 60.0f);
    }

    // The block list, in the order the voice's indexes name them.
    for (auto& block : oscillatorSwitches) addBlock (&block, false);
    for (auto& block : levelMixers) addBlock (&block, false);
    addBlock (&ringMixer, false);
    for (auto& block : filterSwitches) addBlock (&block, false);
    addBlock (&driveSwitch, false);
    addBlock (&amplifier, false);
    for (auto& block : equaliser) addBlock (&block, false);
    // start() splits this list at glideBlock: a voice reused for mono legato skips the blocks
    // before that index in its general note on, while those from it onwards get one at each start.
    // Adding or moving a block therefore changes which blocks a legato note restarts.
    addBlock (&glideRamp, false);
    for (auto& block : lfos) addBlock (&block, false);
    for (auto& block : envelopes) addBlock (&block, false);
    addBlock (&amplitudeEnvelope, false);

    // Both inputs point at the Off source from the beginning, so a slot has valid addresses to
    // read even before its rows are set.
    for (auto& slot : modifiers)
        slot.a = slot.b = &sources[sourceOff];

    bindFixedRoutes();

    // Resting values for a voice that has received no controller yet: Off and Max are the
    // constants 0 and 1, volume and expression are fully open, and panning and release velocity
    // sit in the middle.
    sources[sourceOff] = 0.0f;
    sources[sourceMax] = 1.0f;
    sources[sourceReleaseVelocity] = 0.5f;
    sources[sourceMIDIVolume] = 1.0f;
    sources[sourceMIDIPanning] = 0.5f;
    sources[sourceMIDIExpression] = 1.0f;
    setNumChannels (4);
}

CorvantVoice::~CorvantVoice()
{
    // Returns whatever the voice still borrows or counts a reference to, so that nothing stays
    // taken after the voice is gone.
    detach();
}

// Binds the rows whose target block does not depend on a type; the constructor calls it once. Rows
// of the oscillators, filters and drive that do depend on a type are bound in the type setters
// instead.
void CorvantVoice::bindFixedRoutes()
{
    auto bind = [this] (int index, AudioObject& block, int parameter, AudioObject* valueConverter = nullptr) {
        routes[(std::size_t) index].setModule (&block, parameter, valueConverter);
    };

    for (int k = 0; k < numOscillators; ++k)
    {
        // Two rows share one mixer: the active row goes to its level parameter and the level row
        // to its gain parameter, so switching an oscillator off leaves its level setting
        // untouched.
        bind (oscActive + oscillatorStride * k, levelMixers[(std::size_t) k], Gain::levelParameter);
        bind (oscLevel + oscillatorStride * k, levelMixers[(std::size_t) k], Gain::gainParameter);
    }

    bind (ringMod, ringMixer, Gain::gainParameter);
    bind (volume, amplifier, StereoAmp::gainParameter);
    bind (pan, amplifier, StereoAmp::panParameter);

    auto* noteToPitch = converter (noteToPitchConverter);
    bind (eqLowType, equaliser[0], 4, &SharedConverters::eqLowType);
    bind (eqLowFrequency, equaliser[0], 0, noteToPitch);
    bind (eqLowGain, equaliser[0], 2);
    bind (eqLowQuality, equaliser[0], 1);

    for (int band = 1; band <= 2; ++band)
    {
        // The two middle bands have three rows each, in the order frequency, gain, quality, which
        // go to parameters 0, 2 and 1. Band 2 therefore begins at eqMid1Frequency + 3.
        const int first = eqMid1Frequency + 3 * (band - 1);
        bind (first, equaliser[(std::size_t) band], 0, noteToPitch);
        bind (first + 1, equaliser[(std::size_t) band], 2);
        bind (first + 2, equaliser[(std::size_t) band], 1);
    }

    bind (eqHighType, equaliser[3], 4, &SharedConverters::eqHighType);
    bind (eqHighFrequency, equaliser[3], 0, noteToPitch);
    bind (eqHighGain, equaliser[3], 2);
    bind (eqHighQuality, equaliser[3], 1);

    bind (glideRate, glideRamp, 0);

    for (int n = 0; n < numLFOs; ++n)
    {
        auto& lfo = lfos[(std::size_t) n];
        const int first = firstLFOParameter + lfoStride * n;
        bind (first, lfo, 13);
        bind (first + 1, lfo, 14);
        bind (first + 2, lfo, 15);
        bind (first + 3, lfo, 16);
        bind (first + 4, lfo, 11);
        bind (first + 5, lfo, 12);

        for (int s = 0; s < 8; ++s)
        {
            // A slot has six rows but seven LFO parameters, so the strides differ and parameter 25
            // + 7 * s gets no route. For s = 1, rows first + 14 to first + 19 go to parameters 30,
            // 31, 34, 33, 35 and 36; the third and fourth are crossed on purpose of the mapping,
            // not in row order.
            const int slot = first + 8 + 6 * s;
            bind (slot, lfo, 23 + 7 * s, &SharedConverters::lfoType);
            bind (slot + 1, lfo, 24 + 7 * s);
            bind (slot + 2, lfo, 27 + 7 * s, converter (lfoClockConverter));
            bind (slot + 3, lfo, 26 + 7 * s);
            bind (slot + 4, lfo, 28 + 7 * s);
            bind (slot + 5, lfo, 29 + 7 * s);
        }
    }

    bind (lfo1Level, lfos[0], 18);
    bind (lfo2Level, lfos[1], 18);

    for (int e = 0; e < numEnvelopes; ++e)
    {
        auto& envelope = getEnvelope (e);
        const int first = firstEnvelopeParameter + envelopeStride * e;
        // Indexed by row offset: the envelope's parameter order differs from the row order, so
        // that row first + 2, for example, goes to parameter 9.
        const int targets[] = { 10, 12, 9, 7, 11, 8 };

        for (int i = 0; i < 6; ++i)
            bind (first + i, envelope, targets[i]);

        bind (first + 12, envelope, 21);
        bind (first + 13, envelope, 22);
        bind (first + 14, envelope, 23);
        bind (first + 15, envelope, 24);

        // 32 groups of three rows: rows first + 16 to first + 111 go to parameters 25 to 120 in
        // the same order.
        for (int t = 0; t < 32; ++t)
        {
            bind (first + 16 + 3 * t, envelope, 25 + 3 * t);
            bind (first + 17 + 3 * t, envelope, 26 + 3 * t);
            bind (first + 18 + 3 * t, envelope, 27 + 3 * t);
        }
    }

    jassert (routes.inertRouteIsUnbound()); // every bound row is carried
}

// Null without a synthesizer or when it has fewer converters than index asks for; the bind helpers
// accept null as "no converter", which is also their default.
AudioObject* CorvantVoice::converter (int index) const
{
    return owner != nullptr && index < owner->getNumConverters() ? owner->getConverter (index) : nullptr;
}

// 0 to 2 are the free envelopes and 3 the amplitude envelope. A larger n also gives the amplitude
// envelope, but a negative one would index outside the array.
Envelope& CorvantVoice::getEnvelope (int n) noexcept
{
    return n < 3 ? envelopes[(std::size_t) n] : amplitudeEnvelope;
}

// The sound's value when the voice plays a ModulatedSound, else the value last stored in the
// voice's own route, so callers need no null test.
float CorvantVoice::soundValue (int index) const
{
    return modulatedSound != nullptr ? modulatedSound->getParameter (index) : routes[(std::size_t) index].value;
}

//==============================================================================
void CorvantVoice::setNumChannels (std::int64_t count)
{
    // Clamped while still 64 bits wide, so a huge count cannot wrap when it is narrowed.
    const auto channels = (std::int32_t) std::clamp<std::int64_t> (count, 1, Sound::maxChannels);
    Voice::setNumChannels (channels);
    // At least one step long, so the buffer is usable even when the block size is smaller than a
    // step.
    carry.setSize (channels, (std::int32_t) std::max<std::uint64_t> (blockSize, stepSize));

    if (outputPointers.size() != (std::size_t) channels)
        outputPointers.assign ((std::size_t) channels, nullptr);
}

float CorvantVoice::prepare (float newSampleRate, std::uint64_t newBlockSize)
{
    carry.setSize ((std::int32_t) numChannels, (std::int32_t) std::max<std::uint64_t> (newBlockSize, stepSize));
    // The voice steps in 16 samples; its runs span the synthesizer's blocks, 256 samples at most
    // (longer blocks take several runs).
    const auto hostBlock = owner != nullptr ? owner->getBlockSize() : newBlockSize;
    // Rounds the block up to whole steps. With steps of 16, a block of 100 gives (100 + 15) / 16 =
    // 7 steps or 112 samples; a block of 512 is first clamped to 256 and gives 16 steps, and a
    // block of 0 still gives one.
    runCapacity = (std::size_t) (std::clamp<std::uint64_t> (hostBlock, stepSize, maxRunSamples) + stepSize - 1) / stepSize;
    runBuffers.setSize (numRunChannels, (std::int32_t) (runCapacity * stepSize));
    const float duration = Voice::prepare (newSampleRate, newBlockSize);

    // The slots take the members sampleRate and blockSize, not the arguments, so this stays after
    // the base class call.
    for (auto& slot : modifiers)
        slot.prepare (sampleRate, blockSize);

    return duration;
}

void CorvantVoice::setMasterTune (float referencePitch)
{
    for (auto* block : blocks)
        block->setMasterTune (referencePitch);
}

//==============================================================================
void CorvantVoice::markChanged (int index, float value)
{
    auto& route = routes[(std::size_t) index];
    route.value = value;
    // Moved 2 below the value so that the two differ and the row counts as not yet sent, even when
    // the same value is set again; 0.5 gives -1.5.
    route.lastSent = value - 2.0f;
    changedRoutes.add ((std::size_t) index);
    modulationSettled = false;
}

// Used after a route has been rebound: the new target has not received the value, so the row is
// read from the sound again and marked as unsent. A type row must not be passed here by its own
// type setter, because setParameter() would call that setter again without end.
void CorvantVoice::forceFromSound (int index)
{
    setParameter (index, soundValue (index));
    auto& route = routes[(std::size_t) index];
    route.lastSent = route.value - 1.0f;
}

// Applies a row's side effect first (a type, a pedal, a modulation source) and then records the
// value through markChanged(). Rows outside the sound's range are ignored, and rows without a case
// are only recorded.
void CorvantVoice::setParameter (int index, float value)
{
    if (index < 0 || index >= numSoundParameters)
        return;

    switch (index)
    {
        case fmAlgorithmParameter: fmAlgorithm = truncated (value); break;
        case oscType: case oscType + oscillatorStride: case oscType + 2 * oscillatorStride: case oscType + 3 * oscillatorStride:
            // The distance from the first type row divided by the stride is the oscillator number.
            // An unusable value becomes -1, on which the type setters return and leave the current
            // type in place.
            setOscillatorType ((index - oscType) / oscillatorStride, toChoice (value, numOscillatorTypes));
            break;
        case filter1Type: setFilterType (0, toChoice (value, numFilterTypes)); break;
        case filter2Type: setFilterType (1, toChoice (value, numFilterTypes)); break;
        case driveType: setDriveType (toChoice (value, numDriveTypes)); break;
        case muteParameter:
        case soloParameter:
            // Mute and solo have no route target of their own here: index and value are replaced,
            // so the final markChanged() records the sound's current volume instead and has it
            // sent again.
            index = volume;
            value = soundValue (volume);
            break;
        case noteOffTrigger: case noteOffTrigger + oscillatorStride: case noteOffTrigger + 2 * oscillatorStride:
        case noteOffTrigger + 3 * oscillatorStride:
            sampleOscillators[(std::size_t) ((index - noteOffTrigger) / oscillatorStride)].setParameter (12, value > 0.0f ? 1.0f : 0.0f);
            break;
        case sustainPedal:
        {
            // The product lets the active switch gate the pedal: with the switch at 0 the source
            // is 0 wherever the pedal is, and with it at 1 a pedal of 0.6 gives 0.6, which is
            // above the 0.5 that holds the note.
            const float held = soundValue (sustainPedalActive) * value;
            sources[sourceSustain] = held;
            setSustain (held > 0.5f);
            break;
        }
        case sostenutoPedal:
        {
            const float held = soundValue (sostenutoPedalActive) * value;
            sources[sourceSostenuto] = held;
            // Only a key that is down can be caught, so pressing the pedal after the key was
            // released does not hold the note.
            setSostenuto (keyDown && held > 0.5f);
            break;
        }
        case pressure:
        case mpePressure:
        {
            // Re-read from the sound: with MPE it counts from the value at note start.
            const float now = modulatedSound != nullptr ? modulatedSound->getPressure (channel) : value;
            // With MPE and a base of 0.3, a pressure of 0.8 gives 0.5 and one of 0.1 gives -0.2;
            // without MPE the source is the pressure itself.
            sources[sourceChannelPressure] = owner != nullptr && owner->isMPEActive()
                                                 ? std::clamp (now - pressureBase, -1.0f, 1.0f)
                                                 : now;
            break;
        }
        // Maps 0..1 to -1..1, so a centred wheel at 0.5 gives 0.
        case pitchBendParameter: sources[sourcePitchBend] = 2.0f * value - 1.0f; break;
        case modWheel: sources[sourceModWheel] = value; break;
        case breath: sources[sourceBreath] = value; break;
        case foot: sources[sourceFoot] = value; break;
        case midiVolume: sources[sourceMIDIVolume] = value; break;
        case midiPanning: sources[sourceMIDIPanning] = value; break;
        case midiExpression: sources[sourceMIDIExpression] = value; break;
        case mpeTimbre:
            // The passed value is not used: the timbre is read per channel from the sound,
            // relative to its value at note start. Without such a sound the source stays as it is.
            if (modulatedSound != nullptr)
                sources[sourceTimbre] = std::clamp (modulatedSound->getTimbre (channel) - timbreBase, -1.0f, 1.0f);
            break;
        case mpePitchBend: sources[sourceMPEPitchBend] = 2.0f * value - 1.0f; break;
        default:
            if (index >= firstModifierParameter && index < firstModifierParameter + modifierStride * numModifiers)
                setModifierParameter (index, value);
            else if (index >= firstMacro && index < firstMacro + numMacros)
            {
                // Stored before the call because updateMacro() reads the macro from its route,
                // while markChanged() writes the route only at the end.
                routes[(std::size_t) index].value = value;
                updateMacro (index - firstMacro);
            }
            else if (index >= firstMacroPolarity && index < firstMacroPolarity + numMacros)
                updateMacro (index - firstMacroPolarity);
            break;
    }

    markChanged (index, value);
}

void CorvantVoice::updateMacro (int macro)
{
    const float value = routes[(std::size_t) (firstMacro + macro)].value;
    // A bipolar macro spreads 0..1 over -1..1, so 0.25 becomes -0.5; a unipolar one passes through
    // unchanged.
    const bool bipolar = soundValue (firstMacroPolarity + macro) >= 0.5f;
    sources[(std::size_t) (firstMacroSource + macro)] = bipolar ? 2.0f * value - 1.0f : value;
}

// The row's offset within its modifier decides what changes: 0 the first input, 1 the second
// input, 2 the constant, 3 the operation.
void CorvantVoice::setModifierParameter (int index, float value)
{
    const int m = (index - firstModifierParameter) / modifierStride;
    auto& slot = modifiers[(std::size_t) m];

    switch ((index - firstModifierParameter) % modifierStride)
    {
        case 0: slot.a = &sources[toSourceIndex (value)]; break;
        case 1:
        {
            const auto source = toSourceIndex (value);
            // With the second input Off, the slot reads the constant in the next row straight from
            // its route, so a later change of the constant needs no rebinding. The slot keeps that
            // address, so the route storage must not move while it is in use.
            slot.b = source != 0 ? &sources[source]
                                 : &routes[(std::size_t) (firstModifierParameter + modifierStride * m + 2)].value;
            break;
        }
        case 3:
            slot.setOperation (value, owner, sampleRate, blockSize, { channel, note, noteOffset, velocity });
            break;
        default: break; // the constant is read through its route; the result is a display
    }
}

// Selects the child, removes the routes of the previous type, binds those the new type understands
// and sends the sound's values again. A negative type changes nothing.
void CorvantVoice::setOscillatorType (int k, int type)
{
    if (type < 0)
        return;

    const auto uk = (std::size_t) k;

    // Only a real change lets go of the sample: a start sets every type again, and a mono
    // legato note with Sample Legato on must keep its sample.
    if (type != oscillatorTypes[uk] && currentSample[uk] != nullptr)
        setSample (k, nullptr, false);

    oscillatorSwitches[uk].setParameter (AudioObjectSwitch::selectorIndex, (float) type);
    oscillatorTypes[uk] = type;

    const int offset = oscillatorStride * k;

    // Parameter numbers mean different things in each child, so a route left from the previous
    // type would write to a wrong parameter; rows the new type does not bind lead nowhere.
    for (int i = oscPitch; i <= oscLastPlain; ++i)
        routes[(std::size_t) (i + offset)].clear();

    for (int i = firstGrainParameter; i <= lastGrainParameter; ++i)
        routes[(std::size_t) (i + offset)].clear();

    auto* child = oscillatorSwitches[uk].getChild ((std::uint64_t) type);
    // 1 for the first three oscillators and 0 for the fourth; the cases below pass it to a
    // parameter whose number depends on the child.
    const float g = k < 3 ? 1.0f : 0.0f;

    auto bind = [this, child, offset] (int index, int parameter, AudioObject* valueConverter = nullptr) {
        routes[(std::size_t) (index + offset)].setModule (child, parameter, valueConverter);
    };

    auto* pitchConverter = &SharedConverters::pitch;

    // The same row may need another parameter in each child: the sync frequency goes to 8 in the
    // sine but to 5 in the triangle, pulse, saw and super wave.
    switch (type)
    {
        case 0: // Sample
            bind (oscPitch, 0, pitchConverter);
            bind (oscSampleStart, 4);
            child->setParameter (3, g);
            break;
        case 1: // Sine
            bind (oscPitch, 0, pitchConverter);
            bind (oscSyncFrequency, 8);
            bind (oscStartPhase, 2);
            bind (oscSaturation, 7);
            bind (oscAsymmetry, 6);
            bind (oscShape, 5);
            child->setParameter (1, g);
            break;
        case 2: // Triangle
        case 3: // Pulse
        case 4: // Saw
            bind (oscPitch, 0, pitchConverter);
            bind (oscSyncFrequency, 5);
            bind (oscStartPhase, 2);

            if (type == 3)
                bind (oscAsymmetry, 9);

            child->setParameter (1, g);
            break;
        case 5: // White noise
        case 6: // Pink noise
            // Noise takes the pitch row as a density through its own converter and binds no other
            // row.
            bind (oscPitch, 0, &SharedConverters::noiseDensity);
            break;
        case 7: // Granular
        {
            bind (oscPitch, 0, pitchConverter);
            bind (oscSampleStart, 5);
            const int grainTargets[][2] = { { grainDensity, 12 }, { grainWindow, 11 }, { grainPosition, 13 },
                                            { grainSpeed, 14 }, { grainPitch, 15 }, { grainLength, 16 },
                                            { grainRamp, 17 }, { grainSymmetry, 18 }, { grainLengthKeytrack, 19 },
                                            { grainPitchRandom, 20 }, { grainPositionRandom, 21 },
                                            { grainSpeedRandom, 22 }, { grainLengthRandom, 23 } };

            for (const auto& target : grainTargets)
                bind (target[0], target[1]);

            child->setParameter (3, g);
            break;
        }
        case 8: // Super wave
            bind (oscPitch, 0, pitchConverter);
            bind (oscSyncFrequency, 5);
            bind (oscStartPhase, 2);
            bind (superWaveMix, 8);
            bind (superWaveDetune, 9);
            child->setParameter (9, g);
            break;
        default: break;
    }

    // The child just bound has not seen the current values, so they are forced out again even if
    // the sound's rows did not change.
    for (int i = oscPitch; i <= oscSampleLegato; ++i)
        forceFromSound (i + offset);

    if (type == 7)
        for (int i = firstGrainParameter; i <= lastGrainParameter; ++i)
            forceFromSound (i + offset);

    jassert (routes.inertRouteIsUnbound());
}

// Takes or returns the comb line, selects the filter and rebinds its three rows, which follow each
// other from the cutoff row. A negative type leaves all of this alone.
void CorvantVoice::setFilterType (int f, int type)
{
    if (type < 0)
        return;

    // The line first: selecting the comb clears it.
    if (type == combFilterType)
        attachCombLine (f);
    else
        releaseCombLine (f);

    auto& filterSwitch = filterSwitches[(std::size_t) f];
    filterSwitch.setParameter (AudioObjectSwitch::selectorIndex, (float) type);
    filterTypes[(std::size_t) f] = type;
    // True while either filter is a comb without a line, for example because the pool was empty.
    // Both filters are tested, so changing one does not forget that the other still waits; without
    // a pool there is nothing to wait for.
    waitingForCombLine = combLines != nullptr
                         && ((filterTypes[0] == combFilterType && combLineOf[0] == nullptr)
                             || (filterTypes[1] == combFilterType && combLineOf[1] == nullptr));

    const int cutoff = f == 0 ? filter1Cutoff : filter2Cutoff;

    for (int i = 0; i < 3; ++i)
        routes[(std::size_t) (cutoff + i)].clear();

    // Bound to the switch rather than to the selected child, unlike the oscillator rows.
    routes[(std::size_t) cutoff].setModule (&filterSwitch, 0, converter (noteToPitchConverter));

    // The groups follow the child order set in the constructor. The one-pole types use the cutoff
    // row only, types 10 and 11 add the second row, and the others also use the third, at
    // parameter 3 or, for type 16, at parameter 2.
    const bool onePole = type <= 1;
    const bool stateVariableOrLadder = (type >= 2 && type <= 9) || (type >= 12 && type <= 15);

    if (! onePole)
        routes[(std::size_t) (cutoff + 1)].setModule (&filterSwitch, 1);

    if (stateVariableOrLadder)
        routes[(std::size_t) (cutoff + 2)].setModule (&filterSwitch, 3);
    else if (type == 16)
        routes[(std::size_t) (cutoff + 2)].setModule (&filterSwitch, 2);

    for (int i = 0; i < 3; ++i)
        forceFromSound (cutoff + i);

    jassert (routes.inertRouteIsUnbound());
}

// Borrows a line unless the filter already has one, so setting the comb type again keeps the same
// line. If the pool has none to lend, the filter stays without a line and setFilterType() notes
// that it waits.
void CorvantVoice::attachCombLine (int f) noexcept
{
    auto& line = combLineOf[(std::size_t) f];

    if (line != nullptr || combLines == nullptr)
        return;

    line = combLines->borrow();

    if (line != nullptr && line->length < CombFilter::bufferSize) // not a comb line
    {
        // A line shorter than the comb's buffer would be overrun, so it goes straight back and the
        // filter counts as having none.
        combLines->giveBack (line);
        line = nullptr;
    }

    if (line != nullptr)
        filters[(std::size_t) f].comb.useLine (line->samples.get());
}

void CorvantVoice::releaseCombLine (int f) noexcept
{
    auto& line = combLineOf[(std::size_t) f];

    if (line == nullptr)
        return;

    // The filter lets go before the line returns to the pool, because another voice may borrow the
    // line from then on.
    filters[(std::size_t) f].comb.useLine (nullptr);

    if (combLines != nullptr)
        combLines->giveBack (line);

    line = nullptr;
}

void CorvantVoice::setDriveType (int type)
{
    if (type < 0)
        return;

    driveSwitch.setParameter (AudioObjectSwitch::selectorIndex, (float) type);
    // The route goes to parameter 0 of the switch for each drive type; it is set again and forced
    // so that the newly selected drive receives the current amount.
    routes[(std::size_t) overdrive].setModule (&driveSwitch, 0);
    forceFromSound (overdrive);
    jassert (routes.inertRouteIsUnbound());
}

float CorvantVoice::getRouteValue (int index) const
{
    if (index < 0 || index >= (int) routes.size())
        return 0.0f;

    if (routes.carries ((std::size_t) index))
        return routes[(std::size_t) index].value;

    // A row this voice neither reads nor binds: the sound's modulation voice carries every row.
    // Read once: a host may ask from another thread while the voice starts or stops.
    auto* const playing = modulatedSound;

    if (playing == nullptr)
        return 0.0f;

    // A modulation voice that is this voice is not asked, since the call would recurse without
    // end; the sound's unmodulated parameter answers instead.
    const auto* modulationVoice = playing->getModulationVoice();
    return modulationVoice != nullptr && modulationVoice != this ? modulationVoice->getRouteValue (index)
                                                                 : playing->getParameter (index);
}

AudioObject* CorvantVoice::getOscillatorBlockInfo (int oscillator) const
{
    return oscillator >= 0 && oscillator < numOscillators ? oscillatorSwitches[(std::size_t) oscillator].getCurrentChild()
                                                          : nullptr;
}

const Sample* CorvantVoice::getCurrentSample (int oscillator) const
{
    return oscillator >= 0 && oscillator < numOscillators ? currentSample[(std::size_t) oscillator] : nullptr;
}

// Replaces an oscillator's sample in both its sample and its granular player, whichever type is
// selected. The voice holds one reference to the current sample; null just lets go of it.
void CorvantVoice::setSample (int k, Sample* sample, bool alternate)
{
    auto& current = currentSample[(std::size_t) k];

    // The new reference is taken before the old one is dropped, so setting the sample that is
    // already current cannot delete it in between.
    if (sample != nullptr)
        sample->incReferenceCount();

    auto* old = current;
    current = sample;
    sampleOscillators[(std::size_t) k].setSample (sample, alternate ? 1 : 0);
    grainOscillators[(std::size_t) k].setSample (sample, alternate ? 1 : 0);

    // Dropped last, when neither player points to the old sample any more.
    if (old != nullptr)
        old->decReferenceCount();
}

float CorvantVoice::getLevel()
{
    return amplitudeEnvelope.getParameter (0);
}

//==============================================================================
void CorvantVoice::start (int noteChannel, int noteNumber, float offset, float glideFromPitch, float noteVelocity,
                          bool isLegatoStart, int unison, Voice* linked, Voice* previousVoice, int number,
                          Sound* soundToPlay)
{
    juce::ignoreUnused (previousVoice);

    // Worked out before the sound member is replaced below, because it compares the old sound with
    // the new one.
    const bool reusedForLegato = soundToPlay != nullptr && sound == soundToPlay && isLegatoStart
                                 && soundToPlay->isMonophonic();

    if (sound != soundToPlay)
    {
        // Called while the member still names the old sound, so that everything borrowed for it is
        // given back before the new sound is taken.
        detach();

        if (soundToPlay != nullptr)
            soundToPlay->incReferenceCount();

        sound = soundToPlay;
    }

    // Null for a null sound or one of another type; soundValue() then falls back to the voice's
    // routes.
    modulatedSound = dynamic_cast<ModulatedSound*> (soundToPlay);

    // These are set before the parameter loop, since setParameter() reads the channel for pressure
    // and timbre and hands channel, note, offset and velocity to the modifiers.
    channel = std::clamp (noteChannel, 0, 15);
    note = std::clamp (noteNumber, 0, 127);
    noteOffset = offset;
    velocity = noteVelocity;
    legato = isLegatoStart;
    // With legato glide on, a note that is not legato starts at its own pitch and so has no
    // distance to glide; otherwise it starts from the pitch passed in.
    glideFrom = soundValue (glideLegato) >= 0.5f && ! isLegatoStart ? (float) note : glideFromPitch;
    unisonIndex = std::clamp (unison, 0, 15);
    linkedVoice = linked;
    voiceNumber = number;
    releaseVelocity = 0.5f;
    stolen = false;
    markedForStop = false;
    finished = false;
    sostenutoHeld = false;
    fading = false;

    sources[sourceVelocity] = noteVelocity;
    // Centred on middle C: note 60 gives 0, note 124 gives 0.5 and note 0 about -0.47, plus the
    // note offset.
    sources[sourceKey] = ((float) note + noteOffset - 60.0f) / 128.0f;

    for (int r = 0; r < 4; ++r)
        sources[(std::size_t) (firstRandomSource + r)] = random.nextBipolar();

    sources[sourceReleaseVelocity] = 0.5f;
    sources[sourcePolyPressure] = owner != nullptr ? (float) owner->getPolyPressure (channel, note) * velocityScale : 0.0f;

    const float channelBend = modulatedSound != nullptr ? (float) modulatedSound->getMpeChannelValue (channel, 0) : 8192.0f;
    // Maps the 14-bit bend to -1..1 with the centre exactly at 0: 8192 gives 8191 / 16382 = 0.5
    // and then 0, and 16383 gives 1. A bend of 0 would fall just below the range and is clamped to
    // -1, the same as 1.
    sources[sourceMPEPitchBend] = 2.0f * std::clamp ((channelBend - 1.0f) / 16382.0f, 0.0f, 1.0f) - 1.0f;

    timbreBase = modulatedSound != nullptr ? modulatedSound->getTimbre (channel) : 0.0f;
    sources[sourceTimbre] = 0.0f;
    const float channelPressure = modulatedSound != nullptr ? modulatedSound->getPressure (channel) : 0.0f;

    // The base must be known before the parameter loop, because the pressure rows in
    // setParameter() subtract it.
    if (owner != nullptr && owner->isMPEActive())
    {
        pressureBase = channelPressure;
        sources[sourceChannelPressure] = 0.0f;
    }
    else
    {
        pressureBase = 0.0f;
        sources[sourceChannelPressure] = channelPressure;
    }

    elapsedSamples = 0;

    // Entries left from the previous note are dropped first; the loop below then lists the rows of
    // this one.
    changedRoutes.clear();

    for (const auto& range : voiceParameterRanges)
        for (int i = range[0]; i <= range[1]; ++i)
            setParameter (i, soundValue (i));

    routes[volume].lastSent = routes[volume].value - 1.0f;

    const float count = soundValue (unisonCount);

    // The third of four voices has index 2 and gets 0.5. A count of 0 leaves the source unchanged,
    // which avoids dividing by zero.
    if (count > 0.0f)
        sources[sourceUnison] = (float) unisonIndex / count;

    // Set after the parameter loop, so a sostenuto row handled there still sees the key state from
    // before this start.
    keyDown = true;

    // A mono legato note keeps its oscillators running: only those with Sample Legato off let go
    // of their sample, and of these only the ones whose sound uses samples get a new note on. The
    // leftover samples in carry are kept too, so the output continues.
    if (reusedForLegato)
    {
        for (int k = 0; k < numOscillators; ++k)
            if (soundValue (oscSampleLegato + oscillatorStride * k) < 0.5f)
                setSample (k, nullptr, false);

        // In both branches this comes after the old samples are dropped and before the first note
        // on; keep that order.
        updateModulation();

        for (int k = 0; k < numOscillators; ++k)
            if (modulatedSound != nullptr && modulatedSound->usesSamples (k)
                && soundValue (oscSampleLegato + oscillatorStride * k) < 0.5f)
                oscillatorSwitches[(std::size_t) k].noteOn (0, channel, note, noteOffset, velocity, 1, voiceNumber);
    }
    else
    {
        for (int k = 0; k < numOscillators; ++k) // a new note picks its own samples
            if (currentSample[(std::size_t) k] != nullptr)
                setSample (k, nullptr, false);

        // What remained of the previous note's last step is discarded, so it does not lead into
        // the new one.
        carrySamples = 0;
        updateModulation();

        for (std::uint64_t b = 0; b < glideBlock; ++b)
            blocks[b]->noteOn (0, channel, note, noteOffset, velocity, legato ? 1 : 0, voiceNumber);
    }

    // From glideBlock on, the blocks get a note on at each start, legato or not; the legato flag
    // is passed along so that a block can treat the two differently.
    for (std::uint64_t b = glideBlock; b < blocks.size(); ++b)
        blocks[b]->noteOn (0, channel, note, noteOffset, velocity, legato ? 1 : 0, voiceNumber);
}

void CorvantVoice::release (float velocityOfRelease)
{
    if (modulatedSound != nullptr)
    {
        for (int k = 0; k < numOscillators; ++k)
        {
            const int offset = oscillatorStride * k;

            // Only a sample oscillator that holds a sample and has its trigger at 2 changes to
            // another sample on release; the others go on with what they play.
            if (oscillatorTypes[(std::size_t) k] != 0 || currentSample[(std::size_t) k] == nullptr
                || truncated (soundValue (noteOffTrigger + offset)) != 2)
                continue;

            // The pitch route counts 192 semitones per unit from note 60, so a value of 0.0625
            // gives 72 before the key shift is added. The result is kept within the MIDI notes.
            const int key = std::clamp (truncated (routes[(std::size_t) (oscPitch + offset)].value * 192.0f + 60.0f
                                                   + soundValue (oscSampleKeyShift + offset)), 0, 127);
            // A release velocity of 0.5 gives 64 before the shift. The lower limit is 1, so a
            // release velocity of 0 is looked up as 1, and 1.0 is limited to 127.
            const int releaseVelocityByte = std::clamp (truncated (velocityOfRelease * 128.0f
                                                                   + soundValue (oscSampleVelShift + offset)), 1, 127);
            setSample (k, modulatedSound->findSample (k, key, releaseVelocityByte, unisonIndex), isOdd (unisonIndex));
        }
    }

    Voice::release (velocityOfRelease);
    // Takes the place of the 0.5 that start() put there. The source is written directly and not
    // through markChanged(), so the settled flag has to be cleared here as well.
    sources[sourceReleaseVelocity] = velocityOfRelease;
    modulationSettled = false;
}

// Without a fade the voice is detached at once. With one it is released, marked as stolen and
// keeps its sound while the amplitude envelope runs out quickly.
void CorvantVoice::stop (bool fade)
{
    if (! fade)
    {
        detach();
        return;
    }

    // A second fading stop is ignored, so it does not release the note or start the fast release
    // again.
    if (fading)
        return;

    release (0.5f);
    fading = true;
    stolen = true;
    amplitudeEnvelope.fastRelease();
}

void CorvantVoice::setDelayHistoryPool (DelayHistoryPool* pool) noexcept
{
    for (auto& slot : modifiers)
        slot.setHistoryPool (pool);
}

// Gives back what the voice took for its note and then clears modulatedSound, which is only
// another view of the sound the base class lets go of and must not be used after that.
void CorvantVoice::detach()
{
    for (int k = 0; k < numOscillators; ++k)
        if (currentSample[(std::size_t) k] != nullptr)
            setSample (k, nullptr, false);

    for (auto& slot : modifiers)
        slot.releaseHistory();

    for (int f = 0; f < 2; ++f)
        releaseCombLine (f);

    // An idle voice no longer waits for a line, although its filter type stays selected; the next
    // start sets the type again and borrows then.
    waitingForCombLine = false;
    Voice::detach();
    modulatedSound = nullptr;
}

} // namespace Morvex
