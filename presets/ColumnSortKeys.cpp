/*
 * Keeps natural-sort keys in step with a tree lazily: the listener callbacks either renew one key
 * in place or clear upToDate, and get() rebuilds the lot when that flag is clear.
 */
#include "ColumnSortKeys.h"

ColumnSortKeys::ColumnSortKeys (const juce::ValueTree& sortedTree, const juce::Identifier& sortedProperty)
    : tree (sortedTree), property (sortedProperty)
{
    tree.addListener (this);
}

ColumnSortKeys::~ColumnSortKeys()
{
    tree.removeListener (this);
}

const brackvane_utilities::NaturalSortKeys& ColumnSortKeys::get()
{
    if (! upToDate)
    {
        keys = {};
        keys.reserve ((std::size_t) tree.getNumChildren(), 24);

        for (const auto& child : tree)
            keys.add (child[property].toString());

        upToDate = true;
    }

    return keys;
}

void ColumnSortKeys::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& changedProperty)
{
    // Stale keys are rebuilt as a whole later. The parent test leaves out deeper descendants and
    // the tree itself, whose changes also arrive here.
    if (! upToDate || changedProperty != property || changed.getParent() != tree)
        return;

    const auto index = tree.indexOf (changed);

    if (index >= 0 && (std::size_t) index < keys.size())
        keys.replace ((std::size_t) index, changed[property].toString());
    else
        upToDate = false;
}

void ColumnSortKeys::childrenChanged (const juce::ValueTree& parent)
{
    if (parent == tree)
        upToDate = false;
}
