/*
 * Puts an on-screen keyboard on a MIDI keyboard state passed in by reference. Each drawing
 * override looks up a LookAndFeelMethods implementation when it is called and hands it the
 * keyboard along with the arguments; when the lookup finds nothing, the framework's own drawing
 * runs. The mouse velocity lives both in members here and in the framework base class, and the
 * constructor and setMouseVelocity keep the two in step.
 */
#include "MidiKeyboard2.h"

#include "utilities/FindLookAndFeelMethods.h"

namespace corvant
{

MidiKeyboard2::MidiKeyboard2 (juce::MidiKeyboardState& state, Orientation orientation)
    : juce::MidiKeyboardComponent (state, orientation)
{
    // The member initialisers have already run here, so the base class starts with the same 1.0
    // and true that the getters report.
    juce::MidiKeyboardComponent::setVelocity (mouseVelocity, velocityFromMousePosition);
}

// The state has to outlive the keyboard, because letting go of held keys here still sends
// note-offs into it.
MidiKeyboard2::~MidiKeyboard2()
{
    // The framework keyboard releases its held keys only when it loses the focus.
    juce::MidiKeyboardComponent::focusLost (focusChangedDirectly);
}

void MidiKeyboard2::setMouseVelocity (float velocity, bool fromMousePosition)
{
    // These copies only serve the getters; the base call below is what changes the velocity of
    // played notes.
    mouseVelocity = velocity;
    velocityFromMousePosition = fromMousePosition;
    juce::MidiKeyboardComponent::setVelocity (velocity, fromMousePosition);
}

void MidiKeyboard2::drawUpDownButton (juce::Graphics& g, int width, int height, bool isMouseOver, bool isButtonPressed,
                                      bool movesOctavesUp)
{
    if (auto* methods = brackvane_utilities::findLookAndFeelMethods<LookAndFeelMethods> (this))
        methods->drawUpDownButton (g, *this, width, height, isMouseOver, isButtonPressed, movesOctavesUp);
    else
        juce::MidiKeyboardComponent::drawUpDownButton (g, width, height, isMouseOver, isButtonPressed, movesOctavesUp);
}

juce::Range<float> MidiKeyboard2::getKeyPosition (int midiNoteNumber, float keyWidth) const
{
    return juce::MidiKeyboardComponent::getKeyPosition (midiNoteNumber, keyWidth);
}

void MidiKeyboard2::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                   bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    if (auto* methods = brackvane_utilities::findLookAndFeelMethods<LookAndFeelMethods> (this))
        methods->drawWhiteNote (g, *this, midiNoteNumber, area, isDown, isOver, lineColour, textColour);
    else
        juce::MidiKeyboardComponent::drawWhiteNote (midiNoteNumber, g, area, isDown, isOver, lineColour, textColour);
}

void MidiKeyboard2::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                   bool isOver, juce::Colour noteFillColour)
{
    if (auto* methods = brackvane_utilities::findLookAndFeelMethods<LookAndFeelMethods> (this))
        methods->drawBlackNote (g, *this, midiNoteNumber, area, isDown, isOver, noteFillColour);
    else
        juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);
}

} // namespace corvant
