#include "VersionNumber.h"

#include <algorithm>
#include <cstdlib>

namespace brackvane_utilities
{

namespace
{
/** The leading decimal number of each of the first `numParts` parts (0 when missing). */
template <typename Visit>
void forEachVersionPart (const juce::String& text, int numParts, Visit&& visit)
{
    juce::StringArray tokens;
    tokens.addTokens (text, ".,", {});
    tokens.trim();
    tokens.removeEmptyStrings();

    for (int i = 0; i < numParts; ++i)
        visit (std::strtoll (tokens[i].toRawUTF8(), nullptr, 10));
}
} // namespace

std::int32_t versionStringToInt (const juce::String& text, int numParts)
{
    // Unsigned, so that large parts wrap instead of overflowing.
    std::uint32_t result = 0;
    forEachVersionPart (text, numParts, [&] (long long part) { result = result * 256u + (std::uint32_t) part; });
    return (std::int32_t) result;
}

std::int64_t versionStringToComparable (const juce::String& text, int numParts)
{
    std::int64_t result = 0;
    numParts = std::clamp (numParts, 0, 7);
    forEachVersionPart (text, numParts, [&] (long long part) { result = result * 256 + std::clamp (part, 0LL, 255LL); });
    return result;
}

} // namespace brackvane_utilities
