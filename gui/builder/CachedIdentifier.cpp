#include "CachedIdentifier.h"

#include <unordered_map>

namespace corvant
{

const juce::Identifier& getCachedIdentifier (const juce::String& text)
{
    // Node-based: references to the stored identifiers survive later insertions.
    static std::unordered_map<juce::String, juce::Identifier> cache (8);

    auto& stored = cache[text];

    if (stored.toString() != text)
        stored = juce::Identifier (text);

    return stored;
}

} // namespace corvant
