#pragma once

#include "MidiKeyboardTypeHandler.h"

namespace corvant
{

/** Handler of `mpekeyboard`: an MPEKeyboard2 playing into the MPE instrument of the processor's
    MPE keyboard state; its channels come from the instrument's zone layout. Not bound to a
    parameter. Refuses the same attributes as the MIDI keyboard's handler. */
class MPEKeyboardTypeHandler : public ComponentTypeHandler
{
public:
    MPEKeyboardTypeHandler();

    /** None without a controller or without an MPE instrument behind it. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
};

} // namespace corvant
