#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** Moves a file that could not be read out of the way, so that a new one can take its place
    without losing it: to "<name>.damaged" beside it, or a numbered variant when that exists.
    Returns where it went; juce::File() when it could not be moved. */
juce::File setAsideDamagedFile (const juce::File& file);

} // namespace brackvane_utilities
