#pragma once

#include "ComponentTypeHandler.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace corvant
{

class FileTreeSelection;
class LibraryFileFilter;
struct FileBrowserMemory;

/** Handler of `filetree`: a CorvantFileBrowserComponent of one library folder (`library`, a
    bracketed library name). Browsers of the same library text share one directory list, scanned
    on this handler's thread; the lists live as long as the handler, so a rebuilt editor shows
    the scanned list at once, while the thread stops when the last browser goes (an editor
    closing) and starts again with the next one. A change of the `index` or `loadIndex`
    parameter rescans the list and keeps the selection. The file picked last in a library's
    browser is selected again in the next editor's browser of that library.

    `itemHeight` outside 1..maxItemSize and `indentSize` outside 0..maxItemSize read as their
    defaults: rows of no height cannot be laid out, and larger sizes would make a tree of
    enormous extent.
*/
class FileTreeTypeHandler : public ComponentTypeHandler,
                            private juce::ComponentListener
{
public:
    FileTreeTypeHandler();
    ~FileTreeTypeHandler() override;

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId,
                                       float value) override;

    /** The list shared by the library text, made on first use; its folder is resolved again on
        every call (unchanged folders are not rescanned). Starts the scanning thread. */
    juce::DirectoryContentsList& getDirectoryContentsList (const juce::String& library);

    /** Whether the scanning thread runs. */
    bool isScanning() const { return thread->isThreadRunning(); }

    /** The memory of the browsers of a library text, made on first use. */
    static std::shared_ptr<FileBrowserMemory> getMemory (std::map<juce::String, std::shared_ptr<FileBrowserMemory>>& memories,
                                                         const juce::String& library);

    static constexpr int defaultItemSize = 22, maxItemSize = 1024;

    /** The tree colours both file-tree handlers register, in order. */
    static void addTreeColourIds (ComponentTypeHandlerBase& handler);

    /** An integer attribute within min..max; the fallback when absent or outside. */
    static int readBounded (const juce::ValueTree& node, const juce::Identifier& attribute, int fallback, int min, int max);

    /** Binds "loadIndex", copies "library" into the component's properties and adds the
        controller's browser listener through `addListener`. */
    static void applyBindings (ComponentTypeHandlerBase& handler, juce::Component& component, const juce::ValueTree& node);

    /** Rescans through `refresh` and selects the first selected file again once the tree lists
        it, opening its folders and scrolling it into view. */
    static void refreshKeepingSelection (juce::FileTreeComponent& tree, FileTreeSelection& selection,
                                         const std::function<void()>& refresh);

private:
    struct Entry;

    void componentBeingDeleted (juce::Component& component) override;

    std::unique_ptr<juce::TimeSliceThread> thread;
    std::map<juce::String, std::unique_ptr<Entry>> entries;
    std::map<juce::String, std::shared_ptr<FileBrowserMemory>> memories;
    std::set<juce::Component*> browsers; // alive, each listened to
};

} // namespace corvant
