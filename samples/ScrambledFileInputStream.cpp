/*
 * Reads a file in chunks through a scratch buffer and applies the key to the bytes on their way to
 * the caller, according to their position in the file.
 */
#include "ScrambledFileInputStream.h"

#include <algorithm>

namespace Morvex
{

ScrambledFileInputStream::ScrambledFileInputStream (brackvane_utilities::GuardedFileInputStream&& opened,
                                                    const std::uint8_t* keyData, std::int64_t length)
    : brackvane_utilities::GuardedFileInputStream (std::move (opened)), Scrambler (keyData, length)
{
}

int ScrambledFileInputStream::read (void* destBuffer, int bytesToRead)
{
    auto* dest = static_cast<std::uint8_t*> (destBuffer);
    int total = 0;

    while (total < bytesToRead)
    {
        const int chunk = std::min (bytesToRead - total, scratchSize);
        // Taken before the read, which advances the position; applyKey needs the place where the
        // chunk began.
        const auto chunkStart = getPosition();
        const int got = brackvane_utilities::GuardedFileInputStream::read (scratch.get(), chunk);

        // An error or the end of the file keeps the bytes already delivered, so the result is
        // never negative.
        if (got <= 0)
            break;

        applyKey (dest + total, scratch.get(), (std::size_t) got, chunkStart);
        total += got;

        if (got < chunk)
            break;
    }

    return total;
}

} // namespace Morvex
