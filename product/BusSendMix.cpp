/*
 * Splits a stereo block between a bus's dry and send pairs by one share, with plain paths for when
 * nothing has to glide.
 */
#include "product/BusSendMix.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace Morvex
{

void BusSendMix::addInto (const float* const* mixed, float* const* bus, std::size_t count, float share) noexcept
{
    const bool busHasSends = bus[2] != nullptr && bus[3] != nullptr;
    const float start = gain;
    const float target = busHasSends ? share : 0.0f;
    // Stored before the branches, so each way out leaves the share this block ends with. A bus
    // without a send pair leaves 0, and a later send glides up from there.
    gain = target;

    if (! busHasSends || (start == 0.0f && target == 0.0f))
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::add (bus[c], mixed[c], (int) count);

        return;
    }

    if (start == target)
    {
        for (int c = 0; c < 2; ++c)
        {
            juce::FloatVectorOperations::addWithMultiply (bus[c], mixed[c], 1.0f - target, (int) count);
            juce::FloatVectorOperations::addWithMultiply (bus[c + 2], mixed[c], target, (int) count);
        }

        return;
    }

    // A change glides from the last block's share to the new one, reached on the last sample.
    const float slope = (target - start) / (float) std::max<std::size_t> (count, 1);

    for (int c = 0; c < 2; ++c)
    {
        const float* x = mixed[c];
        float* dry = bus[c];
        float* send = bus[c + 2];

        for (std::size_t i = 0; i < count; ++i)
        {
            // From 0 to 1 over 4 samples g runs 0.25, 0.5, 0.75, 1; the dry and send weights add
            // up to 1 on each sample.
            const float g = start + slope * (float) (i + 1);
            dry[i] += x[i] * (1.0f - g);
            send[i] += x[i] * g;
        }
    }
}

} // namespace Morvex
