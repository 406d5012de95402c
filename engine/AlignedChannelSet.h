#pragma once

#include "engine/AlignedFloatBuffer.h"

#include <cstdint>
#include <memory>

namespace Morvex
{

/** A multi-channel scratch buffer of 16-byte aligned channels, all of one length.

    Sounds, buses and voices accumulate into one. Allocates only in setSize, which is called
    from prepare and channel-count changes, never while rendering.
*/
class AlignedChannelSet
{
public:
    AlignedChannelSet() = default;
    ~AlignedChannelSet() = default;

    AlignedChannelSet (const AlignedChannelSet&) = delete;
    AlignedChannelSet& operator= (const AlignedChannelSet&) = delete;

    /** Makes the set hold `channels` channels of `samples` zeroed samples each. A change of
        channel count recreates every channel; otherwise only channels whose length differs are
        reallocated (and zeroed), so an unchanged set keeps its samples. Counts <= 0 mean none. */
    void setSize (std::int32_t channels, std::int32_t samples);

    std::int32_t getNumChannels() const noexcept { return numChannels; }

    /** The length of every channel (0 with no channels). */
    std::int32_t getNumSamples() const noexcept { return numChannels > 0 ? channels[0].getSize() : 0; }

    /** Channel i (below getNumChannels), null while the channels are empty. */
    float* getChannel (std::int32_t i) const noexcept { return channelPointers[i]; }

    /** One pointer per channel, for process calls. */
    float* const* getChannelPointers() const noexcept { return channelPointers.get(); }

private:
    void refreshPointers() noexcept;

    std::unique_ptr<AlignedFloatBuffer[]> channels;
    std::int32_t numChannels = 0;
    std::unique_ptr<float*[]> channelPointers;
};

} // namespace Morvex
