/*
 * Checks the frame's icon set and its gradient fill. The first test walks every path and drawing
 * for missing or empty shapes, the second takes the loudspeaker outline apart element by element,
 * and the third reads back single rows of pixels.
 */
#include "frame/lookandfeel/FrameIcons.h"

#include <gtest/gtest.h>

using namespace brackvane::plugins;

TEST (FrameIcons, EveryIconAndDrawingIsBuilt)
{
    const FrameIcons icons;

    for (size_t i = 0; i < icons.paths.size(); ++i)
        EXPECT_FALSE (icons.paths[i].isEmpty()) << "path " << i;

    for (size_t i = 0; i < icons.drawings.size(); ++i)
    {
        // Drawings are held by pointer, so a null one must stop the test before the next line uses
        // it.
        ASSERT_NE (icons.drawings[i], nullptr) << "drawing " << i;
        EXPECT_FALSE (icons.drawings[i]->getDrawableBounds().isEmpty()) << "drawing " << i;
    }
}

TEST (FrameIcons, LoudspeakerIsAClosedSixPointOutlineInTheUnitSquare)
{
    const auto speaker = FrameIcons::makeLoudspeaker();
    EXPECT_EQ (speaker.getBounds(), juce::Rectangle<float> (0.2f, 0.0f, 0.6f, 1.0f));

    int starts = 0, lines = 0, closes = 0;
    for (juce::Path::Iterator it (speaker); it.next();)
    {
        starts += it.elementType == juce::Path::Iterator::startNewSubPath;
        lines += it.elementType == juce::Path::Iterator::lineTo;
        closes += it.elementType == juce::Path::Iterator::closePath;
    }
    EXPECT_EQ (starts, 1);
    // Six points need one start and five lines; the sixth edge comes from closing the path and is
    // not a line element.
    EXPECT_EQ (lines, 5);
    EXPECT_EQ (closes, 1);
}

TEST (FrameIcons, VerticalGradientFillsRowByRow)
{
    const juce::Colour top (0xff000000), bottom (0xffffffff);
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (image);
        drawVerticalGradient (g, top, bottom, { 2, 1, 4, 1 });   // one row: the top colour
        drawVerticalGradient (g, top, bottom, { 0, 5, 10, 0 });  // nothing
        drawVerticalGradient (g, top, bottom, { 0, 6, 10, 4 });  // rows at 0, 1/4, 1/2, 3/4
    }

    // Row j of h rows takes the colour at j / h, so a single row is at 0 / 1, the top colour.
    EXPECT_EQ (image.getPixelAt (3, 1), top);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (3, 0).getAlpha(), 0);
    // Row 5 belongs to the rectangle of height 0.
    EXPECT_EQ (image.getPixelAt (3, 5).getAlpha(), 0);

    const juce::ColourGradient gradient (top, 0.0f, 0.0f, bottom, 0.0f, 1.0f, false);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ (image.getPixelAt (5, 6 + j), gradient.getColourAtPosition (j / 4.0)) << "row " << j;
    // With four rows the last is at 3/4; the bottom colour would be at position 1, one row further
    // down.
    EXPECT_NE (image.getPixelAt (5, 9), bottom);   // the last row stops short of the bottom colour
}
