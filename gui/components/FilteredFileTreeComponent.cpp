/*
 * Shows a library folder as a tree under a search field and serves as the filter of its own
 * directory list. The folder, the wildcard patterns and the search text are the shared state:
 * setters write them under filterLock and then, after releasing it, have the list scan again. The
 * scanning thread calls back into the two suitability tests, which read that state under the same
 * lock. Events of the tree travel the other way, to the browser listeners, with a clicked file
 * handed to the memory first.
 */
#include "FilteredFileTreeComponent.h"

#include "LibraryFileFilter.h"
#include "utilities/FindLookAndFeelMethods.h"

namespace corvant
{

/** The scanning thread of every filtered tree: made with the first tree and stopped and
    destroyed with the last, so it never outlives the editors nor the module. */
struct FilteredFileTreeComponent::ScanThread : juce::TimeSliceThread
{
    ScanThread() : juce::TimeSliceThread ("com.brackvane.vantor2.filteredfiletree") { alive = true; }

    ~ScanThread() override
    {
        // Gives a running scan slice up to ten seconds to finish, because the thread has to end
        // before its TimeSliceThread base is destroyed.
        stopThread (10000);
        alive = false;
    }

    // Being static, the flag can be read without a SharedResourcePointer, which would itself
    // create the thread object when no tree exists.
    static inline std::atomic<bool> alive { false };
};

// The list takes this object as its filter while it is still being built, which works because
// nothing is scanned before a folder is set. The member order matters: scanThread and the filter's
// fields are declared before the list, so they are destroyed after it.
FilteredFileTreeComponent::FilteredFileTreeComponent()
    : juce::FileFilter ({}),
      list (this, *scanThread),
      tree (list)
{
    // The thread object is shared, so a second tree finds it already running and must not start it
    // again.
    if (! scanThread->isThreadRunning())
        scanThread->startThread();

    tree.addListener (this);
    searchField.addListener (this);
    addAndMakeVisible (tree);
    addAndMakeVisible (searchField);
}

FilteredFileTreeComponent::~FilteredFileTreeComponent()
{
    if (memory != nullptr)
        memory->recentSearches = searchField.getRecentSearches();

    searchField.removeListener (this);
    tree.removeListener (this);
}

bool FilteredFileTreeComponent::isScanThreadRunning()
{
    return ScanThread::alive;
}

FilteredFileTreeComponent::LookAndFeelMethods& FilteredFileTreeComponent::getDefaultLookAndFeelMethods()
{
    static LookAndFeelMethods methods;
    return methods;
}

void FilteredFileTreeComponent::LookAndFeelMethods::layoutFilteredFileTree (FilteredFileTreeComponent& browser,
                                                                            juce::FileTreeComponent& tree,
                                                                            SearchFieldComponent& searchField)
{
    const int w = browser.getWidth(), h = browser.getHeight();
    // With an item height of 22 the field takes 24 pixels; in a browser just 10 pixels high it
    // takes 10, which leaves the tree a height of 0 and not a negative one.
    const int top = std::min (h, tree.getItemHeight() + 2);
    searchField.setBounds (0, 0, w, top);
    tree.setBounds (0, top, w, h - top);
}

void FilteredFileTreeComponent::setDirectory (const juce::File& newFolder)
{
    {
        // The lock ends with this block. The list waits for a running scan slice when it changes
        // folder, and that slice may be waiting for filterLock in a filter test, so holding the
        // lock across the call could deadlock.
        const juce::ScopedLock locked (filterLock);
        folder = newFolder;
    }

    // Compared before the list is given the folder, since afterwards the two would be equal.
    const bool moved = newFolder != list.getDirectory();
    list.setDirectory (newFolder, true, true);

    // The tree's root item holds the folder it was made for: a new one is needed, or files of
    // the folder could never be selected by their paths.
    if (moved)
        tree.refresh();
}

void FilteredFileTreeComponent::setWildcard (const juce::String& text)
{
    juce::StringArray parsed;
    parseWildcards (text, parsed);

    bool changed;

    {
        const juce::ScopedLock locked (filterLock);
        wildcardText = text;
        // Patterns are compared, not texts: going from "*.WAV" to "*.wav; " stores the new text
        // but gives the same single pattern and so starts no scan.
        changed = parsed != wildcards;
        wildcards = parsed;
    }

    if (changed)
        list.refresh();
}

juce::String FilteredFileTreeComponent::getWildcard() const
{
    const juce::ScopedLock locked (filterLock);
    return wildcardText;
}

juce::StringArray FilteredFileTreeComponent::getPatterns() const
{
    const juce::ScopedLock locked (filterLock);
    return wildcards;
}

juce::String FilteredFileTreeComponent::getSearchText() const
{
    const juce::ScopedLock locked (filterLock);
    return searchText;
}

void FilteredFileTreeComponent::parseWildcards (const juce::String& text, juce::StringArray& result)
{
    result.clear();
    // "*.WAV; ,*.aif" splits into "*.wav", a blank and "*.aif"; the blank is dropped below. An
    // empty text leaves no pattern, and then isFileSuitable turns down every file.
    result.addTokens (text.toLowerCase(), ";,", "\"'");

    for (auto& pattern : result)
    {
        pattern = pattern.trim();

        // "*.*" would demand a dot in the name, while "*" also lets files without an extension
        // through.
        if (pattern == "*.*")
            pattern = "*";
    }

    result.removeEmptyStrings();

    if (result.contains ("*"))
        result = juce::StringArray ("*");
}

juce::String FilteredFileTreeComponent::getSearchableName (const juce::String& name)
{
    // "kick.v2.wav" gives "kick.v2" and "drums/kick" gives "kick". In ".hidden" the dot is at 0,
    // which is not above slash + 1 = 0, so the name stays whole.
    const int slash = std::max (name.lastIndexOfChar ('\\'), name.lastIndexOfChar ('/'));
    const int dot = name.lastIndexOfChar ('.');
    return dot > slash + 1 ? name.substring (slash + 1, dot) : name.substring (slash + 1);
}

bool FilteredFileTreeComponent::isFileSuitable (const juce::File& file) const
{
    const auto name = file.getFileName();
    juce::File root;

    {
        const juce::ScopedLock locked (filterLock);

        bool matched = false;

        for (const auto& pattern : wildcards)
            if ((matched = name.matchesWildcard (pattern, true)))
                break;

        if (! matched)
            return false;

        if (searchText.isNotEmpty() && ! getSearchableName (name).containsIgnoreCase (searchText))
            return false;

        root = folder;
    }

    // The link test works on the copied folder after the lock is released, so a setter does not
    // have to wait for it.
    return LibraryFileFilter::staysInsideLibrary (root, file);
}

// Folders are tested neither against the patterns nor the search text, so one stays visible even
// when no file in it passes.
bool FilteredFileTreeComponent::isDirectorySuitable (const juce::File& candidate) const
{
    juce::File root;

    {
        const juce::ScopedLock locked (filterLock);
        root = folder;
    }

    return LibraryFileFilter::staysInsideLibrary (root, candidate);
}

void FilteredFileTreeComponent::searchTextChanged (SearchFieldComponent& field)
{
    const auto text = field.getText();

    {
        const juce::ScopedLock locked (filterLock);

        // An unchanged text returns here and spares the tree a new scan.
        if (text == searchText)
            return;

        searchText = text;
    }

    list.refresh();
}

void FilteredFileTreeComponent::setMemory (std::shared_ptr<FileBrowserMemory> newMemory)
{
    memory = std::move (newMemory);

    if (memory == nullptr)
        return;

    searchField.setRecentSearches (memory->recentSearches);

    // A default-constructed File means that nothing was picked. The selection is deferred because
    // the list is filled in the background and may not hold the file yet.
    if (memory->pickedFile != juce::File())
        selection.selectAfterRescan (memory->pickedFile);
}

void FilteredFileTreeComponent::resized()
{
    auto* methods = brackvane_utilities::findLookAndFeelMethods<LookAndFeelMethods> (this);
    (methods != nullptr ? *methods : getDefaultLookAndFeelMethods()).layoutFilteredFileTree (*this, tree, searchField);
}

void FilteredFileTreeComponent::colourChanged()
{
    using T = juce::TreeView;
    using D = juce::DirectoryContentsDisplayComponent;
    using S = SearchFieldComponent;

    // Passes on just the colours set on this component; for other ids the child keeps what it has.
    const auto copy = [this] (juce::Component& child, std::initializer_list<int> ids)
    {
        for (int id : ids)
            if (isColourSpecified (id))
                child.setColour (id, findColour (id));
    };

    copy (tree, { T::backgroundColourId, T::linesColourId, T::dragAndDropIndicatorColourId, T::selectedItemBackgroundColourId,
                  D::highlightColourId, D::textColourId, D::highlightedTextColourId });
    copy (searchField, { S::backgroundColourId, S::outlineColourId, S::focusedOutlineColourId, S::textColourId,
                         S::highlightColourId, S::highlightedTextColourId, S::hintColourId });
}

void FilteredFileTreeComponent::selectionChanged()
{
    CorvantFileBrowserComponent::notify (listeners, *this, [] (auto& l, int loadIndex) { l.selectionChanged (loadIndex); });
}

void FilteredFileTreeComponent::fileClicked (const juce::File& file, const juce::MouseEvent& event)
{
    // Remembering comes before notifying, so the listeners run after the memory has been given the
    // file. The pointer is null while no memory is set.
    CorvantFileBrowserComponent::remember (memory.get(), file);
    CorvantFileBrowserComponent::notify (listeners, *this, [&] (auto& l, int loadIndex) { l.fileClicked (loadIndex, file, event); });
}

void FilteredFileTreeComponent::fileDoubleClicked (const juce::File& file)
{
    CorvantFileBrowserComponent::remember (memory.get(), file);
    CorvantFileBrowserComponent::notify (listeners, *this, [&] (auto& l, int loadIndex) { l.fileDoubleClicked (loadIndex, file); });
}

void FilteredFileTreeComponent::browserRootChanged (const juce::File& newRoot)
{
    CorvantFileBrowserComponent::notify (listeners, *this,
                                         [&] (auto& l, int loadIndex) { l.browserRootChanged (loadIndex, newRoot); });
}

} // namespace corvant
