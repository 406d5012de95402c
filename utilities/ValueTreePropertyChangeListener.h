#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace brackvane_utilities
{

/** A value-tree listener for classes that only care about property changes: every other
    notification has an empty body. */
class ValueTreePropertyChangeListener : public juce::ValueTree::Listener
{
public:
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}
};

} // namespace brackvane_utilities
