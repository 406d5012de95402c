/*
 * Sizes a set of equal-length channels and keeps a parallel array of raw pointers in step with
 * their blocks, refreshing it after each reallocation.
 */
#include "engine/AlignedChannelSet.h"

namespace Morvex
{

void AlignedChannelSet::setSize (std::int32_t newNumChannels, std::int32_t samples)
{
    if (newNumChannels < 0)
        newNumChannels = 0;

    if (newNumChannels != numChannels)
    {
        // The count stays 0 until both new arrays exist, so an allocation that throws leaves an
        // empty set, not a count without channels.
        channelPointers.reset();
        channels.reset();
        numChannels = 0;

        if (newNumChannels > 0)
        {
            channels.reset (new AlignedFloatBuffer[(std::size_t) newNumChannels]);
            channelPointers.reset (new float*[(std::size_t) newNumChannels]);
            numChannels = newNumChannels;
            refreshPointers();
        }
    }

    const auto length = samples > 0 ? samples : 0;

    if (numChannels == 0 || channels[0].getSize() == length)
        return;

    for (std::int32_t i = 0; i < numChannels; ++i)
        channels[i].setSize (length);

    refreshPointers();
}

void AlignedChannelSet::refreshPointers() noexcept
{
    for (std::int32_t i = 0; i < numChannels; ++i)
        channelPointers[i] = channels[i].getData();
}

} // namespace Morvex
