/*
 * Turns a read speed into an index on a logarithmic grid of kernel sets, and a fraction into a
 * phase of that set, reading a table designed on first use.
 */
#include "SincFIRManager.h"

#include <algorithm>
#include <cmath>

namespace Morvex
{

namespace
{
const std::shared_ptr<const SincFIR[]>& sharedSets()
{
    static const std::shared_ptr<const SincFIR[]> shared = SincFIRManager::designSets();
    return shared;
}
} // namespace

std::shared_ptr<const SincFIR[]> SincFIRManager::designSets()
{
    std::shared_ptr<SincFIR[]> designed (new SincFIR[numSets]);

    for (int i = 0; i < numSets; ++i)
        designed[i].design ((float) std::exp2 ((double) i / setsPerOctave), 1.0f);

    return designed;
}

SincFIRManager::SincFIRManager() : setStorage (sharedSets()), sets (setStorage.get())
{
}

const SincFIR* SincFIRManager::getKernelSet (double speed) const noexcept
{
    // Written as a negated range test so that NaN, which fails both comparisons, also ends here.
    if (! (speed >= 0.0 && speed <= maxRatio))
        return &sets[numSets - 1];

    if (speed <= 1.0)
        return &sets[0];

    // A speed on the grid (to within rounding) takes its own set.
    const auto index = (int) std::ceil (std::log2 (speed) * setsPerOctave - 1.0e-9);
    // Speed 1.5 gives 24 x 0.585 = 14.04, so set 15, designed for ratio 1.542.
    return &sets[std::clamp (index, 0, numSets - 1)];
}

const float* SincFIRManager::getKernel (double speed, double fraction) const noexcept
{
    const int phase = std::clamp ((int) (fraction * SincFIR::numPhases), 0, SincFIR::numPhases);
    return getKernelSet (speed)->getTaps (phase);
}

} // namespace Morvex
