/*
 * Builds file browsers whose directory lists are shared by library text and scanned on one
 * background thread. Creating a browser fetches or makes the list, which starts the thread, and
 * then attaches the library's remembered state. The handler listens for each browser's deletion,
 * so that it can stop the thread when none is left. Bound parameter changes come back as rescans
 * that keep the selection. The static helpers hold no state and also serve the filtered tree's
 * handler.
 */
#include "FileTreeTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"

#include "gui/components/CorvantFileBrowserComponent.h"
#include "gui/components/FileBrowserMemory.h"
#include "gui/components/LibraryFileFilter.h"
#include "controller/Controller.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"

namespace corvant
{

// One library's list with the filter it scans through. The list keeps a pointer to the filter, so
// the filter is declared first: it is built before the list and destroyed after it.
struct FileTreeTypeHandler::Entry
{
    Entry (const juce::String& library, juce::TimeSliceThread& scanThread)
        : filter (brackvane_utilities::getLibraryWildcard (library), library), list (&filter, scanThread)
    {
    }

    LibraryFileFilter filter;
    juce::DirectoryContentsList list;
};

FileTreeTypeHandler::FileTreeTypeHandler()
    : ComponentTypeHandler ("filetree"),
      thread (std::make_unique<juce::TimeSliceThread> ("com.brackvane.vantor2.filetree"))
{
    addTreeColourIds (*this);
}

FileTreeTypeHandler::~FileTreeTypeHandler()
{
    // Browsers still alive here would otherwise call a destroyed listener when they are deleted
    // later.
    for (auto* browser : browsers)
        browser->removeComponentListener (this);

    // The lists use the thread: they go first.
    entries.clear();
    thread.reset();
}

void FileTreeTypeHandler::addTreeColourIds (ComponentTypeHandlerBase& handler)
{
    handler.addColourId (juce::TreeView::backgroundColourId, "TreeView::backgroundColourId", "Background Colour", "backgroundColour");
    handler.addColourId (juce::TreeView::linesColourId, "TreeView::linesColourId", "Line Colour", "linesColour");
    handler.addColourId (juce::TreeView::dragAndDropIndicatorColourId, "TreeView::dragAndDropIndicatorColourId",
                         "Drag And Drop Indicator Colour", "dragAndDropIndicatorColour");
    handler.addColourId (juce::TreeView::selectedItemBackgroundColourId, "TreeView::selectedItemBackgroundColourId",
                         "Selected Item Background Colour", "selectedItemBackgroundColour");
    handler.addColourId (juce::DirectoryContentsDisplayComponent::highlightColourId,
                         "DirectoryContentsDisplayComponent::highlightColourId", "Highlight Colour", "highlightColour");
    handler.addColourId (juce::DirectoryContentsDisplayComponent::textColourId, "DirectoryContentsDisplayComponent::textColourId",
                         "Text Colour", "textColour");
    handler.addColourId (juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
                         "DirectoryContentsDisplayComponent::highlightedTextColourId", "Highlighted Text Colour",
                         "highlightedTextColour");
}

int FileTreeTypeHandler::readBounded (const juce::ValueTree& node, const juce::Identifier& attribute, int fallback, int min, int max)
{
    return (int) GeometricAttribute::read (node, attribute, fallback, min, max);
}

void FileTreeTypeHandler::applyBindings (ComponentTypeHandlerBase& handler, juce::Component& component, const juce::ValueTree& node)
{
    handler.bindIndexProperty (component, node, IDs::loadIndex);
    // The library text is stored on the component because a parameter update arrives without the
    // node; updateComponentFromParameter reads it back to find the shared list.
    component.getProperties().set (IDs::library, node.getProperty (IDs::library));
}

juce::DirectoryContentsList& FileTreeTypeHandler::getDirectoryContentsList (const juce::String& library)
{
    if (! thread->isThreadRunning())
        thread->startThread();

    // Indexing inserts an empty pointer for a new library, filled just below. The key is the text
    // itself, so two spellings of one folder get separate lists.
    auto& entry = entries[library];

    if (entry == nullptr)
        entry = std::make_unique<Entry> (library, *thread);

    // A library the user moved is picked up here; the same folder is not scanned again.
    const auto folder = brackvane_utilities::resolvePlaceholderFile (library);
    // The filter learns the folder before the list does, since setDirectory can start a scan that
    // consults the filter from the thread. The two flags ask for folders as well as files.
    entry->filter.setLibraryFolder (folder);
    entry->list.setDirectory (folder, true, true);
    return entry->list;
}

std::shared_ptr<FileBrowserMemory> FileTreeTypeHandler::getMemory (std::map<juce::String, std::shared_ptr<FileBrowserMemory>>& memories,
                                                                  const juce::String& library)
{
    // The caller passes its own map, so each handler keeps separate memories. Shared ownership
    // lets a memory outlast the browser that used it and be handed to the next one.
    auto& memory = memories[library];

    if (memory == nullptr)
        memory = std::make_shared<FileBrowserMemory>();

    return memory;
}

juce::Component* FileTreeTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    const auto library = node.getProperty (IDs::library).toString();
    auto browser = std::make_unique<CorvantFileBrowserComponent> (getDirectoryContentsList (library));
    // Listening and the entry in the set come before addAndUpdate takes the browser over, so its
    // deletion at any later point is noticed and counted.
    browser->addComponentListener (this);
    browsers.insert (browser.get());
    browser->setMemory (getMemory (memories, library));
    return addAndUpdate (std::move (browser), node, parent);
}

