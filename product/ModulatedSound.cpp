/*
 * Keeps the modulation demand in step with the parameters and renders groups of voices. Writing a
 * demand input row publishes the widest answers at once, and rebuildModulationDemand later
 * replaces them with exact ones. renderVoices chooses between joint rendering and one voice at a
 * time.
 */
#include "product/ModulatedSound.h"

#include "product/CorvantVoice.h"

#include <algorithm>

namespace Morvex
{

ModulatedSound::ModulatedSound (Synthesizer* synthesizerToUse) : Sound (synthesizerToUse)
{
    setNumParameters (numParameters);
}

void ModulatedSound::setParameter (int index, float value)
{
    Sound::setParameter (index, value);

    if (ModulationDemand::isInputRow (index))
        markModulationDemandStale();
}

void ModulatedSound::markModulationDemandStale() noexcept
{
    demandStale = true;
    movingRoutesValid.store (false, std::memory_order_release);
    demand.store (ModulationDemand::everything, std::memory_order_release);
    movingOscillators.store (ModulationDemand::allOscillators, std::memory_order_release);
}

void ModulatedSound::rebuildModulationDemand() noexcept
{
    if (! demandStale)
        return;

    demandStale = false;
    demand.store (ModulationDemand::of (*this), std::memory_order_release);
    movingOscillators.store (ModulationDemand::movingOscillators (*this), std::memory_order_release);
    ModulationDemand::movingRoutes (*this, movingRoutes);
    // Set last, with release order: a voice that loads true also sees the finished contents of
    // movingRoutes.
    movingRoutesValid.store (true, std::memory_order_release);
}

int ModulatedSound::getVoicesRenderedTogether() const noexcept
{
    return CorvantVoice::maxSideBySide;
}

void ModulatedSound::renderVoices (Voice* const* voicesToRender, std::size_t numVoices, const float* const* inputs,
                                   float* const* const* outputs, std::size_t count)
{
    // Product voices that fill every output channel write their samples instead of adding them
    // to cleared ones.
    const int channels = (int) std::min<std::int64_t> (getNumChannels(), maxChannels);
    // Sized by the same constant that getVoicesRenderedTogether reports. A larger group counts as
    // not product and is rendered voice by voice.
    std::array<CorvantVoice*, CorvantVoice::maxSideBySide> voices {};
    bool product = numVoices > 0 && numVoices <= voices.size();
    bool writes = product;

    for (std::size_t v = 0; product && v < numVoices; ++v)
    {
        voices[v] = dynamic_cast<CorvantVoice*> (voicesToRender[v]);
        product = voices[v] != nullptr;
        // One voice that can't fill all channels makes the whole group add, since a single output
        // mode serves every voice.
        writes = writes && product && voices[v]->writesWhole (channels);
    }

    // Adding needs silent buffers to start from. A voice of another kind also ends up here,
    // because it turns writes off.
    for (std::size_t v = 0; ! writes && v < numVoices; ++v)
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::clear (outputs[v][c], count);

    const auto output = writes ? CorvantVoice::Output::write : CorvantVoice::Output::add;

    if (product && numVoices > 1)
    {
        CorvantVoice::processSideBySide (voices.data(), numVoices, inputs, outputs, count, output);
        return;
    }

    for (std::size_t v = 0; v < numVoices; ++v)
    {
        // Each voice's own generator is in scope just while that voice renders, so its random
        // draws don't depend on the other voices in the loop.
        const DspRandom::Scope ownRandom (voicesToRender[v]->getRandom());

        if (product)
            voices[v]->process (inputs, outputs[v], count, output);
        else
            voicesToRender[v]->process (inputs, outputs[v], count);
    }
}

} // namespace Morvex
