#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace corvant
{

/** What the layout editor needs of the GUI description apart from editing it: the numbers that
    pair nodes with built components, finding a node by its number, and saving the edited
    description. Message thread only. */
class LayoutDescription
{
public:
    /** Gives every node under `root` (itself included) that has no number one of its own, above
        every number already used (the lowest unused positive one once the highest int is used),
        depth first; nodes that have one keep it. */
    static void assignInternalIds (juce::ValueTree root);

    /** The node's number; -1 when it has none. */
    static int getInternalId (const juce::ValueTree& node);

    /** The first node under `root` (itself included, depth first) with that number; invalid for
        -1 or when none has it. */
    static juce::ValueTree findNode (const juce::ValueTree& root, int id);

    /** The description as XML text without the editor's numbers. */
    static juce::String toText (const juce::ValueTree& description);

    /** Writes `toText` to the file through a temporary file renamed over it, so the file holds
        either the old or the whole new description. */
    static juce::Result save (const juce::ValueTree& description, const juce::File& file);
};

} // namespace corvant
