/*
 * Checks how PlotRuler turns pixels into values and where it paints its bands. Plot is a fixed
 * owner, 220 by 120 with a margin of 10, that supplies the ranges. The second test paints into a
 * transparent image and then probes single pixels by their alpha.
 */
#include "gui/components/PlotRuler.h"

#include <gtest/gtest.h>

using corvant::PlotRuler;

namespace
{
struct Plot : PlotRuler::Owner
{
    juce::Range<float> getHorizontalRange() const override { return { 0.0f, 10.0f }; }
    juce::Range<float> getVerticalRange() const override { return { -1.0f, 1.0f }; }
    int getPlotWidth() const override { return 220; }
    int getPlotHeight() const override { return 120; }
    int getPlotMargin() const override { return 10; }
};
} // namespace

TEST (PlotRuler, PixelsMapToValuesInsideTheMarginsWithTheTopShowingTheRangeEnd)
{
    Plot plot;
    const PlotRuler ruler (plot, 220, 120, 20, 0);

    // The margins leave 200 of the 220 pixels for 10 units, so pixel 100 gives 5. Vertically 100
    // pixels run from 1 down to -1. Pixel 0 is the inner edge of the margin, not the edge of the
    // plot.
    EXPECT_FLOAT_EQ (ruler.pixelToValueX (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (ruler.pixelToValueX (100.0f), 5.0f);
    EXPECT_FLOAT_EQ (ruler.pixelToValueY (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (ruler.pixelToValueY (100.0f), -1.0f);
}

TEST (PlotRuler, BandsTakeTheirEdgeFromTheFlagsAndTicksPointIntoThem)
{
    Plot plot;
    juce::Image image (juce::Image::ARGB, 220, 120, true);

    const auto paint = [&] (int flags)
    {
        // Without this, pixels lit by the first paint would still be there when the second set of
        // flags is checked.
        image.clear (image.getBounds());
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        PlotRuler (plot, 220, 120, 20, flags).paintRulers (g);
    };

    const auto lit = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 0; };

    // Top and right: 180 pixels over 10 units reach no division of 20 pixels, so ticks every 20.
    paint (0);
    EXPECT_TRUE (lit (60, 20) && lit (190, 20)) << "base line along the top band's inner edge";
    EXPECT_FALSE (lit (10, 20));
    EXPECT_TRUE (lit (40, 17)) << "a tick";
    EXPECT_FALSE (lit (50, 17)) << "between ticks and labels";
    EXPECT_TRUE (lit (200, 60)) << "base line of the right band";
    EXPECT_FALSE (lit (20, 60));

    paint (PlotRuler::verticalRulerOnLeft | PlotRuler::horizontalRulerAtBottom);
    EXPECT_TRUE (lit (60, 100) && lit (20, 60));
    EXPECT_TRUE (lit (40, 102)) << "ticks point down into the bottom band";
    EXPECT_FALSE (lit (40, 98));
    EXPECT_FALSE (lit (60, 20) || lit (200, 60));
}
