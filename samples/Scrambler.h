#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Morvex
{

/** The key arithmetic shared by the scrambled container streams.

    Byte p of a container file (p counted from the start of the file) is plain byte p XOR
    key[p AND mask] for a power-of-two key length, else key[p mod length]. A key of length 0 (a
    missing key resource) leaves the bytes unchanged. Each stream owns one 16384-byte scratch
    buffer, allocated at construction, through which it works chunk by chunk. */
class Scrambler
{
public:
    static constexpr int scratchSize = 16384;

protected:
    Scrambler (const std::uint8_t* keyData, std::int64_t keyLength);

    /** dest[i] = source[i] XOR key[index (firstPosition + i)] for i below count; dest and source
        may be the same memory. */
    void applyKey (std::uint8_t* dest, const std::uint8_t* source, std::size_t count,
                   std::int64_t firstPosition) const noexcept;

    const std::uint8_t* key;
    std::int64_t keyLength;
    std::uint64_t keyMask;
    std::unique_ptr<std::uint8_t[]> scratch;
};

} // namespace Morvex
