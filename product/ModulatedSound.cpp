#include "product/ModulatedSound.h"

#include "product/CorvantVoice.h"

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
}

int ModulatedSound::getVoicesRenderedTogether() const noexcept
{
    return CorvantVoice::maxSideBySide;
}

void ModulatedSound::renderVoices (Voice* const* voicesToRender, std::size_t numVoices, const float* const* inputs,
                                   float* const* const* outputs, std::size_t count)
{
    std::array<CorvantVoice*, CorvantVoice::maxSideBySide> voices {};
    bool together = numVoices > 1 && numVoices <= voices.size();

    for (std::size_t v = 0; together && v < numVoices; ++v)
    {
        voices[v] = dynamic_cast<CorvantVoice*> (voicesToRender[v]);
        together = voices[v] != nullptr;
    }

    if (together)
        CorvantVoice::processSideBySide (voices.data(), numVoices, inputs, outputs, count);
    else
        Sound::renderVoices (voicesToRender, numVoices, inputs, outputs, count);
}

} // namespace Morvex
