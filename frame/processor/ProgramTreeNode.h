#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace brackvane::plugins
{

/** A named node of the program tree shown by the program selector. */
struct ProgramTreeNode
{
    juce::String name;
    std::vector<ProgramTreeNode> children;
};

/** True when a comes before b: "Factory Default" first, then natural order ignoring case. */
bool compareProgramNames (const juce::String& a, const juce::String& b);

/** Sorts every level of the tree by compareProgramNames, depth first. */
void sortProgramTree (ProgramTreeNode& node);

/** Exchanges the values of two properties, or copies `first` into `second` when `second` is
    absent; both writes go through the undo manager. */
void swapProperties (juce::ValueTree tree, const juce::Identifier& first, const juce::Identifier& second,
                     juce::UndoManager* undoManager);

} // namespace brackvane::plugins
