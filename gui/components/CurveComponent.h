#pragma once

#include "EnvelopeComponent2.h"

namespace corvant
{

/** An envelope-2 editor whose curve reads as a function of the note number: the display
    area's width is divided into the 128 MIDI notes, drawn as white and black keys behind the
    curve. Its first and last handles can be pinned to the left and right edges (for x
    directions with the abslimit behaviour); inner handles never pass their neighbours in x.
*/
class CurveComponent : public EnvelopeComponent2
{
public:
    enum ColourIds
    {
        whiteKeyColourId = 0x70000116,
        blackKeyColourId = 0x70000117
    };

    static constexpr int numKeys = 128;

    explicit CurveComponent (Morvex::Controller* controller);

    void setDrawKeyboard (bool shouldDraw);
    bool getDrawKeyboard() const noexcept { return drawKeyboard; }
    void setMoveFirstAndLastStageToEdges (bool shouldMove);
    bool getMoveFirstAndLastStageToEdges() const noexcept { return moveFirstAndLastStageToEdges; }

    /** The left edge of a note's key in the area. */
    static float noteToX (juce::Rectangle<float> area, int note);
    /** The rectangle of a note's key in the area (one pixel gap on its right). */
    static juce::Rectangle<float> getKeyBounds (juce::Rectangle<float> area, int note);
    static bool isBlackKey (int note);

    void paint (juce::Graphics& g) override;
    float constrainValue (size_t stage, StageDirection& direction, float& value) override;
    void insertStage (size_t index, juce::Point<float> position) override;
    void removeStage (size_t index) override;

private:
    void paintKeyboard (juce::Graphics& g, juce::Rectangle<float> area);
    /** Pins stage 0's x to its minimum and the last active stage's x to its maximum, telling
        the listeners. */
    void moveEdgeStages();

    bool drawKeyboard = true, moveFirstAndLastStageToEdges = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveComponent)
};

} // namespace corvant
