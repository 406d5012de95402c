// The modulation step and the 16-sample render of CorvantVoice.

#include "product/CorvantVoice.h"

#include "engine/Synthesizer.h"
#include "product/ModulatedSound.h"
#include "product/SoundParameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <xmmintrin.h>

namespace Morvex
{

using namespace SoundParameter;

namespace
{
// Index handed to converter() in beginPiece, where it turns the clocked trigger delay into
// seconds.
constexpr int ppqConverter = 7;
// Compared with getLevel() in beginPiece and endPiece: at or below 1e-5 the voice counts as faded
// out.
constexpr float silentLevel = 1.0e-5f;

// Converting a NaN, an infinity or a value too large for int is undefined in C++, so those give 0,
// as does any magnitude of 1e9 or more. Fractions drop towards zero: 6.45 gives 6 and -0.5 gives
// 0.
int truncated (float value) noexcept
{
    return std::isfinite (value) && std::abs (value) < 1.0e9f ? (int) value : 0;
}

// How the oscillators of one FM algorithm render, in order: each takes the modulator sum (ch3)
// as its FM input or not, and adds into the carriers (ch5) or the modulator sum. "Replace"
// starts a new modulator sum after the old one has been consumed.
struct FMStage
{
    std::int8_t oscillator;
    bool fmInput;
    enum Target : std::int8_t { carrier, modulator, replaceModulator } target;
};

struct FMAlgorithm
{
    FMStage stages[4];
};

constexpr FMStage::Target C = FMStage::carrier, M = FMStage::modulator, R = FMStage::replaceModulator;

// The stages number the oscillators from 0, the notes beside the rows from 1. In row 6, oscillator
// 2 fills the modulator sum, 1 reads it and replaces it with its own signal, 3 adds to that, and 0
// reads the sum of both into the carriers. Stage order matters, because each stage sees the sum as
// the stages before it left it.
constexpr FMAlgorithm fmAlgorithms[11] = {
    { { { 3, false, C }, { 2, false, C }, { 1, false, C }, { 0, false, C } } },  // 0: 1 2 3 4
    { { { 3, false, M }, { 2, true, C }, { 1, false, C }, { 0, false, C } } },   // 1: 4>3
    { { { 3, false, M }, { 2, true, C }, { 1, true, C }, { 0, false, C } } },    // 2: 4>3, 4>2
    { { { 3, false, M }, { 2, true, C }, { 1, false, R }, { 0, true, C } } },    // 3: 4>3, 2>1
    { { { 3, false, M }, { 2, true, R }, { 1, true, C }, { 0, false, C } } },    // 4: 4>3>2
    { { { 3, false, M }, { 2, true, R }, { 1, true, C }, { 0, true, C } } },     // 5: 4>3, 3>2, 3>1
    { { { 2, false, M }, { 1, true, R }, { 3, false, M }, { 0, true, C } } },    // 6: 3>2, (2+4)>1
    { { { 3, false, M }, { 2, false, M }, { 1, true, R }, { 0, true, C } } },    // 7: (4+3)>2>1
    { { { 3, false, M }, { 2, false, M }, { 1, false, M }, { 0, true, C } } },   // 8: (4+3+2)>1
    { { { 3, false, M }, { 2, true, R }, { 1, true, R }, { 0, true, C } } },     // 9: 4>3>2>1
    { { { 3, false, M }, { 2, true, C }, { 1, true, C }, { 0, true, C } } }      // 10: 4>3, 4>2, 4>1
};
} // namespace

//==============================================================================
std::uint64_t CorvantVoice::liveSources (const CorvantVoice* modulationVoice) const noexcept
{
    // The sound's own voice drives its sound-level targets and displays: it runs everything.
    if (computesEverySource || modulatedSound == nullptr || modulationVoice == this)
        return ModulationDemand::everything;

    // The LFO displays show the sound's last voice.
    const std::uint64_t shown = modulatedSound->getLastVoice() == this ? ModulationDemand::allLFOs : 0;
    // Sources outside this mask are not advanced by updateModulation and keep their last value in
    // sources.
    return modulatedSound->getModulationDemand() | shown;
}

// Works out one control step: sources first, then the routes they modulate, then pitch, samples,
// volume and pan, and last the sending of changed values. Later parts read routes that earlier
// parts have already modulated, so the order is fixed. The caller must have advanced the amplitude
// envelope for this step beforehand.
void CorvantVoice::updateModulation()
{
    if (waitingForCombLine) // a comb found no free line; the pool may have more by now
    {
        // Cleared before the loop, which sets it again if either comb filter still has no line;
        // the next step then tries once more.
        waitingForCombLine = false;

        for (int f = 0; f < 2; ++f)
        {
            if (filterTypes[(std::size_t) f] != combFilterType)
                continue;

            attachCombLine (f);
            // The flag is combined rather than overwritten, so a second filter that gets its line
            // cannot hide that the first is still waiting.
            waitingForCombLine = waitingForCombLine || combLineOf[(std::size_t) f] == nullptr;
        }
    }

    auto value = [this] (int index) { return routes[(std::size_t) index].value; };
    // The first touch in a step puts the route back to its base, and further touches only add.
    // With a base of 0.5 and two amounts of 0.1 and 0.2 the route ends at 0.8, and the next step
    // starts from 0.5 again instead of piling up.
    auto touch = [this] (int index, float baseValue) -> Dest& {
        auto& route = routes[(std::size_t) index];

        if (changedRoutes.add ((std::size_t) index))
            route.value = baseValue;

        return route;
    };

    // 1. Glide.
    float glidedNote = (float) note;

    // The ramp scales the distance to the starting note: from 48 to 60 at 0.5 this gives 60 + (48
    // - 60) * 0.5 = 54. At 0 the note is reached. The ramp advances only while glide is on.
    if (value (glideActive) > 0.0f)
        glidedNote += (glideFrom - (float) note) * glideRamp.processSample (0.0f);

    // This glide type moves in whole semitones, so 54.7 sounds as 54 until the glide reaches 55.
    if (truncated (value (glideType)) == 1)
        glidedNote = std::floor (glidedNote);

    pitchNote = glidedNote + noteOffset;
    // The key source is 0 at note 60 and grows by 1/128 per semitone, so note 124 gives 0.5.
    sources[sourceKey] = (pitchNote - 60.0f) / 128.0f;

    // After a step with nothing changed since but the sources that change every step, only the
    // routes those reach are worked out again; the others keep their values and block settings.
    const auto* modulationVoice = modulatedSound != nullptr ? modulatedSound->getModulationVoice() : nullptr;
    const MovingRoutes* moving = nullptr;
    std::uint32_t keyBits = 0;
    // The key is compared by its bits, so that even a NaN equals itself and only a real change of
    // pitch forces a full step.
    std::memcpy (&keyBits, &sources[sourceKey], sizeof (keyBits));

    // A null moving pointer means a full step. The short one needs a previous step that settled,
    // an unchanged key source, and a voice that neither computes every source nor is the sound's
    // own modulation voice.
    if (modulationSettled && keyBits == settledKeyBits && ! computesEverySource && modulatedSound != nullptr && modulationVoice != this)
        moving = modulatedSound->getMovingRoutes();

    settledKeyBits = keyBits;

    // 2. LFOs and envelopes that something reads.
    const std::uint64_t demand = liveSources (modulationVoice);

    // Set bits in ascending order, so the sources run in the order of their numbers.
    auto forEachBit = [] (std::uint64_t bits, auto&& run) {
        // Clearing the lowest set bit each round visits 1 and then 3 for binary 1010. The loop
        // test also keeps zero away from __builtin_ctzll, whose result is undefined for it.
        for (; bits != 0; bits &= bits - 1)
            run (__builtin_ctzll (bits));
    };

    forEachBit (demand & ModulationDemand::allLFOs, [this] (int n) {
        // The LFOs' slots lie in two separate ranges of sources: numbers 0 to 3 in the first, 4
        // and up in the second, so LFO 5 lands at firstUpperLFOSource + 1.
        sources[(std::size_t) (n < 4 ? firstLFOSource + n : firstUpperLFOSource + n - 4)] = lfos[(std::size_t) n].processSample (0.0f);
    });

    // The envelopes' and the modifiers' bits, each shifted down to bit 0.
    constexpr int envelopeShift = __builtin_ctzll (ModulationDemand::envelopeBit (0));
    constexpr int modifierShift = __builtin_ctzll (ModulationDemand::modifierBit (0));

    forEachBit ((demand >> envelopeShift) & 0x7, [this] (int e) {
        sources[(std::size_t) (firstEnvelopeSource + e)] = envelopes[(std::size_t) e].processSample (0.0f);
    });

    // The amplitude envelope fills the fourth envelope slot. It is only read here: processChannel
    // has already advanced it across this step, and running it again would make it twice as fast.
    sources[firstEnvelopeSource + 3] = amplitudeEnvelope.getParameter (0);

    // 3. Modifiers: a modifier reads those below it from this step.
    forEachBit ((demand >> modifierShift) & ((std::uint64_t { 1 } << numModifiers) - 1), [this] (int m) {
        sources[(std::size_t) (firstModifierSource + m)] = modifiers[(std::size_t) m].modify();
    });

    // 4. Assignments.
    if (modulatedSound != nullptr)
    {
        const auto* assignments = modulatedSound->getAssignments();
        // Adds source1 * source2 * depth to the destination's route and tells whether the
        // destination was valid, which the volume count below relies on. Two sources at 0.5 and a
        // depth of 0.4 add 0.1.
        auto assign = [&] (const ModulationAssignment& assignment) {
            const auto destination = assignment.destination;

            // Destination 0 is refused along with indices outside the parameter range, so neither
            // reaches the routes array.
            if (destination <= 0 || destination >= numSoundParameters)
                return false;

            auto& route = touch (destination, modulatedSound->getParameter (destination));
            // A source index past the table reads as 0. The amount is then 0, but the route has
            // still been touched and returns to its base.
            const float source1 = assignment.source1 < (std::uint64_t) numSources ? sources[assignment.source1] : 0.0f;
            const float source2 = assignment.source2 < (std::uint64_t) numSources ? sources[assignment.source2] : 0.0f;
            const float amount = source1 * source2 * assignment.depth;

            // An infinite or NaN product is dropped, so one bad source leaves the route with its
            // base and the other assignments.
            if (std::isfinite (amount))
                route.value += amount;

            return true;
        };

        if (moving != nullptr)
        {
            // Since touch restarts a route from its base, the moving list has to hold all
            // assignments of each route it reaches; a missing one would drop out of the sum.
            // volumeDepths stays as the last full step left it.
            for (int j = 0; j < moving->count; ++j)
                assign (assignments[moving->assignments[(std::size_t) j]]);
        }
        else
        {
            // Gathers the positive depths aimed at volume, which part 7 subtracts again. Depths
            // change with the assignments and not with the sources, so a full step is enough to
            // count them.
            volumeDepths = 0.0f;
            const auto count = std::min<std::uint64_t> (modulatedSound->getAssignmentCount(), ModulatedSound::maxAssignments);

            for (std::uint64_t i = 0; i < count; ++i)
                if (assign (assignments[i]) && assignments[i].destination == volume && assignments[i].depth > 0.0f)
                    volumeDepths += assignments[i].depth;
        }
    }
    else
    {
        volumeDepths = 0.0f;
    }

    // 5. Pitch, in semitones, into the four Osc Pitch routes in 1/192 units.
    const float spread = (unisonIndex & 1) != 0 ? 1.0f : -1.0f;

    // A full step works out the pitch of all oscillators, a short one just those whose pitch can
    // move; with an empty mask the shared sum is skipped too.
    if (const auto pitchOscillators = moving != nullptr ? moving->pitchOscillators : ModulationDemand::allOscillators; pitchOscillators != 0)
    {
        // Octave and semitone settings are cut to whole numbers so that modulation moves them in
        // steps: an octave value of 0.5 gives 2 octaves or 24 semitones, and a semitone value of
        // 0.5 gives 6.45, cut to 6. At 1.0 the semitone factor yields 12.
        float semitones = value (unisonDetune) * sources[sourceUnison] * spread + value (detune) + value (pitch) * 192.0f
                          + (float) truncated (value (octave) * 4.0f) * 12.0f + (float) truncated (value (semitone) * 12.9f)
                          + value (uniTranspose + unisonIndex);
        const float bend = sources[sourcePitchBend];
        // For a downward bend the amount is made positive and the range brings its own sign: a
        // bend of -0.5 with pitchBendDown at -2 gives 0.5 * -2 = -1 semitone.
        semitones += bend >= 0.0f ? bend * value (pitchBendUp) : -bend * value (pitchBendDown);
        semitones += sources[sourceMPEPitchBend] * 48.0f;

        for (int k = 0; k < numOscillators; ++k)
        {
            if ((pitchOscillators & (1u << k)) == 0)
                continue;

            const int offset = oscillatorStride * k;
            const float oscillator = (float) truncated (value (oscOctave + offset) * 4.0f) * 12.0f
                                     + (float) truncated (value (oscSemitone + offset) * 12.9f) + value (oscDetune + offset);
            // The sum goes on top of assignments made to this route in part 4; without any, touch
            // starts it from 0. An offset of 12 semitones is stored as 12 / 192 = 0.0625.
            touch (oscPitch + offset, 0.0f).value += (semitones + oscillator) / 192.0f;
        }
    }

    // 6. Samples for oscillators that have none yet (sounding voices only). Whether an oscillator
    // plays samples changes only with the sound, so a settled step asks only those that did.
    if (modulatedSound != nullptr && modulationVoice != this)
    {
        // The mask is rebuilt on full steps only; short steps reuse it to avoid asking about each
        // oscillator.
        if (moving == nullptr)
        {
            sampleUsers = 0;

            for (int k = 0; k < numOscillators; ++k)
                if (modulatedSound->usesSamples (k))
                    sampleUsers |= 1u << k;
        }

        for (int k = 0; k < numOscillators && sampleUsers != 0; ++k)
        {
            // An oscillator that already holds a sample keeps it, so later pitch changes do not
            // switch samples here. One without a sample is looked up again at each step.
            if ((sampleUsers & (1u << k)) == 0 || currentSample[(std::size_t) k] != nullptr || ! modulatedSound->usesSamples (k))
                continue;

            const int offset = oscillatorStride * k;
            // Needs the pitch from part 5. Multiplying by 192 restores semitones, and 60 centres
            // them: 0.0625 gives 12 + 60 = key 72 before the shift. The clamp keeps shifted keys
            // within the MIDI range.
            const int key = std::clamp (truncated (value (oscPitch + offset) * 192.0f + 60.0f + value (oscSampleKeyShift + offset)), 0, 127);
            // Velocity 0.5 gives 64, while 1.0 gives 128 and is held at 127. The lower bound is 1,
            // so a velocity of 0 still looks up a sample as 1.
            const int velocityByte = std::clamp (truncated (velocity * 128.0f + value (oscSampleVelShift + offset)), 1, 127);
            setSample (k, modulatedSound->findSample (k, key, velocityByte, unisonIndex), (unisonIndex & 1) != 0);
        }
    }

    // 7. Volume: the positive depths come off again, so a full-depth source only lowers it.
    if (auto& route = routes[volume]; changedRoutes.contains (volume))
    {
        const float muteGain = modulatedSound != nullptr ? modulatedSound->getMuteGain() : 1.0f;
        // With a base of 1 and one assignment of depth 1, a source at 0.25 brings the route to
        // 1.25, and taking the depth off leaves 0.25.
        const float level = (route.value - volumeDepths) * sources[sourceMIDIExpression] * sources[sourceMIDIVolume] * muteGain;
        // Negative levels become 0, and so does a NaN, because the comparison fails for it.
        route.value = level > 0.0f ? level : 0.0f;
    }

    // 8. Pan.
    if (moving == nullptr || moving->pan)
    {
        auto& route = touch (pan, modulatedSound != nullptr ? modulatedSound->getParameter (pan) : value (pan));
        // A panning source of 0.5 is the centre and shifts nothing.
        route.value += sources[sourceMIDIPanning] - 0.5f;

        if (value (unisonCount) > 1.0f)
            route.value += spread * value (unisonStereoSpread);
    }

    // 9. Send what changed. A route left at NaN is sent again every step, so its step repeats whole.
    bool settles = true;

    // Sending comes last so that each target receives the finished value once per step and not the
    // partial sums. Routes whose value equals the last one sent are left out, which spares their
    // targets needless recalculation.
    for (std::size_t i = 0; i < changedRoutes.size(); ++i)
    {
        auto& route = routes[changedRoutes[i]];

        if (route.value != route.lastSent || std::isnan (route.value) || std::isnan (route.lastSent))
        {
            settles = settles && ! std::isnan (route.value);
            route.lastSent = route.value;
            route.apply (route.value);
        }
    }

    // Without this the next step's touch would see the routes as already reset and add to the old
    // values.
    changedRoutes.clear();
    modulationSettled = settles;
}

// Advances the voice by one step without rendering audio. The envelope must come first because
// updateModulation reads its current value; it is written into channel 4 here as in renderSources.
void CorvantVoice::runModulationStep()
{
    float* envelope = buffers.getChannel (4);
    amplitudeEnvelope.processChannel (envelope, envelope, stepSize);
    updateModulation();
}

//==============================================================================
void CorvantVoice::renderOscillator (int k, const float* fmInput)
{
    float* output = buffers.getChannel (k == 0 ? 0 : 1);

    // A run holds samples rendered ahead without FM, so it can serve only an oscillator with no
    // modulator input. If it has none for this oscillator, the step is rendered on its own.
    if (fmInput == nullptr && readOscillatorRun (k, output))
        return;

    oscillatorSwitches[(std::size_t) k].processChannel (fmInput, output, stepSize);
}

// The written flag tells the mixer whether the destination already holds part of a sum. The caller
// sets it to false to begin a new sum, and it is true after each call.
void CorvantVoice::mixOscillator (int k, const float* signal, float* destination, bool& written, std::size_t steps) noexcept
{
    levelMixers[(std::size_t) k].processSteps16 (signal, destination, steps, written);
    written = true;
}

void CorvantVoice::renderOscillators()
{
    // An algorithm number outside the table falls back to 0, where all four oscillators are plain
    // carriers.
    const int algorithm = fmAlgorithm >= 0 && fmAlgorithm <= 10 ? fmAlgorithm : 0;
    // Has to come before the reads below: it moves to the next step of the run and decides what
    // may be rendered ahead.
    enterOscillatorRunStep (algorithm);

    if (! readOscillatorSectionRun (algorithm, buffers.getChannel (5)))
        renderAlgorithm (algorithm, buffers.getChannel (5), buffers.getChannel (3), 1, false);
}

// Walks the algorithm's stages, mixing each playing oscillator into the carriers or the modulator
// sum, then adds the ring modulation. The carrier and modulator pointers arrive already placed at
// the current step, while the oscillators' run channels are offset here by `from`.
void CorvantVoice::renderAlgorithm (int algorithm, float* carriers, float* modulators, std::size_t steps, bool section) noexcept
{
    // A step renders each oscillator into channel 0 (the first) or 1 (the others), a section
    // run into the oscillator's run channel, `steps` steps at once.
    const std::size_t from = section ? runStep * stepSize : 0, count = steps * stepSize;
    bool carriersWritten = false, modulatorsWritten = false;
    const float *first = nullptr, *last = nullptr; // oscillator 1's samples and the last other's, for the ring

    for (const auto& stage : fmAlgorithms[algorithm].stages)
    {
        const int k = stage.oscillator;

        if (! oscillatorPlays (k))
        {
            // In algorithm 9 with oscillator 2 off, oscillator 3's signal is dropped here, so
            // oscillator 1 plays without FM rather than taking 3's signal directly.
            if (stage.target == FMStage::replaceModulator)
                modulatorsWritten = false; // what it would have replaced is used up

            continue;
        }

        // With no modulator playing the input is null and not the buffer, which still holds
        // samples of an earlier step.
        const float* fmInput = stage.fmInput && modulatorsWritten ? modulators : nullptr;
        float* own = section ? runBuffers.getChannel (k) + from : buffers.getChannel (k == 0 ? 0 : 1);

        if (section)
        {
            // The pointer is not null here, because sectionHoldsStill lets a section run start
            // only if each playing oscillator has a run renderer.
            runOscillator (k)->renderSteps (fmInput, own, count, stepSize);
            runRendered |= 1u << k;
        }
        else
        {
            renderOscillator (k, fmInput);
        }

        (k == 0 ? first : last) = own;

        if (stage.target == FMStage::carrier)
        {
            mixOscillator (k, own, carriers, carriersWritten, steps);
        }
        else
        {
            // Dropping the flag makes the mix overwrite the old sum. It may happen only now, after
            // the oscillator has read that sum as its FM input.
            if (stage.target == FMStage::replaceModulator)
                modulatorsWritten = false;

            mixOscillator (k, own, modulators, modulatorsWritten, steps);
        }
    }

    // With no carrier playing nothing has written this buffer, and old samples would otherwise be
    // heard again.
    if (! carriersWritten)
        juce::FloatVectorOperations::clear (carriers, (int) count);

    // `last` is whichever of oscillators 1 to 3 rendered last, which depends on the algorithm:
    // oscillator 1 in row 0, oscillator 3 in row 6.
    if (routes[ringMod].value > 0.0f && first != nullptr && last != nullptr) // both play while the ring is on
    {
        // In a single step the modulator sum has been used up by now, so its buffer can take the
        // product. A section uses a channel of its own, rewritten for each step.
        float* ring = section ? runBuffers.getChannel (runRing) : modulators;

        for (std::size_t at = 0; at < count; at += stepSize)
        {
            juce::FloatVectorOperations::multiply (ring, first + at, last + at, stepSize);
            ringMixer.processChannel16 (ring, carriers + at);
        }
    }
}

//==============================================================================
void CorvantVoice::startOscillatorRuns (std::size_t steps) noexcept
{
    // Holds the steps this process call will still render, so that no run reaches past the call. A
    // run length of 0 makes the first of these steps open a new run.
    runStepsLeft = rendersOscillatorRuns ? steps : 0;
    runLength = 0;
    runStep = 0;
}

void CorvantVoice::enterOscillatorRunStep (int algorithm) noexcept
{
    if (runStepsLeft == 0) // outside a process call: step by step
    {
        runLength = 0;
        return;
    }

    if (++runStep >= runLength) // a new run from this step, with this step's parameters
    {
        runStep = 0;
        // With 10 steps left and a capacity of 4 the runs are 4, 4 and 2 steps long. runStepsLeft
        // still includes the current step here, as it is reduced only below.
        runLength = std::min (runStepsLeft, runCapacity);
        runRendered = 0;
        runsSection = runLength > 1 && sectionHoldsStill();
        // When the whole section cannot be rendered ahead, single oscillators still may be. A run
        // of one step gains nothing, so it has no candidates.
        runCandidates = runsSection ? ModulationDemand::allOscillators : runLength > 1 ? steadyOscillators (algorithm) : 0;
    }

    --runStepsLeft;
}

// Picks the oscillators that can be rendered ahead alone: their parameters hold still, they take
// no FM and their type has a run renderer. In algorithm 3, oscillators 2 and 0 take FM, which
// leaves at most 3 and 1, the mask 1010.
std::uint32_t CorvantVoice::steadyOscillators (int algorithm) noexcept
{
    if (pitchGlides())
        return 0;

    std::uint32_t steady = ModulationDemand::allOscillators;

    if (modulatedSound != nullptr)
        steady &= ~modulatedSound->getMovingOscillators();

    for (const auto& stage : fmAlgorithms[algorithm].stages)
        if (stage.fmInput || runOscillator (stage.oscillator) == nullptr)
            steady &= ~(1u << stage.oscillator);

    return steady;
}

// FM does not count against a section as it does in steadyOscillators, since modulators and
// carriers are rendered ahead together. One moving oscillator, or one playing without a run
// renderer, is enough to rule the section out.
bool CorvantVoice::sectionHoldsStill() noexcept
{
    if (modulatedSound != nullptr && modulatedSound->getMovingOscillators() != 0)
        return false;

    for (int k = 0; k < numOscillators; ++k)
        if (oscillatorPlays (k) && runOscillator (k) == nullptr)
            return false;

    return ! pitchGlides();
}

bool CorvantVoice::pitchGlides() const noexcept
{
    // The glide moves the pitch every step until its ramp rests at 0.
    return routes[glideActive].value > 0.0f && ! (glideRamp.getParameter (1) == 0.0f && glideRamp.getParameter (0) <= 0.0f);
}

bool CorvantVoice::readOscillatorSectionRun (int algorithm, float* carriers) noexcept
{
    if (! runsSection)
        return false;

    // The bit just above the oscillators' own marks the mixed section as rendered, so both share
    // runRendered without clashing.
    constexpr std::uint32_t rendered = 1u << numOscillators;
    const float* run = runBuffers.getChannel (runCarriers) + runStep * stepSize;

    if ((runRendered & rendered) == 0) // the first step of the run renders it all
    {
        renderAlgorithm (algorithm, runBuffers.getChannel (runCarriers) + runStep * stepSize,
                         runBuffers.getChannel (runModulators) + runStep * stepSize, runLength - runStep, true);
        runRendered |= rendered;
    }

    // Later steps of the run only copy their part, so carriers holds this step's samples whichever
    // path filled it.
    std::copy (run, run + stepSize, carriers);
    return true;
}

// Serves one oscillator's step from its run and renders the run on first use.
bool CorvantVoice::readOscillatorRun (int k, float* output) noexcept
{
    const std::uint32_t bit = 1u << k;

    if ((runCandidates & bit) == 0)
        return false;

    float* run = runBuffers.getChannel (k) + runStep * stepSize;

    if ((runRendered & bit) == 0)
    {
        // Renders from the current step to the end of the run, because an oscillator may first be
        // needed partway: at step 3 of 8 it renders 5 steps.
        runOscillator (k)->renderSteps (nullptr, run, (runLength - runStep) * stepSize, stepSize);
        runRendered |= bit;
    }

    std::copy (run, run + stepSize, output);
    return true;
}

OscillatorBase* CorvantVoice::runOscillator (int k) noexcept
{
    // Sine, triangle, pulse, saw and super wave render a run in one call; samples, noise and
    // grains would gain nothing from it.
    const auto uk = (std::size_t) k;

    switch (oscillatorTypes[uk])
    {
        case 1: return &sineOscillators[uk];
        case 2: return &triangleOscillators[uk];
        case 3: return &pulseOscillators[uk];
        case 4: return &sawOscillators[uk];
        case 8: return &superWaveOscillators[uk];
        default: return nullptr;
    }
}

// Types 2 to 5 choose one of the svf12 filters and 6 to 9 one of the svf24 filters, so type 7
// gives svf24[1]. Other types return null, which callers have to expect.
StateVariableFilterOversample* CorvantVoice::stateVariableFilter (int f) noexcept
{
    const int type = filterTypes[(std::size_t) f];
    auto& set = filters[(std::size_t) f];

    if (type >= 2 && type <= 5)
        return &set.svf12[(std::size_t) (type - 2)];

    if (type >= 6 && type <= 9)
        return &set.svf24[(std::size_t) (type - 6)];

    return nullptr;
}

// Types 12 to 15 map to ladder filters 0 to 3; the rest give null.
LadderFilter* CorvantVoice::ladderFilter (int f) noexcept
{
    const int type = filterTypes[(std::size_t) f];
    return type >= 12 && type <= 15 ? &filters[(std::size_t) f].ladder[(std::size_t) (type - 12)] : nullptr;
}

void CorvantVoice::renderSources()
{
    float* envelope = buffers.getChannel (4);
    amplitudeEnvelope.processChannel (envelope, envelope, stepSize);
    renderSourcesAfterEnvelope();
}

// The second half of renderSources, for use once the amplitude envelope of this step is already in
// channel 4.
void CorvantVoice::renderSourcesAfterEnvelope()
{
    updateModulation();
    renderOscillators();
}

// An inactive filter copies nothing, so the signal stays in the channel it was in.
void CorvantVoice::renderFilter (int f)
{
    if (filterActive (f))
        filterSwitches[(std::size_t) f].processChannel16 (filterInput (f), filterOutput (f));
}

void CorvantVoice::renderDrive()
{
    if (routes[driveActive].value > 0.0f)
        driveSwitch.processChannel16 (buffers.getChannel (5), buffers.getChannel (1));
}

void CorvantVoice::renderOutputs (float* const* outputs)
{
    auto value = [this] (int index) { return routes[(std::size_t) index].value; };

    // The signal after the filters and the drive.
    const bool driven = value (driveActive) > 0.0f;
    // The drive leaves its result in channel 1. With the second filter on, or with no drive, the
    // signal is in channel 5.
    float* signal = buffers.getChannel (filterActive (1) || ! driven ? 5 : 1);
    float* envelope = buffers.getChannel (4);

    if (value (eqActive) * (value (eqLowGain) + value (eqMid1Gain) + value (eqMid2Gain) + value (eqHighGain)) != 0.0f)
    {
        // The four bands pass the signal back and forth between channels 1 and 5 and end in 5. If
        // it starts in channel 1, the first band works in place.
        equaliser[0].processChannel16 (signal, buffers.getChannel (1));
        equaliser[1].processChannel16 (buffers.getChannel (1), buffers.getChannel (5));
        equaliser[2].processChannel16 (buffers.getChannel (5), buffers.getChannel (1));
        equaliser[3].processChannel16 (buffers.getChannel (1), buffers.getChannel (5));
        signal = buffers.getChannel (5);
    }

    const float* amplifierInputs[] = { signal, envelope };
    // The signal may itself be in channel 1, with the drive on and both the second filter and the
    // equaliser off, so the amplifier must cope with an input that is also its output.
    float* amplifierOutputs[] = { buffers.getChannel (0), buffers.getChannel (1) };
    amplifier.process (amplifierInputs, amplifierOutputs, stepSize);

    // Each voice renders into a buffer of its own (the synthesizer adds it into the sound under
    // the sound's lock), so the pairs are added here without locking.
    const float send = value (fxLevel) * value (effectMix);
    const float dry = 1.0f - send;

    // A first write is exact: 0 + x == x. Each product is rounded before it is added.
    const bool writes = piece.output == Output::write;
    // The send pair goes to channels 2 and 3, which exist only with four or more channels.
    const bool sends = numChannels >= 4;
    const __m128 dryGain = _mm_set1_ps (dry), sendGain = _mm_set1_ps (send);

    for (int c = 0; c < 2; ++c)
    {
        const float* amplified = amplifierOutputs[c];
        float* dryOut = outputs[c];
        float* sendOut = sends ? outputs[c + 2] : nullptr;

        // Handles four samples at a time, so stepSize must be a multiple of 4. The loads and
        // stores are the unaligned kind, because a step may start at any sample of the output.
        for (int i = 0; i < stepSize; i += 4)
        {
            const __m128 x = _mm_loadu_ps (amplified + i);
            const __m128 d = _mm_mul_ps (dryGain, x);
            // In write mode the old contents are not even read, so the caller need not clear the
            // buffer first.
            _mm_storeu_ps (dryOut + i, writes ? d : _mm_add_ps (_mm_loadu_ps (dryOut + i), d));

            if (sends)
            {
                const __m128 e = _mm_mul_ps (sendGain, x);
                _mm_storeu_ps (sendOut + i, writes ? e : _mm_add_ps (_mm_loadu_ps (sendOut + i), e));
            }
        }
    }
}

void CorvantVoice::process16 (const float* const* inputs, float* const* outputs)
{
    piece.output = Output::add; // a step on its own adds
    renderStep (inputs, outputs);
}

// Renders one step in signal order: sources, first filter, drive, second filter, outputs. The
// parts hand the signal on through shared channels of buffers, so each relies on what the one
// before it left there.
void CorvantVoice::renderStep (const float* const* inputs, float* const* outputs)
{
    juce::ignoreUnused (inputs);
    renderSources();
    renderFilter (0);
    renderDrive();
    renderFilter (1);
    renderOutputs (outputs);
}

//==============================================================================
bool CorvantVoice::canStillSound() const
{
    if (routes[ringMod].value > 0.0f)
        return true;

    for (int k = 0; k < numOscillators; ++k)
    {
        const int offset = oscillatorStride * k;

        // Written as a negated test so that a NaN product counts as silent.
        if (! (routes[(std::size_t) (oscActive + offset)].value * routes[(std::size_t) (oscLevel + offset)].value > 0.0f))
            continue;

        // Only a sample, type 0, can run out; other types sound for as long as they are on.
        if (oscillatorTypes[(std::size_t) k] != 0 || ! sampleOscillators[(std::size_t) k].isFinished())
            return true;
    }

    return false;
}

// Moves samples held in the carry to the outputs, copying in write mode and adding otherwise.
// `from` is the position in the carry, `offset` the one in the outputs.
void CorvantVoice::addIntoOutputs (float* const* outputs, std::size_t offset, std::size_t count, std::size_t from)
{
    for (int c = 0; c < (int) numChannels; ++c)
    {
        if (piece.output == Output::write)
            juce::FloatVectorOperations::copy (outputs[c] + offset, carry.getChannel (c) + from, (int) count);
        else
            juce::FloatVectorOperations::add (outputs[c] + offset, carry.getChannel (c) + from, (int) count);
    }
}

// In add mode silence means leaving the outputs as they are, so only write mode has something to
// do.
void CorvantVoice::clearOutputs (float* const* outputs, std::size_t offset, std::size_t count)
{
    if (piece.output == Output::write)
        for (int c = 0; c < (int) numChannels; ++c)
            juce::FloatVectorOperations::clear (outputs[c] + offset, count);
}

// Prepares one process call and returns how many steps to render. It handles the trigger delay,
// plays what is left in the carry and sets the pointers for the whole steps. `skipped` starts as
// true, so the early returns, including that for a count of 0, make endPiece do nothing.
std::size_t CorvantVoice::beginPiece (float* const* outputs, std::size_t count, Output output)
{
    piece = { outputs, count, 0, 0, false, true, output };
    modulationSettled = false; // the sound, the sources and the routes may have changed since the last call

    if (count == 0)
        return 0;

    // 1. Trigger delay.
    std::size_t position = 0;
    const float delaySeconds = routes[triggerDelayClockActive].value >= 0.5f
                                   ? (converter (ppqConverter) != nullptr ? converter (ppqConverter)->toValue (0, routes[triggerDelayClock].value) : 0.0f)
                                   : routes[triggerDelayTime].value;
    const double delaySamples = (double) delaySeconds * (double) sampleRate;
    // The range is checked before the cast, since converting a negative, NaN or huge value would
    // be undefined; all of these mean no delay.
    const std::uint64_t delay = delaySamples > 0.0 && delaySamples < 1.0e15 ? (std::uint64_t) delaySamples : 0;

    if (elapsedSamples < delay)
    {
        const std::uint64_t remaining = delay - elapsedSamples;

        if (remaining >= count)
        {
            elapsedSamples += count;
            clearOutputs (outputs, 0, count);
            return 0;
        }

        position = (std::size_t) remaining;
        clearOutputs (outputs, 0, position);
    }

    elapsedSamples += count - position;
    // Reached only when the delay ends within this piece or is already over. A voice still waiting
    // must not be judged by endPiece, which could finish it before it has sounded.
    piece.skipped = false;

    // 2. The rest of the previous block's last step.
    if (carrySamples > 0)
    {
        const auto used = (std::size_t) std::min<std::uint64_t> (carrySamples, count - position);
        // The unplayed samples lie at the end of the carry. With 10 left of 16 reading starts at
        // 6; if only 4 fit, 6 remain and the next call starts at 10.
        addIntoOutputs (outputs, position, used, (std::size_t) (stepSize - carrySamples));
        carrySamples -= used;
        position += used;
        // Taken before new steps move the envelope on, so it describes the step whose tail has
        // just been played out completely.
        piece.quiet = carrySamples == 0 && getLevel() <= silentLevel;
    }

    // 3. Whole steps, then a remainder as one step into the carry; the oscillators that hold
    // still render all the steps at the first.
    startOscillatorRuns ((count - position + stepSize - 1) / stepSize);

    for (int c = 0; c < (int) numChannels; ++c)
        outputPointers[(std::size_t) c] = outputs[c] + position;

    piece.position = position;
    piece.wholeSteps = (count - position) / stepSize;
    return piece.wholeSteps + (position + piece.wholeSteps * stepSize < count ? 1 : 0);
}

// Whole steps render straight into the outputs. The last partial one goes to the carry, because a
// step always produces stepSize samples and would run past the end of the caller's buffer.
float* const* CorvantVoice::beginStep (std::size_t step)
{
    if (step < piece.wholeSteps)
        return outputPointers.data();

    // A step in add mode sums into its target, so samples left from an earlier carry have to go
    // first.
    for (int c = 0; c < (int) numChannels; ++c)
        juce::FloatVectorOperations::clear (carry.getChannel (c), stepSize);

    return carry.getChannelPointers();
}

// Must follow each rendered step, as it moves the pointers that beginStep hands out next.
void CorvantVoice::endStep (std::size_t step)
{
    if (step < piece.wholeSteps)
    {
        for (auto& pointer : outputPointers)
            pointer += stepSize;

        piece.position += stepSize;
        return;
    }

    const auto rest = piece.count - piece.position;
    addIntoOutputs (piece.outputs, piece.position, rest, 0);
    // With 4 samples still to fill, 12 stay in the carry for the next call, which resumes at 16 -
    // 12 = 4.
    carrySamples = stepSize - rest;
}

void CorvantVoice::endPiece()
{
    if (piece.skipped)
        return;

    // Finished? A note still in the first stage of its amplitude envelope (a slow attack) is
    // not yet quiet.
    const bool attacking = amplitudeEnvelope.getCurrentStage() == 0 && ! amplitudeEnvelope.isFinished();
    // Silence from the current level counts only with an empty carry, so that a held tail is still
    // played.
    const bool silent = ! attacking && (piece.quiet || (carrySamples == 0 && getLevel() <= silentLevel));

    if (! canStillSound() || silent)
        setFinished();

    // The last samples written.
    const auto last = piece.count - 1;
    parameters[0] = piece.outputs[0][last];
    parameters[1] = numChannels > 1 ? piece.outputs[1][last] : 0.0f;
}

void CorvantVoice::process (const float* const* inputs, float* const* outputs, std::size_t count)
{
    process (inputs, outputs, count, Output::add);
}

// Runs a call of any length as fixed steps: beginPiece gives their number, beginStep the target of
// each, endStep moves on and endPiece decides whether the voice is finished. Denormals are off
// throughout, because decaying filters and envelopes can reach such tiny values and slow the
// processor down.
void CorvantVoice::process (const float* const* inputs, float* const* outputs, std::size_t count, Output output)
{
    juce::ScopedNoDenormals noDenormals;
    const auto steps = beginPiece (outputs, count, output);

    for (std::size_t step = 0; step < steps; ++step)
    {
        renderStep (inputs, beginStep (step));
        endStep (step);
    }

    endPiece();
}

} // namespace Morvex
