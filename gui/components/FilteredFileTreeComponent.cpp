#include "FilteredFileTreeComponent.h"

#include "LibraryFileFilter.h"

namespace corvant
{

struct FilteredFileTreeComponent::ScanThread : juce::TimeSliceThread
{
    ScanThread() : juce::TimeSliceThread ("vantor2 files") {}
    ~ScanThread() override { stopThread (10000); }
};

FilteredFileTreeComponent::FilteredFileTreeComponent()
    : juce::FileFilter ("Library files"),
      list (this, *scanThread),
      tree (list)
{
    if (! scanThread->isThreadRunning())
        scanThread->startThread();

    searchLabel.setText ("Search", juce::dontSendNotification);
    searchField.onTextChange = [this]
    {
        {
            const juce::ScopedLock locked (filterLock);
            searchText = searchField.getText().trim();
        }

        list.refresh();
    };

    tree.addListener (this);
    addAndMakeVisible (searchLabel);
    addAndMakeVisible (searchField);
    addAndMakeVisible (tree);
}

FilteredFileTreeComponent::~FilteredFileTreeComponent()
{
    tree.removeListener (this);
}

void FilteredFileTreeComponent::setDirectory (const juce::File& newFolder)
{
    {
        const juce::ScopedLock locked (filterLock);
        folder = newFolder;
    }

    list.setDirectory (newFolder, true, true);
}

void FilteredFileTreeComponent::setWildcard (const juce::String& text)
{
    juce::StringArray parsed;
    parseWildcards (text, parsed);

    bool changed;

    {
        const juce::ScopedLock locked (filterLock);
        wildcard = text;
        changed = parsed != patterns;
        patterns = parsed;
    }

    if (changed)
        list.refresh();
}

juce::String FilteredFileTreeComponent::getWildcard() const
{
    const juce::ScopedLock locked (filterLock);
    return wildcard;
}

juce::StringArray FilteredFileTreeComponent::getPatterns() const
{
    const juce::ScopedLock locked (filterLock);
    return patterns;
}

void FilteredFileTreeComponent::parseWildcards (const juce::String& text, juce::StringArray& result)
{
    result.clear();
    result.addTokens (text.toLowerCase(), ";,", "\"'");

    for (auto& pattern : result)
    {
        pattern = pattern.trim().unquoted().trim();

        if (pattern == "*.*")
            pattern = "*";
    }

    result.removeEmptyStrings();

    if (result.contains ("*"))
        result = juce::StringArray ("*");
}

bool FilteredFileTreeComponent::isFileSuitable (const juce::File& file) const
{
    const auto name = file.getFileName();
    juce::File root;

    {
        const juce::ScopedLock locked (filterLock);

        if (searchText.isNotEmpty() && ! file.getFileNameWithoutExtension().containsIgnoreCase (searchText))
            return false;

        bool matched = false;

        for (const auto& pattern : patterns)
            if ((matched = name.matchesWildcard (pattern, true)))
                break;

        if (! matched)
            return false;

        root = folder;
    }

    return LibraryFileFilter::staysInsideLibrary (root, file);
}

bool FilteredFileTreeComponent::isDirectorySuitable (const juce::File& candidate) const
{
    juce::File root;

    {
        const juce::ScopedLock locked (filterLock);
        root = folder;
    }

    return LibraryFileFilter::staysInsideLibrary (root, candidate);
}

void FilteredFileTreeComponent::resized()
{
    auto area = getLocalBounds();
    auto top = area.removeFromTop (searchHeight);
    searchLabel.setBounds (top.removeFromLeft (60));
    searchField.setBounds (top.reduced (1));
    tree.setBounds (area);
}

void FilteredFileTreeComponent::selectionChanged()
{
    CorvantFileBrowserComponent::notify (listeners, *this, [] (auto& l, int loadIndex) { l.selectionChanged (loadIndex); });
}

void FilteredFileTreeComponent::fileClicked (const juce::File& file, const juce::MouseEvent& event)
{
    CorvantFileBrowserComponent::notify (listeners, *this, [&] (auto& l, int loadIndex) { l.fileClicked (loadIndex, file, event); });
}

void FilteredFileTreeComponent::fileDoubleClicked (const juce::File& file)
{
    CorvantFileBrowserComponent::notify (listeners, *this, [&] (auto& l, int loadIndex) { l.fileDoubleClicked (loadIndex, file); });
}

void FilteredFileTreeComponent::browserRootChanged (const juce::File& newRoot)
{
    CorvantFileBrowserComponent::notify (listeners, *this,
                                         [&] (auto& l, int loadIndex) { l.browserRootChanged (loadIndex, newRoot); });
}

} // namespace corvant
