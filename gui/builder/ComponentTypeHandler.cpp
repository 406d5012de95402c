/*
 * Applies to a component the attributes shared by the elements of a GUI description. A new
 * component goes through addAndUpdate, which attaches it to its parent and then calls the virtual
 * updateComponentFromState, so a derived handler's attributes are applied in the same pass. That
 * method binds the parameter first and then sets colours, geometry and behaviour from the node.
 * sendTextEdit works the other way and carries a user's edit to the controller.
 */
#include "ComponentTypeHandler.h"

#include "GUIPropertyIds.h"

#include "controller/Controller.h"

#include "utilities/TextHelpers.h"

namespace corvant
{

ComponentTypeHandler::ComponentTypeHandler (const juce::Identifier& elementName)
    : ComponentTypeHandlerBase (elementName)
{
}

juce::Component* ComponentTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addAndUpdate (std::make_unique<juce::Component>(), node, parent);
}

juce::Component* ComponentTypeHandler::addAndUpdate (std::unique_ptr<juce::Component> component, const juce::ValueTree& node, juce::Component* parent)
{
    // A JUCE parent does not own its children, so ownership leaves with the returned raw pointer,
    // with or without a parent.
    auto* raw = component.release();

    if (parent != nullptr)
        parent->addChildComponent (raw);

    updateComponentFromState (raw, node);
    return raw;
}

void ComponentTypeHandler::sendTextEdit (int parameterId, const juce::String& text)
{
    auto* controller = getController();

    if (controller == nullptr || parameterId == unboundId)
        return;

    controller->beginParameterGesture (parameterId);
    controller->setParameterText (parameterId, text);
    // "12.5 Hz" sends the value 12.5, and a text without a leading number sends 0.
    controller->setParameterValue (parameterId, (float) text.getDoubleValue());
    controller->endParameterGesture (parameterId);
}

void ComponentTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    if (component == nullptr)
        return;

    const int id = getParameterIndex (node);

    if (id != unboundId)
    {
        component->getProperties().set (IDs::index, id);
        registerParameterComponent (*component, id);
    }

    applyColours (*component, node);

    component->setName (node.getProperty (IDs::name).toString());
    // Here, as with most flags below, an absent attribute restores its default at each update.
    component->setVisible (node.getProperty (IDs::visible, true));

    auto bounds = brackvane_utilities::parseRectangle (node.getProperty (IDs::bounds, "0, 0, 100, 100").toString());

    const auto isSize = [] (int v) { return v >= 0 && v <= maxComponentSize; };

    // The four numbers stand or fall together: a width of -1 also discards a valid x and y.
    if (! GeometricAttribute::isPosition (bounds.getX()) || ! GeometricAttribute::isPosition (bounds.getY())
        || ! isSize (bounds.getWidth()) || ! isSize (bounds.getHeight()))
    {
        juce::Logger::writeToLog ("GUI description: bounds \"" + node.getProperty (IDs::bounds).toString() + "\" of a "
                                  + node.getType().toString() + " refused; it keeps 0, 0, 100, 100");
        bounds = { 0, 0, 100, 100 };
    }

    component->setBounds (bounds);

    // An unknown name clears the component's own look-and-feel: it then follows its parent's.
    // The framework tells the component and its children only when the look-and-feel changes.
    if (node.hasProperty (IDs::look))
        component->setLookAndFeel (getNamedLookAndFeel (node.getProperty (IDs::look).toString()));

    component->setOpaque (node.getProperty (IDs::opaque, false));
    component->setBroughtToFrontOnMouseClick (node.getProperty (IDs::clickToFront, false));
    component->setWantsKeyboardFocus (node.getProperty (IDs::wantKeyFocus, false));
    component->setEnabled (node.getProperty (IDs::enabled, true));

    const double alpha = node.getProperty (IDs::alpha, 1.0);
    // setAlpha rounds to an integer level, which NaN or infinity does not have, so those become
    // opaque.
    component->setAlpha (std::isfinite (alpha) ? (float) alpha : 1.0f);

    // Without `allowClicks` the component keeps its own click behaviour, and
    // `allowClicksOnChildren` alone has no effect.
    if (node.hasProperty (IDs::allowClicks))
        component->setInterceptsMouseClicks (node.getProperty (IDs::allowClicks, true), node.getProperty (IDs::allowClicksOnChildren, false));
}

} // namespace corvant
