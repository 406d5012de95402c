/*
 * Builds MPE keyboards that play into the controller's MPE instrument. Creation needs both a
 * controller and its instrument. Updates then apply orientation, velocities and key layout,
 * largely through static helpers of the MIDI keyboard handler, and attach the controller as
 * listener.
 */
#include "MPEKeyboardTypeHandler.h"

#include "GUIPropertyIds.h"
#include "MPEKeyboard2.h"

#include "controller/Controller.h"

namespace corvant
{

MPEKeyboardTypeHandler::MPEKeyboardTypeHandler()
    : ComponentTypeHandler ("mpekeyboard")
{
    using K = juce::MPEKeyboardComponent;
    addColourId (K::whiteNoteColourId, "MPEKeyboardComponent::whiteNoteColourId", "White Note Colour", "whiteNoteColour");
    addColourId (K::blackNoteColourId, "MPEKeyboardComponent::blackNoteColourId", "Black Note Colour", "blackNoteColour");
    addColourId (K::textLabelColourId, "MPEKeyboardComponent::textLabelColourId", "Text Label Colour", "textLabelColour");
    addColourId (K::noteCircleFillColourId, "MPEKeyboardComponent::noteCircleFillColourId", "Note Circle Fill Colour",
                 "noteCircleFillColour");
    addColourId (K::noteCircleOutlineColourId, "MPEKeyboardComponent::noteCircleOutlineColourId", "Note Circle Outline Colour",
                 "noteCircleOutlineColour");
    // The scroll button colours belong to the framework's common keyboard base class, yet are
    // registered under MPEKeyboardComponent names like the rest.
    addColourId (juce::KeyboardComponentBase::upDownButtonBackgroundColourId,
                 "MPEKeyboardComponent::upDownButtonBackgroundColourId", "Up Down Button Background Colour",
                 "upDownButtonBackgroundColour");
    addColourId (juce::KeyboardComponentBase::upDownButtonArrowColourId, "MPEKeyboardComponent::upDownButtonArrowColourId",
                 "Up Down Button Arrow Colour", "upDownButtonArrowColour");
}

juce::Component* MPEKeyboardTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto* controller = getController();
    // A missing controller and a controller without an instrument both end as null here, so one
    // test covers both.
    auto* instrument = controller != nullptr ? controller->getMPEInstrument() : nullptr;

    if (instrument == nullptr)
        return nullptr;

    // The keyboard keeps a reference to the instrument, not a copy. Horizontal is just the
    // starting orientation, which applyOrientation can change on an update.
    return addAndUpdate (std::make_unique<MPEKeyboard2> (*instrument, juce::KeyboardComponentBase::horizontalKeyboard), node,
                         parent);
}

void MPEKeyboardTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    auto* keyboard = dynamic_cast<MPEKeyboard2*> (component);

    if (keyboard == nullptr)
        return;

    MidiKeyboardTypeHandler::applyOrientation (*keyboard, node);
    // This is false without the attribute, so the strike then comes from the velocity set below
    // rather than from touch pressure.
    keyboard->setStrikeFromMouseSourcePressure (node.getProperty (IDs::mouseSourcePressure, false));
    keyboard->setStrikeVelocity (MidiKeyboardTypeHandler::readFinite (node, IDs::fixVelocity, 0.7f));
    // Without offVelocity the release becomes 0.5, not the 0.0 a new MPEKeyboard2 starts with. The
    // setter clamps, so 1.5 ends as 1.
    keyboard->setReleaseVelocity (MidiKeyboardTypeHandler::readFinite (node, IDs::offVelocity, 0.5f));
    MidiKeyboardTypeHandler::applyKeyLayout (*keyboard, node);
    MidiKeyboardTypeHandler::addControllerAsListener (*this, *keyboard);
}

} // namespace corvant
