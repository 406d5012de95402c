#include "ButtonTypeHandler.h"

#include "GUIPropertyIds.h"

#include "plugin/Controller.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"
#include "utilities/platform/ExternalOpener.h"

namespace corvant
{

namespace
{
    constexpr int rightButtonFlag = juce::ModifierKeys::rightButtonModifier; // 0x20

    int readId (const juce::Component& component, const juce::Identifier& property)
    {
        return component.getProperties().getWithDefault (property, ComponentTypeHandlerBase::unboundId);
    }

    bool isMenuButton (const juce::Component& component)
    {
        return (bool) component.getProperties()[IDs::menu];
    }
}

ButtonTypeHandler::ButtonTypeHandler (const juce::Identifier& elementName)
    : ComponentTypeHandler (elementName)
{
}

juce::Component* ButtonTypeHandler::addNewComponentFromState (const juce::ValueTree&, juce::Component*)
{
    return nullptr;
}

void ButtonTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* button = dynamic_cast<juce::Button*> (component);

    if (button == nullptr)
        return;

    auto& properties = button->getProperties();
    button->removeMouseListener (this);
    button->addMouseListener (this, false);

    const auto text = node.getProperty (IDs::text).toString();
    button->setButtonText (text);
    properties.set (IDs::text, text);

    if (node.hasProperty (IDs::onText))
        properties.set (IDs::onText, node.getProperty (IDs::onText));

    if (node.hasProperty (IDs::font))
        properties.set (IDs::font, getNamedFont (node.getProperty (IDs::font).toString()).toString());
    else
        properties.remove (IDs::font);

    button->setTriggeredOnMouseDown (node.getProperty (IDs::triggerOnMouseDown, false));

    const int edges = parseEdgeFlags (node.getProperty (IDs::connectedEdges, 0).toString());

    if (edges != button->getConnectedEdgeFlags())
        button->setConnectedEdges (edges);

    if (node.hasProperty (IDs::inset))
        properties.set (IDs::inset, node.getProperty (IDs::inset));

    const int part = node.getProperty (IDs::part, -1);

    if (node.hasProperty (IDs::index) && (bool) node.getProperty (IDs::group, false))
    {
        button->setRadioGroupId (parseParameterIndex (node.getProperty (IDs::index).toString(), part));
        properties.set (IDs::onValue, node.getProperty (IDs::onValue, 1));
    }

    auto bindClickParameter = [&] (const juce::Identifier& indexAttribute, const juce::Identifier& valueAttribute)
    {
        if (! node.hasProperty (indexAttribute))
            return;

        const int id = parseParameterIndex (node.getProperty (indexAttribute).toString(), part);
        properties.set (indexAttribute, id);
        registerParameterComponent (*button, id);
        properties.set (valueAttribute, node.getProperty (valueAttribute, 1));
    };

    bindClickParameter (IDs::rightIndex, IDs::rightOnValue);
    bindClickParameter (IDs::doubleClickIndex, IDs::doubleClickOnValue);

    if (! node.hasProperty (IDs::copy) && ! node.hasProperty (IDs::paste) && node.hasProperty (IDs::url))
        properties.set (IDs::url, node.getProperty (IDs::url));

    if (node.hasProperty (IDs::file))
        properties.set (IDs::file, node.getProperty (IDs::file));

    if (node.hasProperty (IDs::fileWin))
        properties.set (IDs::file, node.getProperty (IDs::fileWin));

    if ((bool) node.getProperty (IDs::menu, false))
    {
        properties.set (IDs::shortText, (bool) node.getProperty (IDs::shortText, false));
        button->setRadioGroupId (0);
        properties.set (IDs::menu, true);
        properties.set (IDs::command, (bool) node.getProperty (IDs::command, false));
        button->setClickingTogglesState (false);
        button->setTriggeredOnMouseDown (true);
    }
    else
    {
        button->setClickingTogglesState (node.getProperty (IDs::toggle, true));
    }

    for (auto* outline : { &IDs::buttonOffOutlineColour, &IDs::buttonOnOutlineColour })
        if (node.hasProperty (*outline))
            properties.set (*outline, getNamedColour (node.getProperty (*outline).toString(), juce::Colours::white).toString());

    for (auto* copied : { &IDs::outlineWidth, &IDs::slanted })
        if (node.hasProperty (*copied))
            properties.set (*copied, node.getProperty (*copied));

    if (getController() != nullptr)
        button->addListener (this);
}

void ButtonTypeHandler::updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value)
{
    auto* button = dynamic_cast<juce::Button*> (component);

    if (button == nullptr || controller == nullptr || parameterId == unboundId || getComponentParameterIndex (*button) != parameterId)
        return;

    auto& properties = button->getProperties();

    if (parameterId != button->getRadioGroupId())
    {
        if (isMenuButton (*button))
        {
            button->setButtonText ((bool) properties[IDs::shortText] ? controller->getParameterDisplayText (parameterId, value)
                                                                    : controller->getParameterText (parameterId, value));
            return;
        }

        if (properties.contains (IDs::onText))
            button->setButtonText (value >= 0.5f ? properties[IDs::onText].toString() : properties[IDs::text].toString());
    }

    const float onValue = properties.getWithDefault (IDs::onValue, 1);
    button->setToggleState (controller->getParameterRealValue (parameterId) == onValue, juce::dontSendNotification);
}

