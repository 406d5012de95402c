/*
 * Draws a green outline over a target component and follows it by listening to its moves and size
 * changes.
 */
#include "DragContainerComponent.h"

#include "GUIOverlayComponent.h"

namespace corvant
{

DragContainerComponent::DragContainerComponent (juce::Component* t, GUIEditor& e) : target (t), editor (e)
{
    setInterceptsMouseClicks (false, true);
    setRepaintsOnMouseActivity (true);

    if (target != nullptr)
        target->addComponentListener (this);

    updatePosition();
}

DragContainerComponent::~DragContainerComponent()
{
    // The safe pointer is null if the target was deleted first, and then there is nothing to
    // unregister from.
    if (target != nullptr)
        target->removeComponentListener (this);
}

void DragContainerComponent::updatePosition()
{
    // When no area comes back, the outline stays where it was.
    if (const auto area = GUIOverlayComponent::areaInRoot (editor, target.getComponent()))
        setBounds (*area);
}

void DragContainerComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff008000).withAlpha ((juce::uint8) 0x80));
    g.drawRect (getLocalBounds(), 1);
}

} // namespace corvant
