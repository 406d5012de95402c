#pragma once

#include <juce_core/juce_core.h>

namespace vantor_host
{

/** A new empty preferences folder for the module, for the life of this object: the per-user data
    folder ($VANTOR_CONFIG_HOME) points to it, so nothing the module stores while the host drives
    it (editor size, settings) reaches the user's preferences. Made before the module is loaded,
    removed with everything in it afterwards. */
class FreshPreferences
{
public:
    FreshPreferences();
    ~FreshPreferences();

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
    bool hadPrevious = false;
    juce::String previous;

    JUCE_DECLARE_NON_COPYABLE (FreshPreferences)
};

} // namespace vantor_host
