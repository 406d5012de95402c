/*
 * Joins the tag lists of the registered libraries and holds the user's selection from them. A
 * library's change message ends in markOutOfDate, which only raises a flag and passes the message
 * on. Toggling or selecting calls updateTags first, so the choice is tested against the rebuilt
 * list. The libraries are listened to, not owned, and must stay alive while registered here.
 */
#include "TagManager.h"

namespace corvant
{

TagManager::TagManager() = default;

TagManager::~TagManager()
{
    for (auto* library : libraries)
        library->removeChangeListener (this);
}

void TagManager::addLibrary (TaggedLibrary* library)
{
    if (library == nullptr || libraries.contains (library))
        return;

    libraries.add (library);
    library->addChangeListener (this);
    markOutOfDate();
}

void TagManager::removeLibrary (TaggedLibrary* library)
{
    if (library == nullptr)
        return;

    libraries.removeFirstMatchingValue (library);
    library->removeChangeListener (this);
    markOutOfDate();
}

void TagManager::changeListenerCallback (juce::ChangeBroadcaster*)
{
    markOutOfDate();
}

void TagManager::markOutOfDate()
{
    tagsOutOfDate = true;
    sendChangeMessage();
}

void TagManager::updateTags()
{
    if (! tagsOutOfDate)
        return;

    juce::StringArray merged;

    for (auto* library : libraries)
    {
        // getTags returns the index as last rebuilt, so each library has to bring its own up to
        // date first.
        library->updateTags();
        merged.addArray (library->getTags());
    }

    merged.removeDuplicates (false);
    merged.trim();
    merged.removeEmptyStrings (true);
    std::sort (merged.begin(), merged.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });

    allTags = std::move (merged);

    // Runs backwards, so that removing an entry shifts only those already checked.
    for (int i = selectedTags.size(); --i >= 0;)
        if (! allTags.contains (selectedTags[i]))
            selectedTags.remove (i);

    tagsOutOfDate = false;
}

void TagManager::toggleTag (const juce::String& tag)
{
    updateTags();

    if (selectedTags.contains (tag))
        selectedTags.removeString (tag);
    else if (allTags.contains (tag))
        selectedTags.add (tag);

    sendChangeMessage();
}

void TagManager::selectOnlyTag (const juce::String& tag)
{
    updateTags();
    selectedTags.clear();

    if (allTags.contains (tag))
        selectedTags.add (tag);

    sendChangeMessage();
}

void TagManager::removeTag (const juce::String& tag)
{
    for (auto* library : libraries)
        library->removeTagFromAllItems (tag);

    // Marks the list stale at once, without waiting for the libraries' own change messages, which
    // JUCE delivers later.
    markOutOfDate();
}

} // namespace corvant
