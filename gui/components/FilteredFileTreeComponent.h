#pragma once

#include "CorvantFileBrowserComponent.h"
#include "FileBrowserMemory.h"
#include "FileTreeSelection.h"
#include "SearchFieldComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvant
{

/** A library browser with a search field above its tree. It owns its directory list, scanned on
    one background thread that all filtered trees share while at least one exists (the last one
    stops it), and is that list's filter: a file passes when its name matches one of the wildcard
    patterns (ignoring case) and, while a search text is set, its base name contains that text
    (ignoring case); links that leave the library folder or lead back up it are never offered.

    Like CorvantFileBrowserComponent it keeps the properties "library" and "loadIndex" and tells
    its listeners of the tree's events with its own load index.
*/
class FilteredFileTreeComponent : public juce::Component,
                                  private juce::FileFilter,
                                  private juce::FileBrowserListener,
                                  private SearchFieldComponent::Listener
{
public:
    /** The layout of the search field and the tree; the body is the default used when no
        look-and-feel implements the interface. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        /** The search field on top, min (H, item height + 2) high, the tree below. */
        virtual void layoutFilteredFileTree (FilteredFileTreeComponent& browser, juce::FileTreeComponent& tree,
                                             SearchFieldComponent& searchField);
    };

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
    juce::String getSearchText() const;

    /** Lower-cases the text, splits it at ";" and "," (quotes group and stay), trims the
        patterns and drops empty ones; "*.*" becomes "*", and any "*" makes the list that single
        pattern. */
    static void parseWildcards (const juce::String& text, juce::StringArray& patterns);

    /** The file name's text between its last '\\' or '/' and its last '.', when at least one
        character lies between them; otherwise the whole name. */
    static juce::String getSearchableName (const juce::String& name);

    juce::FileTreeComponent& getTree() noexcept { return tree; }
    SearchFieldComponent& getSearchField() noexcept { return searchField; }
    FileTreeSelection& getSelection() noexcept { return selection; }

    /** Restores the recent search terms and, once listed, the picked file from the memory, and
        writes them back into it from now on (the terms when the browser goes). */
    void setMemory (std::shared_ptr<FileBrowserMemory> memory);

    void addBrowserListener (CorvantFileBrowserComponent::Listener* listener) { listeners.add (listener); }
    void removeBrowserListener (CorvantFileBrowserComponent::Listener* listener) { listeners.remove (listener); }
    const juce::ListenerList<CorvantFileBrowserComponent::Listener>& getBrowserListeners() const noexcept { return listeners; }

    /** Whether the shared scanning thread runs (some filtered tree exists and has started it). */
    static bool isScanThreadRunning();

    static LookAndFeelMethods& getDefaultLookAndFeelMethods();

    void resized() override;
    void colourChanged() override;

private:
    bool isFileSuitable (const juce::File& file) const override;
    bool isDirectorySuitable (const juce::File& folder) const override;

    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& event) override;
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File& newRoot) override;

    void searchTextChanged (SearchFieldComponent& field) override;

    struct ScanThread;

    // What the filter reads on the scanning thread.
    mutable juce::CriticalSection filterLock;
    juce::File folder;
    juce::String wildcardText, searchText;
    juce::StringArray wildcards;

    juce::SharedResourcePointer<ScanThread> scanThread;
    juce::DirectoryContentsList list;
    juce::FileTreeComponent tree;
    FileTreeSelection selection { tree };
    SearchFieldComponent searchField;
    juce::ListenerList<CorvantFileBrowserComponent::Listener> listeners;
    std::shared_ptr<FileBrowserMemory> memory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilteredFileTreeComponent)
};

} // namespace corvant
