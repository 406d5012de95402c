#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

class GUIEditor;

/** The outline of the container that dragged components will be dropped into: a one-pixel green
    rectangle at half opacity, kept over the container as it moves. Takes no clicks. */
class DragContainerComponent : public juce::Component,
                               public juce::ComponentListener
{
public:
    DragContainerComponent (juce::Component* target, GUIEditor& editor);
    ~DragContainerComponent() override;

    juce::Component* getTarget() const noexcept { return target.getComponent(); }

    /** Over the target, in the edited root's coordinates; nothing once the target is gone. */
    void updatePosition();

    void paint (juce::Graphics& g) override;
    void componentMovedOrResized (juce::Component&, bool, bool) override { updatePosition(); }

private:
    juce::Component::SafePointer<juce::Component> target;
    GUIEditor& editor;
};

} // namespace corvant
