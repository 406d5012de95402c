#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace brackvane_utilities
{

/** The CRC-32 that zip archives store for each entry (reflected polynomial 0xEDB88320, initial
    value and final XOR 0xFFFFFFFF), computed over bytes fed in pieces. */
class Crc32
{
public:
    void update (const void* data, std::size_t numBytes) noexcept;

    /** The checksum of every byte fed so far (0 for none). */
    juce::uint32 get() const noexcept { return ~state; }

private:
    juce::uint32 state = 0xffffffff;
};

} // namespace brackvane_utilities
