#pragma once

#include <juce_core/juce_core.h>

namespace corvant
{

/** The identifier of a text made at run time (per-stage attribute names such as "rate00"),
    made once from the string pool and kept for the life of the process, so a handler that
    builds names from counters does not go through the pool's lock each time. The reference
    stays valid. Message thread only: the cache has no lock. */
const juce::Identifier& getCachedIdentifier (const juce::String& text);

} // namespace corvant
