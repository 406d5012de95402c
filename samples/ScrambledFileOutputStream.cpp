/*
 * Scrambles outgoing bytes chunk by chunk in the scratch buffer and hands each chunk to the file
 * stream, leaving the caller's memory unchanged.
 */
#include "ScrambledFileOutputStream.h"

#include <algorithm>

namespace Morvex
{

ScrambledFileOutputStream::ScrambledFileOutputStream (const juce::File& file, const std::uint8_t* keyData,
                                                      std::int64_t length)
    : juce::FileOutputStream (file, (size_t) scratchSize), Scrambler (keyData, length)
{
}

bool ScrambledFileOutputStream::write (const void* source, size_t numBytes)
{
    const auto* bytes = static_cast<const std::uint8_t*> (source);
    size_t done = 0;

    while (done < numBytes)
    {
        const auto chunk = std::min (numBytes - done, (size_t) scratchSize);
        // getPosition() has moved past the previous chunk by now, so the key index carries on
        // without a gap.
        applyKey (scratch.get(), bytes + done, chunk, getPosition());

        if (! juce::FileOutputStream::write (scratch.get(), chunk))
            return false;

        done += chunk;
    }

    return true;
}

} // namespace Morvex
