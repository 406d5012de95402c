#pragma once

#include "FileBrowserMemory.h"
#include "FileTreeSelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvant
{

/** A tree of a library folder over a directory list that it does not own. It listens to its own
    tree and passes every file-browser event on to its listeners with its load index first: the
    component's property "loadIndex" read as an integer, 2147483647 (no parameter) without it. */
class CorvantFileBrowserComponent : public juce::FileTreeComponent,
                                    private juce::FileBrowserListener
{
public:
    /** What the browsers tell: the controller implements it to select and load files. */
    struct Listener
    {
        virtual ~Listener() = default;

        virtual void selectionChanged (int loadIndex) { juce::ignoreUnused (loadIndex); }
        virtual void fileClicked (int loadIndex, const juce::File& file, const juce::MouseEvent& event)
        {
            juce::ignoreUnused (loadIndex, file, event);
        }
        virtual void fileDoubleClicked (int loadIndex, const juce::File& file) { juce::ignoreUnused (loadIndex, file); }
        virtual void browserRootChanged (int loadIndex, const juce::File& newRoot) { juce::ignoreUnused (loadIndex, newRoot); }
    };

    explicit CorvantFileBrowserComponent (juce::DirectoryContentsList& list);
    ~CorvantFileBrowserComponent() override;

    /** Adds a listener once; listeners may remove themselves while being told. */
    void addBrowserListener (Listener* listener) { listeners.add (listener); }
    void removeBrowserListener (Listener* listener) { listeners.remove (listener); }
    const juce::ListenerList<Listener>& getBrowserListeners() const noexcept { return listeners; }

    /** Keeps a file selected across rescans of the list. */
    FileTreeSelection& getSelection() noexcept { return selection; }

    /** Selects the memory's picked file once the tree lists it, and remembers every file
        clicked or double-clicked from now on. */
    void setMemory (std::shared_ptr<FileBrowserMemory> memory);

    /** The "loadIndex" property of a component, 2147483647 without one. */
    static int getLoadIndex (const juce::Component& component);

    /** Tells the listeners of an event of the source's tree, reading the load index afresh for
        each; a listener removed meanwhile is skipped, and the walk stops once the source has
        been deleted. */
    static void notify (juce::ListenerList<Listener>& listeners, juce::Component& source,
                        const std::function<void (Listener&, int)>& call);

    /** Writes a picked file (not a folder) into the memory, when there is one. */
    static void remember (FileBrowserMemory* memory, const juce::File& file);

private:
    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& event) override;
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File& newRoot) override;

    juce::ListenerList<Listener> listeners;
    FileTreeSelection selection { *this };
    std::shared_ptr<FileBrowserMemory> memory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvantFileBrowserComponent)
};

} // namespace corvant
