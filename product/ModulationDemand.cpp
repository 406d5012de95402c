#include "product/ModulationDemand.h"

#include "engine/ValueConverters.h"
#include "product/CorvantVoice.h"
#include "product/ModulatedSound.h"
#include "product/SoundParameter.h"

#include <bitset>

namespace Morvex
{

using namespace SoundParameter;

namespace
{
using V = CorvantVoice;

// A modifier input row as the voice reads it: anything outside the sources is Off.
std::uint64_t sourceOfRow (float value) noexcept
{
    return value >= 0.0f && value < (float) V::numSources ? (std::uint64_t) value : 0;
}

constexpr int numLFOSlots = 8;

// The type row of an LFO's slot.
constexpr int lfoTypeRow (int n, int slot) noexcept
{
    return firstLFOParameter + lfoStride * n + 8 + 6 * slot;
}

// Sample and hold and smooth random draw from the voice's generator, which its noise and grains
// share: skipping them would change what those draw.
bool drawsRandoms (float typeRow) noexcept
{
    const float shape = SharedConverters::lfoType.toValue (0, typeRow);
    return shape == 10.0f || shape == 11.0f;
}
// Sources that change from step to step between events: the computed ones. The key follows the
// pitch glide, which the voice checks itself.
bool changesEveryStep (std::uint64_t source) noexcept
{
    return ModulationDemand::ofSource (source) != 0 || source == (std::uint64_t) V::firstEnvelopeSource + 3; // the amplitude envelope
}

// The rows every oscillator's pitch reads in the modulation step.
bool feedsEveryPitch (int row) noexcept
{
    return row == unisonDetune || (row >= uniTranspose && row < uniTranspose + 16) || row == octave
           || row == semitone || row == detune || row == pitch || row == glideActive || row == glideType
           || row == pitchBendUp || row == pitchBendDown;
}

// Whether a row belongs to oscillator k's own rows.
bool isOscillatorRow (int row, int k) noexcept
{
    const int plain = row - (oscActive + oscillatorStride * k);
    const int grain = row - (firstGrainParameter + oscillatorStride * k);
    return (plain >= 0 && plain <= oscLastPlain - oscActive) || (grain >= 0 && grain < oscillatorStride);
}
} // namespace

std::uint32_t ModulationDemand::movingOscillators (const ModulatedSound& sound) noexcept
{
    std::uint32_t moving = 0;
    const auto* assignments = sound.getAssignments();
    const auto count = std::min<std::uint64_t> (sound.getAssignmentCount(), ModulatedSound::maxAssignments);

    for (std::uint64_t i = 0; i < count && moving != allOscillators; ++i)
    {
        const auto& assignment = assignments[i];

        if (assignment.depth == 0.0f || ! (changesEveryStep (assignment.source1) || changesEveryStep (assignment.source2)))
            continue;

        const int row = assignment.destination;

        if (feedsEveryPitch (row))
            return allOscillators;

        for (int k = 0; k < V::numOscillators; ++k)
            if (isOscillatorRow (row, k) || (k < 2 && row == ringMod))
                moving |= 1u << k;
    }

    return moving;
}

void ModulationDemand::movingRoutes (const ModulatedSound& sound, MovingRoutes& moving) noexcept
{
    static_assert (MovingRoutes::maxAssignments == ModulatedSound::maxAssignments);
    const auto* assignments = sound.getAssignments();
    const auto count = (int) std::min<std::uint64_t> (sound.getAssignmentCount(), ModulatedSound::maxAssignments);
    auto valid = [] (int row) { return row > 0 && row < V::numSoundParameters; };

    // The destinations a source that changes every step reaches.
    std::bitset<V::numSoundParameters> reached;

    for (int i = 0; i < count; ++i)
    {
        const auto& assignment = assignments[i];

        if (assignment.depth != 0.0f && valid (assignment.destination)
            && (changesEveryStep (assignment.source1) || changesEveryStep (assignment.source2)))
            reached.set ((std::size_t) assignment.destination);
    }

    // The pitch and pan routes the step works out from moving rows start again from their own
    // assignments.
    auto reaches = [&reached] (int row) { return reached.test ((std::size_t) row); };
    bool everyPitch = false;

    for (int row = 0; row < V::numSoundParameters && ! everyPitch; ++row)
        everyPitch = reaches (row) && feedsEveryPitch (row);

    moving.pitchOscillators = everyPitch ? allOscillators : 0;

    for (int k = 0; k < V::numOscillators; ++k)
    {
        const int offset = oscillatorStride * k;

        if (reaches (oscPitch + offset) || reaches (oscOctave + offset) || reaches (oscSemitone + offset) || reaches (oscDetune + offset))
            moving.pitchOscillators |= 1u << k;
    }

    moving.pan = reaches (pan) || reaches (unisonCount) || reaches (unisonStereoSpread);

    for (int k = 0; k < V::numOscillators; ++k)
        if ((moving.pitchOscillators & (1u << k)) != 0)
            reached.set ((std::size_t) (oscPitch + oscillatorStride * k));

    if (moving.pan)
        reached.set ((std::size_t) pan);

    // Every assignment into such a destination, in order: the route's sum is formed again whole.
    moving.count = 0;

    for (int i = 0; i < count; ++i)
        if (valid (assignments[i].destination) && reached.test ((std::size_t) assignments[i].destination))
            moving.assignments[(std::size_t) moving.count++] = (std::uint8_t) i;
}

std::uint64_t ModulationDemand::ofSource (std::uint64_t source) noexcept
{
    const auto s = (std::int64_t) std::min<std::uint64_t> (source, V::numSources);

    if (s >= V::firstLFOSource && s < V::firstLFOSource + 4)
        return lfoBit ((int) (s - V::firstLFOSource));

    if (s >= V::firstUpperLFOSource && s < V::firstUpperLFOSource + 4)
        return lfoBit ((int) (s - V::firstUpperLFOSource + 4));

    if (s >= V::firstEnvelopeSource && s < V::firstEnvelopeSource + 3)
        return envelopeBit ((int) (s - V::firstEnvelopeSource));

    if (s >= V::firstModifierSource && s < V::firstModifierSource + V::numModifiers)
        return modifierBit ((int) (s - V::firstModifierSource));

    return 0;
}

bool ModulationDemand::isInputRow (int row) noexcept
{
    const int assignmentRow = row - CatalogueRows::soundAssign001Source1;

    if (assignmentRow >= 0 && assignmentRow < CatalogueRows::soundAssignStride * ModulatedSound::maxAssignments)
        return true;

    const int modifierRow = row - firstModifierParameter;

    if (modifierRow >= 0 && modifierRow < modifierStride * V::numModifiers)
        return modifierRow % modifierStride < 2;

    for (int n = 0; n < V::numLFOs; ++n)
    {
        if (row == CatalogueRows::soundLfo1MonoActive + CatalogueRows::soundLfoStride * n)
            return true;

        const int slotRow = row - lfoTypeRow (n, 0);

        if (slotRow >= 0 && slotRow < 6 * numLFOSlots && slotRow % 6 == 0)
            return true;
    }

    for (int e = 0; e < 3; ++e)
        if (row == CatalogueRows::soundEnv1Trigger + CatalogueRows::soundEnvStride * e)
            return true;

    return false;
}

std::uint64_t ModulationDemand::of (const ModulatedSound& sound) noexcept
{
    std::uint64_t demand = 0;
    const auto* assignments = sound.getAssignments();
    const auto count = std::min<std::uint64_t> (sound.getAssignmentCount(), ModulatedSound::maxAssignments);

    for (std::uint64_t i = 0; i < count; ++i)
    {
        if (assignments[i].depth == 0.0f)
            continue; // adds nothing, whatever its sources hold

        demand |= ofSource (assignments[i].source1) | ofSource (assignments[i].source2);

        // A modulated LFO type may turn random.
        const int typeRow = assignments[i].destination - lfoTypeRow (0, 0);

        if (typeRow >= 0 && typeRow < lfoStride * V::numLFOs && typeRow % lfoStride < 6 * numLFOSlots
            && typeRow % lfoStride % 6 == 0)
            demand |= lfoBit (typeRow / lfoStride);
    }

    // Mono LFOs and triggered envelopes hand their state from voice to voice; random LFOs share
    // the voice's generator.
    for (int n = 0; n < V::numLFOs; ++n)
    {
        if (sound.getParameter (CatalogueRows::soundLfo1MonoActive + CatalogueRows::soundLfoStride * n) >= 0.5f)
            demand |= lfoBit (n);

        for (int slot = 0; slot < numLFOSlots; ++slot)
            if (drawsRandoms (sound.getParameter (lfoTypeRow (n, slot))))
                demand |= lfoBit (n);
    }

    for (int e = 0; e < 3; ++e)
        if (sound.getParameter (CatalogueRows::soundEnv1Trigger + CatalogueRows::soundEnvStride * e) != 0.0f)
            demand |= envelopeBit (e);

    // A read modifier reads its inputs; repeat until no modifier is added (a chain of 32 at most).
    std::uint64_t followed = 0;

    for (;;)
    {
        const std::uint64_t pending = demand & ~followed & (modifierBit (V::numModifiers) - modifierBit (0));

        if (pending == 0)
            return demand;

        for (int m = 0; m < V::numModifiers; ++m)
        {
            if ((pending & modifierBit (m)) == 0)
                continue;

            const int row = firstModifierParameter + modifierStride * m;
            demand |= ofSource (sourceOfRow (sound.getParameter (row))) | ofSource (sourceOfRow (sound.getParameter (row + 1)));
        }

        followed |= pending;
    }
}

} // namespace Morvex
