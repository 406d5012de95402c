/*
 * Turns a keyboard element's attributes into settings on a MidiKeyboard2 wired to the controller's
 * keyboard state. Creation only picks the state and hands over to the update, which applies
 * orientation, velocity, channels and key layout in that order and may run again on the same
 * keyboard. The static helpers take the framework's common keyboard base class, so another kind of
 * keyboard can share them. Attributes are checked while they are read, and unusable values are
 * replaced before they reach the keyboard.
 */
#include "MidiKeyboardTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"
#include "MidiKeyboard2.h"

#include "controller/Controller.h"

#include <cmath>
#include <cstdlib>

namespace corvant
{

namespace
{
    constexpr float defaultKeyWidth = 16.0f, defaultBlackKeyProportion = 0.7f;
    constexpr int defaultScrollButtonWidth = 12, lowestNote = 0, highestNote = 127;
}

MidiKeyboardTypeHandler::MidiKeyboardTypeHandler()
    : ComponentTypeHandler ("keyboard")
{
    using K = juce::MidiKeyboardComponent;
    // Each entry ties a framework colour id to its full id name, a display name and the attribute
    // that sets it in an element.
    addColourId (K::whiteNoteColourId, "MidiKeyboardComponent::whiteNoteColourId", "White Note Colour", "whiteNoteColour");
    addColourId (K::blackNoteColourId, "MidiKeyboardComponent::blackNoteColourId", "Black Note Colour", "blackNoteColour");
    addColourId (K::keySeparatorLineColourId, "MidiKeyboardComponent::keySeparatorLineColourId", "Key Separator Colour",
                 "keySeparatorLineColour");
    addColourId (K::mouseOverKeyOverlayColourId, "MidiKeyboardComponent::mouseOverKeyOverlayColourId",
                 "Mouse Over Key Overlay Colour", "mouseOverKeyOverlayColour");
    addColourId (K::keyDownOverlayColourId, "MidiKeyboardComponent::keyDownOverlayColourId", "Mouse Down Key Overlay Colour",
                 "keyDownOverlayColour");
    addColourId (K::textLabelColourId, "MidiKeyboardComponent::textLabelColourId", "Text Label Colour", "textLabelColour");
    addColourId (K::upDownButtonBackgroundColourId, "MidiKeyboardComponent::upDownButtonBackgroundColourId",
                 "Up Down Button Background Colour", "upDownButtonBackgroundColour");
    addColourId (K::upDownButtonArrowColourId, "MidiKeyboardComponent::upDownButtonArrowColourId",
                 "Up Down Button Arrow Colour", "upDownButtonArrowColour");
    addColourId (K::shadowColourId, "MidiKeyboardComponent::shadowColourId", "Shadow Colour", "shadowColour");
}

juce::Component* MidiKeyboardTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto* controller = getController();

    if (controller == nullptr)
        return nullptr;

    // The horizontal orientation is only a starting value; the update replaces it with the one the
    // element asks for.
    return addAndUpdate (std::make_unique<MidiKeyboard2> (controller->getKeyboardState(),
                                                          juce::KeyboardComponentBase::horizontalKeyboard),
                         node, parent);
}

void MidiKeyboardTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    ComponentTypeHandler::updateComponentFromState (component, node);

    // A component of another class gets the general settings above and nothing more.
    auto* keyboard = dynamic_cast<MidiKeyboard2*> (component);

    if (keyboard == nullptr)
        return;

    applyOrientation (*keyboard, node);
    // Without attributes this gives full velocity, 1.0, scaled by where on the key the mouse
    // lands.
    keyboard->setMouseVelocity (readFinite (node, IDs::fixVelocity, 1.0f), node.getProperty (IDs::mouseVelocity, true));

    // The framework keyboard releases its held keys when the channel changes.
    keyboard->setMidiChannel (juce::jlimit (1, 16, (int) node.getProperty (IDs::outChannel, 1)));
    // One bit per channel, the lowest for channel 1: "0x3" shows the notes of channels 1 and 2. An
    // absent attribute shows all sixteen channels, whereas text that is no number parses to 0 and
    // shows none.
    keyboard->setMidiChannelsToDisplay (node.hasProperty (IDs::inChannelMask)
                                            ? parseChannelMask (node.getProperty (IDs::inChannelMask).toString())
                                            : 0xffff);
    applyKeyLayout (*keyboard, node);
    addControllerAsListener (*this, *keyboard);
}

