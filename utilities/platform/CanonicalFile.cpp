/*
 * Resolves a path with realpath and returns it as a File; an empty path and a failed lookup both
 * give an empty File.
 */
#include "CanonicalFile.h"

#include <cstdlib>

namespace brackvane_utilities
{

juce::File getCanonicalFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return {};

    char* real = ::realpath (file.getFullPathName().toRawUTF8(), nullptr);

    if (real == nullptr)
        return {};

    const juce::File resolved (juce::String::fromUTF8 (real));
    std::free (real);
    return resolved;
}

} // namespace brackvane_utilities