// Called from the component's destructor, when the browser part is already gone; the set therefore
// holds plain Component pointers and the entry is erased by address, without a cast. With two
// browsers open, the first deletion leaves the thread running and the second stops it, waiting up
// to 10000 ms.
void FileTreeTypeHandler::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    browsers.erase (&component);

    // The last browser gone: nothing is shown until the next editor, which starts the thread again.
    if (browsers.empty())
        thread->stopThread (10000);
}

void FileTreeTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* browser = dynamic_cast<CorvantFileBrowserComponent*> (component);

    if (browser == nullptr)
        return;

    applyBindings (*this, *browser, node);
    // The lower bounds differ: an `itemHeight` of 0 falls back to 22, while an `indentSize` of 0
    // is kept and gives a tree without indentation.
    browser->setItemHeight (readBounded (node, IDs::itemHeight, defaultItemSize, 1, maxItemSize));
    browser->setIndentSize (readBounded (node, IDs::indentSize, defaultItemSize, 0, maxItemSize));

    // Only a controller that also implements the browser's listener interface is attached; a null
    // controller fails the cast and is skipped.
    if (auto* listener = dynamic_cast<CorvantFileBrowserComponent::Listener*> (getController()))
        browser->addBrowserListener (listener);
}

// The parameter's id and value are not used: the change itself is the signal. Fetching the list
// resolves the library folder again, and refresh() then forces the rescan that setDirectory skips
// for an unchanged folder.
void FileTreeTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int, float)
{
    if (auto* browser = dynamic_cast<CorvantFileBrowserComponent*> (component))
        refreshKeepingSelection (*browser, browser->getSelection(), [this, browser]
                                 { getDirectoryContentsList (browser->getProperties()[IDs::library].toString()).refresh(); });
}

void FileTreeTypeHandler::refreshKeepingSelection (juce::FileTreeComponent& tree, FileTreeSelection& selection,
                                                   const std::function<void()>& refresh)
{
    // The selection is read first because the refresh empties the list. The list fills again on
    // the thread after refresh() returns, so the file is handed to the selection helper to be
    // picked once it reappears.
    const auto selected = tree.getSelectedFile();
    refresh();
    selection.selectAfterRescan (selected);
}

} // namespace corvant