juce::KeyboardComponentBase::Orientation MidiKeyboardTypeHandler::parseOrientation (const juce::String& text)
{
    if (text == "left")
        return juce::KeyboardComponentBase::verticalKeyboardFacingLeft;

    if (text == "right")
        return juce::KeyboardComponentBase::verticalKeyboardFacingRight;

    return juce::KeyboardComponentBase::horizontalKeyboard;
}

int MidiKeyboardTypeHandler::parseChannelMask (const juce::String& text)
{
    // Base 0 lets the prefix choose the notation, so "0x10" gives 16, "010" gives 8 and "10" gives
    // 10. Parsing stops at the first character that does not fit, so trailing text is ignored.
    return (int) std::strtol (text.trim().toRawUTF8(), nullptr, 0);
}

float MidiKeyboardTypeHandler::readFinite (const juce::ValueTree& node, const juce::Identifier& attribute, float fallback)
{
    // An absent attribute yields the fallback here already; the check below catches values that
    // are present but infinite or not a number.
    const auto value = (float) (double) node.getProperty (attribute, fallback);
    return std::isfinite (value) ? value : fallback;
}

void MidiKeyboardTypeHandler::applyOrientation (juce::KeyboardComponentBase& keyboard, const juce::ValueTree& node)
{
    keyboard.setOrientation (parseOrientation (node.getProperty (IDs::orientation, "horizontal").toString()));
}

void MidiKeyboardTypeHandler::applyKeyLayout (juce::KeyboardComponentBase& keyboard, const juce::ValueTree& node)
{
    // Every position on the keyboard is divided by the key width: at least a pixel.
    keyboard.setKeyWidth ((float) GeometricAttribute::readLength (node, IDs::keyWidth, defaultKeyWidth, 1.0));
    keyboard.setBlackNoteLengthProportion ((float) GeometricAttribute::readProportion (node, IDs::blackKeyLength, defaultBlackKeyProportion));
    keyboard.setBlackNoteWidthProportion ((float) GeometricAttribute::readProportion (node, IDs::blackKeyWidth, defaultBlackKeyProportion));

    // The keyboard indexes its keys by note: a range it cannot index reads as every note.
    int low = node.getProperty (IDs::lowKey, lowestNote), high = node.getProperty (IDs::highKey, highestNote);

    // One bad end resets both: 60 to 40, or -5 to 72, becomes 0 to 127 rather than a partly
    // corrected range.
    if (low < lowestNote || high > highestNote || low > high)
    {
        low = lowestNote;
        high = highestNote;
    }

    // The range goes first because the framework limits the lowest visible key to it: with keys 48
    // to 72 and the default 36, the view starts at 48.
    keyboard.setAvailableRange (low, high);
    keyboard.setLowestVisibleKey (node.getProperty (IDs::initialLowKey, 36));
    // With the default 3, note 60 is labelled C3.
    keyboard.setOctaveForMiddleC (node.getProperty (IDs::middleC, 3));
    keyboard.repaint();
    keyboard.setScrollButtonsVisible (node.getProperty (IDs::canScroll, true));

    // The framework takes whole pixels here, so the cast drops any fraction: 12.9 becomes 12.
    keyboard.setScrollButtonWidth ((int) GeometricAttribute::readLength (node, IDs::scrollButtonWidth, defaultScrollButtonWidth, 1.0));
}

// Updates can call this repeatedly for one keyboard; the broadcaster ignores a listener it already
// has, so there is still one registration. A missing controller, or one that is no ChangeListener,
// casts to null and is skipped.
void MidiKeyboardTypeHandler::addControllerAsListener (const ComponentTypeHandlerBase& handler, juce::ChangeBroadcaster& keyboard)
{
    if (auto* listener = dynamic_cast<juce::ChangeListener*> (handler.getController()))
        keyboard.addChangeListener (listener);
}

} // namespace corvant
