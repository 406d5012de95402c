#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** The file with every link of its path resolved, however deep the chain and wherever in the
    path it sits (a linked folder as much as a linked file), and "." and ".." applied as the
    system applies them: the path the system opens. None when the file does not exist or a
    link leads nowhere. Compare these, never the written paths, to tell whether a file lies
    inside a folder. */
juce::File getCanonicalFile (const juce::File& file);

} // namespace brackvane_utilities
