/*
 * Links two-axis pads with pairs of controller parameters in both directions. Creation fixes the
 * axis indices and adds this handler as listener; the update that follows registers the pad for
 * its parameters, whose changes arrive in updateComponentFromParameter. Drags go the other way
 * through the listener callbacks, as one gesture per axis with values in between.
 */
#include "XYPadTypeHandler.h"

#include "GUIPropertyIds.h"

#include "controller/Controller.h"

namespace corvant
{

XYPadTypeHandler::XYPadTypeHandler()
    : ComponentTypeHandler ("xypad")
{
    using Pad = brackvane_utilities::XYComponent;
    addColourId (Pad::backgroundColourId, "brackvane_utilities::XYComponent::backgroundColourId", "Background Colour", "backgroundColour");
    addColourId (Pad::outlineColourId, "brackvane_utilities::XYComponent::outlineColourId", "Outline Colour", "outlineColour");
    addColourId (Pad::gridColourId, "brackvane_utilities::XYComponent::gridColourId", "Grid Colour", "gridColour");
    addColourId (Pad::thumbColourId, "brackvane_utilities::XYComponent::thumbColourId", "Thumb Colour", "thumbColour");
}

juce::Component* XYPadTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    if (getController() == nullptr)
        return nullptr;

    const int part = node.getProperty (IDs::part, -1);
    auto pad = std::make_unique<XYPad> (parseParameterIndex (node.getProperty (xIndex).toString(), part),
                                        parseParameterIndex (node.getProperty (yIndex).toString(), part));
    // One handler listens to all the pads it makes, so the callbacks take the indices from the pad
    // they are given.
    pad->addListener (this);

    // Ownership leaves with the returned pointer, since a JUCE parent does not delete its
    // children.
    auto* made = pad.release();

    if (parent != nullptr)
        parent->addAndMakeVisible (made);

    updateComponentFromState (made, node);
    return made;
}

void XYPadTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* pad = dynamic_cast<XYPad*> (component);

    if (pad == nullptr)
        return;

    const int part = node.getProperty (IDs::part, -1);

    for (const auto* name : { &xIndex, &yIndex, &animationIndex })
    {
        // An absent index keeps what an earlier update stored, while the three display values
        // below fall back to 10.
        if (! node.hasProperty (*name))
            continue;

        const int index = parseParameterIndex (node.getProperty (*name).toString(), part);
        pad->getProperties().set (*name, index);
        registerParameterComponent (*pad, index);
    }

    auto& properties = pad->getProperties();
    properties.set (dotRadius, (double) node.getProperty (dotRadius, 10.0));
    properties.set (xDivisions, (int) node.getProperty (xDivisions, 10));
    properties.set (yDivisions, (int) node.getProperty (yDivisions, 10));
}

void XYPadTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller*, int parameterId, float value)
{
    auto* pad = dynamic_cast<XYPad*> (component);

    if (pad == nullptr)
        return;

    // With both axes on the same parameter the x test wins and y is not set. A parameter
    // registered only through animationIndex matches neither axis and returns without a repaint.
    if (parameterId == pad->getXParameterIndex())
        pad->setXValue (value);
    else if (parameterId == pad->getYParameterIndex())
        pad->setYValue (value);
    else
        return;

    pad->repaint();
}

bool XYPadTypeHandler::isMouseButtonDown() const
{
    // Reads JUCE's global modifier state, so a button pressed anywhere counts, not just one
    // pressed on this pad.
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

void XYPadTypeHandler::xyPadValueChanged (XYPad* pad, float x, float y)
{
    auto* controller = getController();

    if (controller == nullptr || ! isMouseButtonDown())
        return;

    // Both axes are sent on each change, even when only one has moved.
    controller->setParameterValue (pad->getXParameterIndex(), x);
    controller->setParameterValue (pad->getYParameterIndex(), y);
}

void XYPadTypeHandler::xyPadDragStarted (XYPad* pad)
{
    if (auto* controller = getController())
    {
        // Both parameters open a gesture whichever way the drag goes; xyPadDragEnded closes the
        // same pair, which keeps begins and ends balanced.
        controller->beginParameterGesture (pad->getXParameterIndex());
        controller->beginParameterGesture (pad->getYParameterIndex());
    }
}

void XYPadTypeHandler::xyPadDragEnded (XYPad* pad)
{
    if (auto* controller = getController())
    {
        controller->endParameterGesture (pad->getXParameterIndex());
        controller->endParameterGesture (pad->getYParameterIndex());
    }
}

} // namespace corvant
