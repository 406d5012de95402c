/*
 * Builds the CRC table at compile time and folds input into the running state byte by byte, so
 * data split over several calls gives the same checksum.
 */
#include "Crc32.h"

#include <array>

namespace brackvane_utilities
{
namespace
{
constexpr std::array<juce::uint32, 256> makeTable()
{
    std::array<juce::uint32, 256> table {};

    for (juce::uint32 i = 0; i < 256; ++i)
    {
        auto c = i;

        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;

        table[i] = c;
    }

    return table;
}

constexpr auto table = makeTable();
} // namespace

void Crc32::update (const void* data, std::size_t numBytes) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    // The state stays uninverted between calls; get() inverts only its result, so more bytes may
    // follow.
    auto c = state;

    for (std::size_t i = 0; i < numBytes; ++i)
        c = table[(c ^ bytes[i]) & 0xff] ^ (c >> 8);

    state = c;
}

} // namespace brackvane_utilities
