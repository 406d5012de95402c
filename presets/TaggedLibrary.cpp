/*
 * Collects the distinct tags of a value tree's children and can remove one from all of them. Tree
 * callbacks ask the derived class whether a change touches tags and, if so, set a flag and
 * broadcast; updateTags does the work later and clears the flag. Removing a tag writes to the tree
 * only and leaves the index to those callbacks.
 */
#include "TaggedLibrary.h"

#include "PresetIds.h"

#include <unordered_set>

namespace corvant
{

TaggedLibrary::TaggedLibrary (const juce::Identifier& treeType)
    : library (treeType)
{
    library.addListener (this);
}

TaggedLibrary::~TaggedLibrary()
{
    library.removeListener (this);
}

juce::StringArray TaggedLibrary::splitTags (const juce::String& tagText)
{
    // No quote characters: a tag such as `12" Mix` must not swallow the tags after it.
    juce::StringArray tokens;
    tokens.addTokens (tagText, "|", {});
    return tokens;
}

void TaggedLibrary::updateTags()
{
    if (! tagsOutOfDate)
        return;

    juce::StringArray all;
    std::unordered_set<juce::String> seen;

    // The set drops repeats: items with "Bass|Warm" and "Warm|Lead" are indexed as Bass, Lead,
    // Warm. An item without the property yields no tokens.
    for (int i = library.getNumChildren(); --i >= 0;)
        for (const auto& tag : splitTags (library.getChild (i)[PresetIds::tags].toString()))
            if (seen.insert (tag).second)
                all.add (tag);

    all.sortNatural();
    tagIndex = std::move (all);
    tagsOutOfDate = false;
}

void TaggedLibrary::removeTagFromAllItems (const juce::String& tag)
{
    for (int i = library.getNumChildren(); --i >= 0;)
    {
        // A ValueTree is a handle to shared data, so changing this copy changes the library's
        // item.
        auto child = library.getChild (i);
        auto tokens = splitTags (child[PresetIds::tags].toString());
        const auto index = tokens.indexOf (tag);

        if (index < 0)
            continue;

        // Drops every exact match: "Bass|Warm|Lead" without Warm becomes "Bass|Lead".
        tokens.removeString (tag);
        const auto rest = tokens.joinIntoString ("|");

        if (rest.isNotEmpty())
            child.setProperty (PresetIds::tags, rest, nullptr);
        else
            child.removeProperty (PresetIds::tags, nullptr);
    }
}

void TaggedLibrary::markTagsOutOfDate()
{
    tagsOutOfDate = true;
    sendChangeMessage();
}

void TaggedLibrary::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (isTagsProperty (tree, property))
        markTagsOutOfDate();
}

void TaggedLibrary::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (hasTags (child))
        markTagsOutOfDate();
}

void TaggedLibrary::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    // The last item gone empties the index even when it had no tags of its own.
    if (hasTags (child) || (parent == library && library.getNumChildren() == 0 && ! tagIndex.isEmpty()))
        markTagsOutOfDate();
}

} // namespace corvant
