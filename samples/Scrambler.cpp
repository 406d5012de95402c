/*
 * XORs bytes with a repeating key chosen by file position, so the same call both scrambles and
 * restores.
 */
#include "Scrambler.h"

namespace Morvex
{

Scrambler::Scrambler (const std::uint8_t* keyData, std::int64_t length)
    : key (length > 0 ? keyData : nullptr),
      keyLength (keyData != nullptr && length > 0 ? length : 0),
      keyMask (keyLength > 0 && (keyLength & (keyLength - 1)) == 0 ? (std::uint64_t) keyLength - 1 : 0),
      scratch (new std::uint8_t[(std::size_t) scratchSize])
{
}

void Scrambler::applyKey (std::uint8_t* dest, const std::uint8_t* source, std::size_t count,
                          std::int64_t firstPosition) const noexcept
{
    if (keyLength == 0)
    {
        if (dest != source)
            for (std::size_t i = 0; i < count; ++i)
                dest[i] = source[i];

        return;
    }

    const auto start = (std::uint64_t) firstPosition;

    if (keyMask != 0)
    {
        // With mask 7, position 10 uses key[2]; with length 6 it uses key[4].
        for (std::size_t i = 0; i < count; ++i)
            dest[i] = (std::uint8_t) (source[i] ^ key[(start + i) & keyMask]);
    }
    else
    {
        const auto length = (std::uint64_t) keyLength;

        for (std::size_t i = 0; i < count; ++i)
            dest[i] = (std::uint8_t) (source[i] ^ key[(start + i) % length]);
    }
}

} // namespace Morvex
