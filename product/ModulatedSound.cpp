#include "product/ModulatedSound.h"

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

} // namespace Morvex
