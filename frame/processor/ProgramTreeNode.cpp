/*
 * Orders the program tree for display and exchanges pairs of tree properties, which is how the A/B
 * slots trade values. Sorting orders a node's children first and then recurses into each of them.
 */
#include "ProgramTreeNode.h"

#include <algorithm>

namespace brackvane::plugins
{

bool compareProgramNames (const juce::String& a, const juce::String& b)
{
    static const juce::String factoryDefault ("Factory Default");
    const bool aIsDefault = a == factoryDefault;
    const bool bIsDefault = b == factoryDefault;

    // Two default names fall through and compare as equal, giving false both ways, as std::sort
    // requires of its comparison.
    if (aIsDefault != bIsDefault)
        return aIsDefault;

    return a.compareNatural (b, false) < 0;
}

void sortProgramTree (ProgramTreeNode& node)
{
    if (node.children.size() >= 2)
        std::sort (node.children.begin(), node.children.end(),
                   [] (const ProgramTreeNode& a, const ProgramTreeNode& b) { return compareProgramNames (a.name, b.name); });

    for (auto& child : node.children)
        sortProgramTree (child);
}

void swapProperties (juce::ValueTree tree, const juce::Identifier& first, const juce::Identifier& second,
                     juce::UndoManager* undoManager)
{
    if (! tree.isValid())
        return;

    // Copied before first is overwritten below; otherwise both properties would end up with the
    // value of second.
    const auto firstValue = tree.getProperty (first);

    if (tree.hasProperty (second))
    {
        const auto secondValue = tree.getProperty (second);
        tree.setProperty (first, secondValue, undoManager);
    }

    tree.setProperty (second, firstValue, undoManager);
}

} // namespace brackvane::plugins
