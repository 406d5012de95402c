/*
 * Paints lines into an off-screen image, then checks the end points they report and single pixels
 * on and beside them. The end points are read after painting and must come from the bounds and the
 * direction.
 */
#include "gui/components/LineComponent.h"

#include <gtest/gtest.h>

using corvant::LineComponent;

namespace
{
juce::Image paintLine (LineComponent& line)
{
    // An image needs at least one pixel each way, and the flat line below has height 0.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, line.getWidth()), juce::jmax (1, line.getHeight()), true);
    juce::Graphics g (image);
    line.paint (g);
    return image;
}
} // namespace

TEST (LineComponent, EachDirectionDrawsAcrossTheMiddleOfItsBounds)
{
    struct Case { int direction; juce::Point<float> start, end; };
    // Directions 7 and -1 are out of range and behave like 1. The start of (3, 3) set below must
    // not survive.
    const Case cases[] { { 0, { 40, 10 }, { 0, 10 } }, { 1, { 0, 10 }, { 40, 10 } }, { 2, { 20, 20 }, { 20, 0 } },
                         { 3, { 20, 0 }, { 20, 20 } }, { 7, { 0, 10 }, { 40, 10 } }, { -1, { 0, 10 }, { 40, 10 } } };

    for (auto c : cases)
    {
        LineComponent line;
        line.setBounds (0, 0, 40, 20);
        line.setColour (LineComponent::lineColourId, juce::Colours::red);
        line.setLineWidth (2.0f);
        line.setLineStart ({ 3, 3 });
        line.setDirection (c.direction);
        const auto image = paintLine (line);
        EXPECT_EQ (line.getLineStart(), c.start) << c.direction;
        EXPECT_EQ (line.getLineEnd(), c.end) << c.direction;

        const bool horizontal = c.start.y == c.end.y;
        // A 2-pixel line centred on 10 fills rows 9 and 10 completely, so the colour is exact.
        EXPECT_EQ (image.getPixelAt (horizontal ? 20 : 19, horizontal ? 9 : 10).getARGB(), 0xffff0000u) << c.direction;
        EXPECT_EQ (image.getPixelAt (horizontal ? 20 : 5, horizontal ? 3 : 10).getAlpha(), 0) << c.direction;
    }
}

TEST (LineComponent, AnArrowheadWidensTheEndAndAZeroHeightLineLiesAlongTheTop)
{
    LineComponent arrow;
    arrow.setBounds (0, 0, 40, 20);
    arrow.setColour (LineComponent::lineColourId, juce::Colours::white);
    arrow.setArrowSize (12.0f, 10.0f);
    const auto image = paintLine (arrow);
    // Row 6 is out of the bar's reach, so only the head near x = 40 can colour it.
    EXPECT_GT (image.getPixelAt (32, 6).getAlpha(), 0) << "the head is wider than the 1-pixel bar";
    EXPECT_EQ (image.getPixelAt (10, 6).getAlpha(), 0);

    LineComponent flat;
    flat.setBounds (0, 0, 40, 0);
    flat.setDirection (LineComponent::left);
    paintLine (flat);
    EXPECT_EQ (flat.getLineStart(), juce::Point<float> (40, 0));
    EXPECT_EQ (flat.getLineEnd(), juce::Point<float> (0, 0));
}
