/*
 * Relays the events of a file tree to outside listeners, with the component's load index put in
 * front. The two click handlers first store the file in the optional shared memory, and all four
 * events then go through notify. Because the memory is shared, a pick can outlive this component,
 * and setMemory gives it back to the selection of a later one.
 */
#include "CorvantFileBrowserComponent.h"

#include <climits>

namespace corvant
{

CorvantFileBrowserComponent::CorvantFileBrowserComponent (juce::DirectoryContentsList& list)
    : juce::FileTreeComponent (list)
{
    addListener (this);
}

CorvantFileBrowserComponent::~CorvantFileBrowserComponent()
{
    removeListener (this);
}

int CorvantFileBrowserComponent::getLoadIndex (const juce::Component& component)
{
    const auto& properties = component.getProperties();
    return properties.contains ("loadIndex") ? (int) properties["loadIndex"] : INT_MAX;
}

void CorvantFileBrowserComponent::notify (juce::ListenerList<Listener>& listeners, juce::Component& source,
                                          const std::function<void (Listener&, int)>& call)
{
    const juce::Component::BailOutChecker checker (&source);
    listeners.callChecked (checker, [&] (Listener& l) { call (l, getLoadIndex (source)); });
}

void CorvantFileBrowserComponent::remember (FileBrowserMemory* memory, const juce::File& file)
{
    // An empty File or a folder leaves the earlier pick in place, so opening a folder does not
    // lose it.
    if (memory != nullptr && file != juce::File() && ! file.isDirectory())
        memory->pickedFile = file;
}

void CorvantFileBrowserComponent::setMemory (std::shared_ptr<FileBrowserMemory> newMemory)
{
    memory = std::move (newMemory);

    // Null is accepted and turns remembering off; a memory without a pick leaves the current
    // selection alone.
    if (memory != nullptr && memory->pickedFile != juce::File())
        selection.selectAfterRescan (memory->pickedFile);
}

void CorvantFileBrowserComponent::selectionChanged()
{
    notify (listeners, *this, [] (Listener& l, int loadIndex) { l.selectionChanged (loadIndex); });
}

void CorvantFileBrowserComponent::fileClicked (const juce::File& file, const juce::MouseEvent& event)
{
    // Remember before notifying: a listener may delete this component, and its memory member could
    // then no longer be read.
    remember (memory.get(), file);
    notify (listeners, *this, [&] (Listener& l, int loadIndex) { l.fileClicked (loadIndex, file, event); });
}

void CorvantFileBrowserComponent::fileDoubleClicked (const juce::File& file)
{
    remember (memory.get(), file);
    notify (listeners, *this, [&] (Listener& l, int loadIndex) { l.fileDoubleClicked (loadIndex, file); });
}

void CorvantFileBrowserComponent::browserRootChanged (const juce::File& newRoot)
{
    notify (listeners, *this, [&] (Listener& l, int loadIndex) { l.browserRootChanged (loadIndex, newRoot); });
}

} // namespace corvant
