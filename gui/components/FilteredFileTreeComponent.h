#pragma once

#include "CorvantFileBrowserComponent.h"
#include "FileTreeSelection.h"
#include "SearchFieldComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** A library browser with a search field above its tree. It owns its directory list, scanned on
    one background thread that all filtered trees share, and is that list's filter: a file passes
    when its name matches one of the wildcard patterns (ignoring case) and, while a search text is
    set, its name without the extension contains that text (ignoring case); links that leave the
    library folder or lead back up it are never offered.

    Like CorvantFileBrowserComponent it keeps the properties "library" and "loadIndex" and tells
    its listeners of the tree's events with itself as the source.
*/
class FilteredFileTreeComponent : public juce::Component,
                                  private juce::FileFilter,
                                  private juce::FileBrowserListener
{
public:
    FilteredFileTreeComponent();
    ~FilteredFileTreeComponent() override;

    /** Shows the folder (with its subfolders and files) and rescans it. */
    void setDirectory (const juce::File& folder);
    juce::DirectoryContentsList& getDirectoryContentsList() noexcept { return list; }

    /** Sets the wildcard text and parses it into the pattern list; the list is filtered again
        when the patterns changed. */
    void setWildcard (const juce::String& text);
    juce::String getWildcard() const;
    juce::StringArray getPatterns() const;

    /** Lower-cases the text, splits it at ";" and "," (quotes group), trims the patterns and drops
        empty ones; "*.*" becomes "*", and any "*" makes the list that single pattern. */
    static void parseWildcards (const juce::String& text, juce::StringArray& patterns);

    juce::FileTreeComponent& getTree() noexcept { return tree; }
    SearchFieldComponent& getSearchField() noexcept { return searchField; }
    FileTreeSelection& getSelection() noexcept { return selection; }

    void addBrowserListener (CorvantFileBrowserComponent::Listener* listener) { listeners.add (listener); }
    void removeBrowserListener (CorvantFileBrowserComponent::Listener* listener) { listeners.remove (listener); }
    const juce::ListenerList<CorvantFileBrowserComponent::Listener>& getBrowserListeners() const noexcept { return listeners; }

    void resized() override;

    /** Height of the search row. */
    static constexpr int searchHeight = 24;

private:
    bool isFileSuitable (const juce::File& file) const override;
    bool isDirectorySuitable (const juce::File& folder) const override;

    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& event) override;
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File& newRoot) override;

    struct ScanThread;

    // What the filter reads on the scanning thread.
    mutable juce::CriticalSection filterLock;
    juce::File folder;
    juce::String wildcard, searchText;
    juce::StringArray patterns;

    juce::SharedResourcePointer<ScanThread> scanThread;
    juce::DirectoryContentsList list;
    juce::FileTreeComponent tree;
    FileTreeSelection selection { tree };
    SearchFieldComponent searchField;
    juce::Label searchLabel;
    juce::ListenerList<CorvantFileBrowserComponent::Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilteredFileTreeComponent)
};

} // namespace corvant
