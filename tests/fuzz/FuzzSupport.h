#pragma once

#include "samples/MultiSampleFormatReader.h"

#include <cstddef>
#include <cstdint>

namespace fuzz_support
{

/** Reads every item, zone and property of a reader's tree, with indexes in and out of range. */
inline void walkTree (Morvex::MultiSampleFormatReader& reader)
{
    const int items = reader.getNumMultiSamples();

    for (int i = -1; i <= items; ++i)
    {
        const int zones = reader.getNumZones (i);

        for (int z = -1; z <= zones; ++z)
        {
            const auto zone = reader.getZone (i, z);

            for (int p = 0; p < zone.getNumProperties(); ++p)
                zone[zone.getPropertyName (p)].toString();
        }
    }
}

/** Reads every frame of every channel, and the silent pads on both sides. */
inline void touchFrames (const Morvex::Sample& sample)
{
    volatile float sum = 0.0f;

    for (std::uint64_t c = 0; c < sample.getNumChannels(); ++c)
        if (const auto* frames = sample.getReadPointer (c))
            for (std::int64_t i = -32; i < (std::int64_t) sample.getNumSamples() + 32; ++i)
                sum = sum + frames[i];
}

} // namespace fuzz_support
