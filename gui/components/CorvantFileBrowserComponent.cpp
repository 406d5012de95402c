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

void CorvantFileBrowserComponent::notify (juce::ListenerList<Listener>& listeners, const juce::Component& source,
                                          const std::function<void (Listener&, int)>& call)
{
    const int loadIndex = getLoadIndex (source);
    listeners.call ([&] (Listener& l) { call (l, loadIndex); });
}

void CorvantFileBrowserComponent::selectionChanged()
{
    notify (listeners, *this, [] (Listener& l, int loadIndex) { l.selectionChanged (loadIndex); });
}

void CorvantFileBrowserComponent::fileClicked (const juce::File& file, const juce::MouseEvent& event)
{
    notify (listeners, *this, [&] (Listener& l, int loadIndex) { l.fileClicked (loadIndex, file, event); });
}

void CorvantFileBrowserComponent::fileDoubleClicked (const juce::File& file)
{
    notify (listeners, *this, [&] (Listener& l, int loadIndex) { l.fileDoubleClicked (loadIndex, file); });
}

void CorvantFileBrowserComponent::browserRootChanged (const juce::File& newRoot)
{
    notify (listeners, *this, [&] (Listener& l, int loadIndex) { l.browserRootChanged (loadIndex, newRoot); });
}

} // namespace corvant
