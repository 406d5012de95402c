/*
 * Swaps an environment variable to a new temporary folder for the object's lifetime, then restores
 * it and deletes the folder.
 */
#include "FreshPreferences.h"

#include <cstdlib>

namespace vantor_host
{
namespace
{
constexpr const char* configVariable = "VANTOR_CONFIG_HOME";
}

FreshPreferences::FreshPreferences()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vantor_host-preferences", {}, false))
{
    folder.createDirectory();

    // The value is copied because setenv may invalidate getenv's pointer.
    if (const auto* value = std::getenv (configVariable))
    {
        hadPrevious = true;
        previous = value;
    }

    ::setenv (configVariable, folder.getFullPathName().toRawUTF8(), 1);
}

FreshPreferences::~FreshPreferences()
{
    // Unset and empty are different states, hence the flag.
    if (hadPrevious)
        ::setenv (configVariable, previous.toRawUTF8(), 1);
    else
        ::unsetenv (configVariable);

    folder.deleteRecursively();
}

} // namespace vantor_host
