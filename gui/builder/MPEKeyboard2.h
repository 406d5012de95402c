#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <map>

namespace corvant
{

/** The framework's MPE keyboard playing into an MPE instrument it does not own, with its scroll
    buttons drawn by a look-and-feel that implements LookAndFeelMethods (the keyboard's own, else
    an ancestor's; the framework's drawing without one).

    Notes started with the mouse and still held are released when the keyboard goes, so closing
    the editor never leaves a note hanging in the instrument; notes it only shows (played from
    outside) are left alone.
*/
class MPEKeyboard2 : public juce::MPEKeyboardComponent
{
public:
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        virtual void drawUpDownButton (juce::Graphics& g, MPEKeyboard2& keyboard, int width, int height, bool isMouseOver,
                                       bool isButtonPressed, bool movesOctavesUp) = 0;
    };

    MPEKeyboard2 (juce::MPEInstrument& instrument, Orientation orientation);
    ~MPEKeyboard2() override;

    /** Strike and release velocities of notes played with the mouse, clamped to 0..1. */
    void setStrikeVelocity (float velocity);
    void setReleaseVelocity (float velocity);
    float getStrikeVelocity() const noexcept { return strikeVelocity; }
    float getReleaseVelocity() const noexcept { return releaseVelocity; }

    /** Whether a pressure-sensitive input's pressure sets the strike. */
    void setStrikeFromMouseSourcePressure (bool fromPressure);
    bool isStrikeFromMouseSourcePressure() const noexcept { return strikeFromPressure; }

    /** Notes started here with the mouse and not released yet. */
    int getNumHeldNotes() const noexcept { return (int) heldNotes.size(); }

    void drawUpDownButton (juce::Graphics& g, int width, int height, bool isMouseOver, bool isButtonPressed,
                           bool movesOctavesUp) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::MPEInstrument& instrument;
    std::map<int, juce::uint16> heldNotes; // mouse source index -> note id
    float strikeVelocity = 0.7f, releaseVelocity = 0.0f;
    bool strikeFromPressure = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPEKeyboard2)
};

} // namespace corvant
