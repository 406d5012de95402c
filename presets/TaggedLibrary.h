#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace corvant
{

/** A library of tagged items held as the children of one value tree, with a sorted index of
    every tag. Tree changes only mark the index out of date (and broadcast a change); it is
    rebuilt when a reader asks for it. Message thread. */
class TaggedLibrary : public juce::ChangeBroadcaster,
                      public juce::ValueTree::Listener
{
public:
    explicit TaggedLibrary (const juce::Identifier& treeType);
    ~TaggedLibrary() override;

    /** Is this property change a change of an item's tags? */
    virtual bool isTagsProperty (const juce::ValueTree& tree, const juce::Identifier& property) = 0;

    /** Is this child an item that carries tags? */
    virtual bool hasTags (const juce::ValueTree& child) = 0;

    juce::ValueTree& getTree() noexcept { return library; }

    /** Rebuilds the index when out of date: every item's tokens (empty ones kept), duplicates
        dropped, in natural order. An empty tree gives an empty index. */
    void updateTags();

    /** The index as last rebuilt; call updateTags first. */
    const juce::StringArray& getTags() const noexcept { return tagIndex; }

    /** Removes one tag from every item that carries it; the item's other tags stay exactly as
        they were, and an item left without tags loses its "tags" property. Only the tree
        changes: files are not rewritten, so a rescan brings the tag back. */
    void removeTagFromAllItems (const juce::String& tag);

    bool areTagsOutOfDate() const noexcept { return tagsOutOfDate; }

    /** A "tags" text split at every "|", tokens kept as they are (empty ones too). Tags never
        hold "|" (it separates them where they are made), so any other character round-trips. */
    static juce::StringArray splitTags (const juce::String& tagText);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

protected:
    void markTagsOutOfDate();

    juce::ValueTree library;
    juce::StringArray tagIndex;
    bool tagsOutOfDate = true;

    JUCE_DECLARE_NON_COPYABLE (TaggedLibrary)
};

} // namespace corvant
