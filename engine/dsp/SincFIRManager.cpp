#include "SincFIRManager.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

SincFIRManager::SincFIRManager() : setStorage (new SincFIR[numSets]), sets (setStorage.get())
{
    sets[0].makeLinear (1.0f);
    sets[1].makeLinear (1.0f); // made, but no speed uses it
    lookup[0] = &sets[0];
    std::uint64_t next = 1;

    for (int c = 1; c <= 9; ++c)
    {
        const auto b = (std::uint64_t) 1 << c;
        sets[2 * c].design ((float) b, 1.0f);
        sets[2 * c + 1].design (1.5f * (float) b, 1.0f);

        for (; next < b + b / 2; ++next)
            lookup[next] = &sets[2 * c];

        for (; next < 2 * b; ++next)
            lookup[next] = &sets[2 * c + 1];
    }
}

const SincFIR* SincFIRManager::getKernelSet (double speed) const noexcept
{
    if (! (speed >= 0.0 && speed < (double) lookupSize))
        return lookup[lookupSize - 1];

    return lookup[(std::size_t) speed];
}

const float* SincFIRManager::getKernel (double speed, double fraction) const noexcept
{
    const int phase = std::clamp ((int) (fraction * 256.0), 0, SincFIR::numPhases);
    return getKernelSet (speed)->getTaps (phase);
}

} // namespace Morvex
