#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** A straight line across the bounds, left, right, up or down, with an optional arrowhead at its
    end: a signal-flow arrow or a separator. Message thread only. */
class LineComponent : public juce::Component
{
public:
    enum ColourIds
    {
        lineColourId = 0x70000400
    };

    enum Direction
    {
        left = 0,
        right = 1,
        up = 2,
        down = 3
    };

    LineComponent() = default;

    /** Stores the thickness; the next paint uses it. */
    virtual void setLineWidth (float width);
    /** Stored only: every paint draws between the points of the direction. */
    virtual void setLineStart (juce::Point<float> start);
    virtual void setLineEnd (juce::Point<float> end);
    /** 0 left, 1 right, 2 up, 3 down; any other value draws like right. */
    virtual void setDirection (int direction);
    /** Arrowhead size; both 0 draws a plain bar. */
    virtual void setArrowSize (float width, float length);

    float getLineWidth() const noexcept { return lineWidth; }
    float getArrowWidth() const noexcept { return arrowWidth; }
    float getArrowLength() const noexcept { return arrowLength; }
    int getDirection() const noexcept { return direction; }
    juce::Point<float> getLineStart() const noexcept { return lineStart; }
    juce::Point<float> getLineEnd() const noexcept { return lineEnd; }

    void paint (juce::Graphics& g) override;

private:
    juce::Point<float> lineStart, lineEnd;
    float lineWidth = 1.0f;
    float arrowWidth = 0.0f;
    float arrowLength = 0.0f;
    int direction = right;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineComponent)
};

} // namespace corvant
