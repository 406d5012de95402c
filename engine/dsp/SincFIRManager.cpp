#include "SincFIRManager.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

SincFIRManager::SincFIRManager() : setStorage (new SincFIR[numSets]), sets (setStorage.get())
{
    for (int i = 0; i < numSets; ++i)
        sets[i].design ((float) std::exp2 ((double) i / setsPerOctave), 1.0f);
}

const SincFIR* SincFIRManager::getKernelSet (double speed) const noexcept
{
    if (! (speed >= 0.0 && speed < maxRatio))
        return &sets[numSets - 1];

    if (speed <= 1.0)
        return &sets[0];

    const auto index = (int) std::lround (std::log2 (speed) * setsPerOctave);
    return &sets[std::min (index, numSets - 1)];
}

const float* SincFIRManager::getKernel (double speed, double fraction) const noexcept
{
    const int phase = std::clamp ((int) (fraction * 256.0), 0, SincFIR::numPhases);
    return getKernelSet (speed)->getTaps (phase);
}

} // namespace Morvex
