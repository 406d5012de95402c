#pragma once

#include "ComponentTypeHandler.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace corvant
{

/** Handler of `keyboard`: a MidiKeyboard2 playing into the controller's on-screen keyboard
    state. Not bound to a parameter.

    Attributes that would break the keyboard (a key width that is not above 0, black-key
    proportions outside 0..1, a key range outside 0..127 or reversed, a scroll-button width that
    is not above 0, a velocity that is not a finite number) read as their defaults.
*/
class MidiKeyboardTypeHandler : public ComponentTypeHandler
{
public:
    MidiKeyboardTypeHandler();

    /** None without a controller, whose keyboard state the keyboard plays into. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    /** Exactly "left" or "right": vertical keyboards facing that way; anything else horizontal. */
    static juce::KeyboardComponentBase::Orientation parseOrientation (const juce::String& text);

    /** An integer in C notation ("0x" hexadecimal, a leading 0 octal, else decimal); 0 when the
        text does not start with a number. */
    static int parseChannelMask (const juce::String& text);

    /** What both keyboards share: orientation first, then key width, black-key length and width,
        key range, lowest visible key, middle C's octave, scroll buttons and their width. */
    static void applyOrientation (juce::KeyboardComponentBase& keyboard, const juce::ValueTree& node);
    static void applyKeyLayout (juce::KeyboardComponentBase& keyboard, const juce::ValueTree& node);

    /** The attribute as a finite number; the fallback when it is absent or not finite. */
    static float readFinite (const juce::ValueTree& node, const juce::Identifier& attribute, float fallback);

    /** Adds the controller of the handler's builder, when it listens for changes, as a listener
        of the keyboard (the controller takes no action on them). */
    static void addControllerAsListener (const ComponentTypeHandlerBase& handler, juce::ChangeBroadcaster& keyboard);
};

} // namespace corvant
