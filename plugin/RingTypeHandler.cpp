/*
 * Binds an XY ring component to controller parameters in both directions. Creation gives the ring
 * its two axis indexes and makes this handler its listener; the state update then stores the
 * parsed indexes as component properties and registers the ring for them. Incoming values are
 * matched against those properties, while the user's moves go out under the indexes held by the
 * ring itself.
 */
#include "plugin/RingTypeHandler.h"

#include "controller/Controller.h"

namespace corvant
{

RingTypeHandler::RingTypeHandler()
    : GroupTypeHandler ("xyring")
{
}

juce::Component* RingTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    if (getController() == nullptr)
        return nullptr;

    const int part = node.getProperty ("part", -1);
    auto ring = std::make_unique<Morvex::RingComponent>();
    // The indexes and the listener are set through the local pointer, which is empty once
    // addAndUpdate has been given the ring.
    ring->setXParameterIndex (parseParameterIndex (node.getProperty (xIndex).toString(), part));
    ring->setYParameterIndex (parseParameterIndex (node.getProperty (yIndex).toString(), part));
    ring->addListener (this);
    return addAndUpdate (std::move (ring), node, parent);
}

void RingTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GroupTypeHandler::updateComponentFromState (component, node);

    auto* ring = dynamic_cast<Morvex::RingComponent*> (component);

    if (ring == nullptr)
        return;

    const int part = node.getProperty ("part", -1);

    for (auto* name : { &xIndex, &yIndex, &animationIndex })
    {
        // A name absent from the node is skipped here, so its stored index stays as it was.
        if (! node.hasProperty (*name))
            continue;

        const int index = parseParameterIndex (node.getProperty (*name).toString(), part);
        // Stored before registering, so that a value arriving from then on finds its match in
        // updateComponentFromParameter.
        ring->getProperties().set (*name, index);
        registerParameterComponent (*ring, index);
    }
}

void RingTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value)
{
    auto* ring = dynamic_cast<Morvex::RingComponent*> (component);

    if (ring == nullptr)
        return;

    const auto& properties = ring->getProperties();

    if (parameterId == (int) properties[xIndex])
        ring->getXValue() = (double) value;
    else if (parameterId == (int) properties[yIndex])
        ring->getYValue() = (double) value;
    else if (parameterId == (int) properties[animationIndex] && controller != nullptr)
    {
        // The cast drops the fraction: 0.9 gives mode 0, the static artwork, and 1.9 gives mode 1,
        // where both calls below pass false and the layered scene stands still. Both setters run
        // for each value, so nothing of the previous mode lingers.
        const int mode = (int) controller->toRealValue (parameterId, value);
        ring->setArtworkLoaded (mode == 0);
        ring->setAnimating (mode == 2);
    }
}

void RingTypeHandler::ringValueChanged (Morvex::RingComponent* ring, float x, float y)
{
    auto* controller = getController();

    // Only the ring's own drag is the user's: a value that arrives from the controller while a
    // mouse button is down elsewhere must not go back as automation.
    if (controller == nullptr || ring == nullptr || ! ring->isDragging())
        return;

    // Both axes are written even when only one moved, which is why a drag opens a gesture on each.
    controller->setParameterValue (ring->getXParameterIndex(), x);
    controller->setParameterValue (ring->getYParameterIndex(), y);
}

void RingTypeHandler::ringDragStarted (Morvex::RingComponent* ring)
{
    if (auto* controller = getController(); controller != nullptr && ring != nullptr)
    {
        controller->beginParameterGesture (ring->getXParameterIndex());
        controller->beginParameterGesture (ring->getYParameterIndex());
    }
}

void RingTypeHandler::ringDragEnded (Morvex::RingComponent* ring)
{
    if (auto* controller = getController(); controller != nullptr && ring != nullptr)
    {
        // Balances the two gestures begun in ringDragStarted, under the same indexes.
        controller->endParameterGesture (ring->getXParameterIndex());
        controller->endParameterGesture (ring->getYParameterIndex());
    }
}

} // namespace corvant
