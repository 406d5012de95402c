#pragma once

#include "TaggedLibrary.h"

namespace corvant
{

/** The merged tags of one or more tagged libraries and the user's selection of them.

    Library changes only mark the list out of date; the next reader rebuilds it. Selected tags
    that vanish are dropped then; when no library carries any tag the list and the selection
    are empty. Tags compare exactly, with case. Message thread.
*/
class TagManager : public juce::ChangeBroadcaster,
                   public juce::ChangeListener
{
public:
    TagManager();
    ~TagManager() override;

    void addLibrary (TaggedLibrary* library);
    void removeLibrary (TaggedLibrary* library);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Merges the libraries' tags when out of date: duplicates dropped, then trimmed, empty ones
        dropped, sorted by character code. */
    void updateTags();

    const juce::StringArray& getAllTags() { updateTags(); return allTags; }
    const juce::StringArray& getSelectedTags() { updateTags(); return selectedTags; }

    /** Unselects a selected tag, else selects a known one; then broadcasts. */
    void toggleTag (const juce::String& tag);

    /** Selects a known tag alone (an unknown one clears the selection); then broadcasts. */
    void selectOnlyTag (const juce::String& tag);

    /** Removes the tag from every item of every library; then broadcasts. */
    void removeTag (const juce::String& tag);

    bool tagsOutOfDate = true;

private:
    void markOutOfDate();

    juce::StringArray allTags, selectedTags;
    juce::Array<TaggedLibrary*> libraries;

    JUCE_DECLARE_NON_COPYABLE (TagManager)
};

} // namespace corvant
