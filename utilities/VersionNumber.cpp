#include "VersionNumber.h"

#include <cstdlib>

namespace brackvane_utilities
{

std::int32_t versionStringToInt (const juce::String& text, int numParts)
{
    juce::StringArray tokens;
    tokens.addTokens (text, ".,", {});
    tokens.trim();
    tokens.removeEmptyStrings();

    // Unsigned, so that large parts wrap instead of overflowing.
    std::uint32_t result = 0;

    for (int i = 0; i < numParts; ++i)
    {
        const auto part = std::strtoll (tokens[i].toRawUTF8(), nullptr, 10);
        result = result * 256u + (std::uint32_t) part;
    }

    return (std::int32_t) result;
}

} // namespace brackvane_utilities
