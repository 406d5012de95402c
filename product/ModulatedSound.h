#pragma once

#include "engine/Sound.h"
#include "model/catalogue/CatalogueRows.h"
#include "product/ModulationDemand.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Morvex
{

class CorvantVoice;
class Sample;

/** One modulation assignment of a sound: source1 x source2 x depth added to a destination
    parameter in every modulation step of every voice. depth is stored shaped (value x |value|). */
struct ModulationAssignment
{
    std::uint64_t source1 = 0;
    std::uint64_t source2 = 0;
    std::int32_t destination = 0;
    float depth = 0.0f;
};

/** What a product voice reads of the sound it plays for: the sound's parameter values (real,
    2603 of them), its modulation assignments, its sample choice and its per-channel MPE state.
    The product sound fills these; every operation has a working default (no samples, no
    pressure, centred MPE), so a voice also plays for a sound that only holds values.

    Voices read the assignment table and values while rendering; the audio thread writes them
    between renders. Beside the table the sound keeps which computed sources are read
    (ModulationDemand); a change to one of its inputs makes every voice compute every source until
    rebuildModulationDemand publishes the new set.
*/
class ModulatedSound : public Sound
{
public:
    static constexpr int numParameters = CatalogueRows::soundRowCount;
    static constexpr int maxAssignments = 200;

    explicit ModulatedSound (Synthesizer* synthesizerToUse = nullptr);

    /** Real values; a demand input row makes the demand stale. */
    void setParameter (int index, float value) override;

    /** The computed sources some reader of the sound needs (ModulationDemand bits); every
        source while the set is stale. Any thread. */
    std::uint64_t getModulationDemand() const noexcept { return demand.load (std::memory_order_acquire); }

    /** The oscillators that may change between events (ModulationDemand::movingOscillators);
        every oscillator while the demand is stale. Any thread. */
    std::uint32_t getMovingOscillators() const noexcept { return movingOscillators.load (std::memory_order_acquire); }

    /** The routes that move between events (ModulationDemand::movingRoutes); null while the
        demand is stale, when a voice works out every route. Read by voices while they render. */
    const MovingRoutes* getMovingRoutes() const noexcept
    {
        return movingRoutesValid.load (std::memory_order_acquire) ? &movingRoutes : nullptr;
    }

    /** Builds the demand again if an input changed since it was last built; on the thread that
        writes the assignments, between renders. No allocation. */
    void rebuildModulationDemand() noexcept;

    /** The assignments; only the first getAssignmentCount() are read. */
    const ModulationAssignment* getAssignments() const noexcept { return assignments.data(); }

    /** One past the highest assignment in use, at most maxAssignments. */
    std::uint64_t getAssignmentCount() const noexcept { return assignmentCount; }

    /** Whether oscillator k (0..3) plays from the sound's sample sets. */
    virtual bool usesSamples (int oscillator) const
    {
        juce::ignoreUnused (oscillator);
        return false;
    }

    /** The sample oscillator k plays for a key (0..127), a velocity (1..127) and a unison index;
        null when there is none. */
    virtual Sample* findSample (int oscillator, int key, int velocity, int unisonIndex)
    {
        juce::ignoreUnused (oscillator, key, velocity, unisonIndex);
        return nullptr;
    }

    /** Channel pressure of a MIDI channel, 0..1. */
    virtual float getPressure (int midiChannel) const
    {
        juce::ignoreUnused (midiChannel);
        return 0.0f;
    }

    /** Timbre of a MIDI channel, 0..1. */
    virtual float getTimbre (int midiChannel) const
    {
        juce::ignoreUnused (midiChannel);
        return 0.0f;
    }

    /** Per-channel MPE value: which 0 pitch bend (0..16383), 1 pressure, 2 timbre. */
    virtual int getMpeChannelValue (int midiChannel, int which) const
    {
        juce::ignoreUnused (midiChannel);
        return which == 0 ? 8192 : 0;
    }

    /** Product voices render side by side (CorvantVoice::processSideBySide), their filters in
        SIMD lanes; a lone voice, or any other kind, renders alone. */
    void renderVoices (Voice* const* voicesToRender, std::size_t numVoices, const float* const* inputs,
                       float* const* const* outputs, std::size_t count) override;
    int getVoicesRenderedTogether() const noexcept override;

    /** The sound's own voice that modulates its sound-level targets and never sounds (it picks
        no samples); null here. */
    virtual CorvantVoice* getModulationVoice() const { return nullptr; }

protected:
    std::array<ModulationAssignment, maxAssignments> assignments {};
    std::uint64_t assignmentCount = 0;

    /** Makes every voice compute every source until the next rebuild; for writers of the table. */
    void markModulationDemandStale() noexcept;

private:
    std::atomic<std::uint64_t> demand { ModulationDemand::everything };
    std::atomic<std::uint32_t> movingOscillators { ModulationDemand::allOscillators };
    MovingRoutes movingRoutes;
    std::atomic<bool> movingRoutesValid { false };
    bool demandStale = true;
};

} // namespace Morvex
