/*
 * Makes a Frame for a `frame` node and applies the node through the base handler, then passes the
 * resulting size and look-and-feel to the parent.
 */
#include "FrameTypeHandler.h"

#include "Frame.h"

namespace corvant
{

FrameTypeHandler::FrameTypeHandler()
    : ComponentTypeHandler ("frame")
{
    addColourId (Frame::backgroundColourId, "Frame::backgroundColourId", "Background Colour", "backgroundColour");
}

juce::Component* FrameTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addAndUpdate (std::make_unique<Frame>(), node, parent);
}

void FrameTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    // The base runs first, because the size read below is the one it has just applied.
    ComponentTypeHandler::updateComponentFromState (component, node);

    if (component == nullptr)
        return;

    if (auto* parent = component->getParentComponent())
    {
        parent->setSize (component->getWidth(), component->getHeight());

        // The framework tells the parent only when its look-and-feel changes.
        auto& effective = component->getLookAndFeel();

        // Effective look-and-feels are compared, so a parent already inheriting the same one gets
        // no explicit setting of its own.
        if (&parent->getLookAndFeel() != &effective)
            parent->setLookAndFeel (&effective);
    }
}

} // namespace corvant
