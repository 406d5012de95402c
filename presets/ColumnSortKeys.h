#pragma once

#include "utilities/NaturalSortKeys.h"

#include <juce_data_structures/juce_data_structures.h>

/** Natural-order keys of one property's text for every child of a tree, at the children's
    indices. A change of that property on a child renews the child's key at once (one key);
    other changes to the children are left for the next get, which builds all keys anew.
    Message thread. */
class ColumnSortKeys : private juce::ValueTree::Listener
{
public:
    ColumnSortKeys (const juce::ValueTree& tree, const juce::Identifier& property);
    ~ColumnSortKeys() override;

    const juce::ValueTree& getTree() const noexcept { return tree; }
    const juce::Identifier& getProperty() const noexcept { return property; }

    /** The keys, built first if the children changed. */
    const brackvane_utilities::NaturalSortKeys& get();

private:
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& changedProperty) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override { childrenChanged (parent); }
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override { childrenChanged (parent); }
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override { childrenChanged (parent); }
    void valueTreeRedirected (juce::ValueTree&) override { upToDate = false; }

    void childrenChanged (const juce::ValueTree& parent);

    juce::ValueTree tree;
    juce::Identifier property;
    brackvane_utilities::NaturalSortKeys keys;
    bool upToDate = false;

    JUCE_DECLARE_NON_COPYABLE (ColumnSortKeys)
};