void ButtonTypeHandler::updateComponentValueSource (juce::Component* component, Morvex::Controller*, int parameterId, juce::Value& value)
{
    if (auto* button = dynamic_cast<juce::Button*> (component))
        if (parameterId != unboundId && getComponentParameterIndex (*button) == parameterId
            && parameterId != button->getRadioGroupId() && ! isMenuButton (*button))
            button->getToggleStateValue().referTo (value);
}

void ButtonTypeHandler::mouseDown (const juce::MouseEvent& event)
{
    lastClickCount = event.getNumberOfClicks();
    lastModifierFlags = event.mods.getRawFlags();
}

void ButtonTypeHandler::setParameterFromClick (Morvex::Controller& controller, int parameterId, float realValue)
{
    controller.setParameterValueWithGesture (parameterId, controller.toNormalisedValue (parameterId, realValue));
}

void ButtonTypeHandler::buttonClicked (juce::Button* button)
{
    auto* controller = getController();

    if (button == nullptr || controller == nullptr)
        return;

    auto& properties = button->getProperties();
    const bool on = button->getToggleState();

    if ((lastModifierFlags & rightButtonFlag) != 0 && readId (*button, IDs::rightIndex) != unboundId)
    {
        setParameterFromClick (*controller, readId (*button, IDs::rightIndex), on ? (float) properties.getWithDefault (IDs::rightOnValue, 1) : 0.0f);
        return;
    }

    if (lastClickCount == 2 && readId (*button, IDs::doubleClickIndex) != unboundId)
    {
        setParameterFromClick (*controller, readId (*button, IDs::doubleClickIndex), on ? (float) properties.getWithDefault (IDs::doubleClickOnValue, 1) : 0.0f);
        return;
    }

    if (properties.contains (IDs::file))
    {
        const auto text = properties[IDs::file].toString();
        const auto& registry = brackvane_utilities::getLibraryRegistry();

        if (const auto folder = brackvane_utilities::resolvePlaceholderFile (registry, text); folder.isDirectory())
        {
            brackvane_utilities::ExternalOpener::revealFolder (folder);
            return;
        }

        const auto file = brackvane_utilities::resolvePlaceholderFileForContent (registry, text);

        if (file.isDirectory())
            brackvane_utilities::ExternalOpener::revealFolder (file);
        else if (file != juce::File() && file.exists())
            brackvane_utilities::ExternalOpener::openFile (file);

        return;
    }

    if (properties.contains (IDs::url))
    {
        // Only https addresses (http to this machine) reach the browser.
        if (! brackvane_utilities::ExternalOpener::openWebAddress (properties[IDs::url].toString()))
            juce::Logger::writeToLog ("Button: the web address \"" + properties[IDs::url].toString() + "\" was refused");

        return;
    }

    const int id = getComponentParameterIndex (*button);

    if (id == unboundId)
        return;

    if (isMenuButton (*button))
    {
        handlePopupMenu (*controller, *button, id);
        return;
    }

    const float value = properties.contains (IDs::onValue) ? (float) properties[IDs::onValue] : (on ? 1.0f : 0.0f);
    setParameterFromClick (*controller, id, value);
}

bool ButtonTypeHandler::fillParameterMenu (juce::PopupMenu& menu, Morvex::Controller& controller, int parameterId, int currentStep)
{
    const int count = juce::jmin (maxMenuItems, controller.getParameterNumSteps (parameterId) + 1);

    if (count <= 1)
        return false;

    for (int step = 0; step < count; ++step)
    {
        const auto text = controller.getParameterText (parameterId, controller.toNormalisedValue (parameterId, (float) step));

        if (text.isNotEmpty())
            menu.addItem (step + 1, text, true, step == currentStep);
    }

    return true;
}

void ButtonTypeHandler::handlePopupMenu (Morvex::Controller& controller, juce::Button& button, int parameterId)
{
    const int steps = controller.getParameterNumSteps (parameterId) + 1;
    const float real = controller.getParameterRealValue (parameterId);
    const int current = (bool) button.getProperties()[IDs::command] ? steps + 1 : (std::isfinite (real) ? (int) real : -1);

    juce::PopupMenu menu;

    if (! fillParameterMenu (menu, controller, parameterId, current))
        return;

    button.setToggleState (true, juce::dontSendNotification);
    menu.setLookAndFeel (&button.getLookAndFeel());

    juce::Component::SafePointer<juce::Button> safeButton (&button);
    auto* controllerPointer = &controller;

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&button)
                                                  .withDeletionCheck (button)
                                                  .withItemThatMustBeVisible (current + 1)
                                                  .withPreferredPopupDirection (juce::PopupMenu::Options::PopupDirection::downwards),
                        [this, safeButton, controllerPointer, parameterId] (int result)
                        {
                            if (safeButton == nullptr)
                                return;

                            safeButton->setToggleState (false, juce::dontSendNotification);

                            if (result >= 1)
                            {
                                const float normalised = controllerPointer->toNormalisedValue (parameterId, (float) (result - 1));
                                controllerPointer->setParameterValueWithGesture (parameterId, normalised);
                                updateComponentFromParameter (safeButton.getComponent(), controllerPointer, parameterId, normalised);
                            }
                        });
}

} // namespace corvant
