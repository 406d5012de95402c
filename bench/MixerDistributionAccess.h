#pragma once

#include "engine/MixerThreadPool.h"

namespace Morvex::MultiCPU
{

/** Lets a benchmark render with the voice mixer's former distribution (one voice per atomic
    take, every worker woken, one cost for all voices), beside the current one in the same run. */
struct MixerDistributionAccess
{
    static void useFormer (MixerThreadPool& pool) noexcept
    {
        pool.distribution = MixerThreadPool::Distribution::formerPerVoice;
    }
};

} // namespace Morvex::MultiCPU
