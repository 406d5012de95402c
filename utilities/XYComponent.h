#pragma once

#include "FindLookAndFeelMethods.h"

namespace brackvane_utilities
{

/** The base of two-axis pads: a component with four colour ids and the drawing interface that a
    look-and-feel implements to draw pads. */
class XYComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x7000200,
        outlineColourId    = 0x7000201,
        gridColourId       = 0x7000202,
        thumbColourId      = 0x7000203
    };

    /** Implemented by a look-and-feel (besides its juce base) to draw XY pads. */
    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;

        /** Draws the pad in `area`; x and y are its values 0..1, y growing upwards. */
        virtual void drawXYComponent (juce::Graphics& g, XYComponent& pad, juce::Rectangle<float> area, float x, float y) = 0;
    };
};

/** The pad drawing interface of the first look-and-feel that has it, from `start` up its parents. */
inline XYComponent::LookAndFeelMethods* findXYComponentLookAndFeelMethods (juce::Component* start)
{
    return findLookAndFeelMethods<XYComponent::LookAndFeelMethods> (start);
}

} // namespace brackvane_utilities
