#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace corvant
{

/** The framework's MIDI keyboard playing into a keyboard state it does not own, with its keys and
    scroll buttons drawn by a look-and-feel that implements LookAndFeelMethods (the keyboard's own,
    else an ancestor's; the framework's drawing without one).

    Keys held down with the mouse or the computer keyboard are released when the keyboard goes,
    so closing the editor never leaves a note hanging in the state the audio thread merges.
*/
class MidiKeyboard2 : public juce::MidiKeyboardComponent
{
public:
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        virtual void drawWhiteNote (juce::Graphics& g, MidiKeyboard2& keyboard, int midiNoteNumber, juce::Rectangle<float> area,
                                    bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) = 0;
        virtual void drawBlackNote (juce::Graphics& g, MidiKeyboard2& keyboard, int midiNoteNumber, juce::Rectangle<float> area,
                                    bool isDown, bool isOver, juce::Colour noteFillColour) = 0;
        virtual void drawUpDownButton (juce::Graphics& g, MidiKeyboard2& keyboard, int width, int height, bool isMouseOver,
                                       bool isButtonPressed, bool movesOctavesUp) = 0;
    };

    MidiKeyboard2 (juce::MidiKeyboardState& state, Orientation orientation);
    ~MidiKeyboard2() override;

    /** The velocity of notes played with the mouse, scaled by the position on the key when
        `fromMousePosition`; kept as given. */
    void setMouseVelocity (float velocity, bool fromMousePosition);
    float getMouseVelocity() const noexcept { return mouseVelocity; }
    bool isVelocityFromMousePosition() const noexcept { return velocityFromMousePosition; }

    void drawUpDownButton (juce::Graphics& g, int width, int height, bool isMouseOver, bool isButtonPressed,
                           bool movesOctavesUp) override;
    juce::Range<float> getKeyPosition (int midiNoteNumber, float keyWidth) const override;
    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;

private:
    float mouseVelocity = 1.0f;
    bool velocityFromMousePosition = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiKeyboard2)
};

} // namespace corvant
