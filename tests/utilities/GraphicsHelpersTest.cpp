/*
 * Checks the drawing helpers by value and by pixel. Contrast colours are compared as packed ARGB
 * values from a table of backgrounds and alphas. The grid tests share one fixture that draws into
 * an off-screen image while it is being built, so by the time a test holds it, only reading pixels
 * is left. The rectangle fill is checked on a small transparent image just inside and just outside
 * its edges.
 */
#include "utilities/GraphicsHelpers.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

TEST (GraphicsHelpers, ContrastingColourIsBlackOrWhiteByPerceivedBrightness)
{
    struct Case
    {
        juce::Colour background;
        float alpha;
        juce::uint32 expected;
    };

    // The background picks black or white and the alpha argument fills the top byte, rounded with
    // ties going to the even number: 0.4 * 255 = 102 = 0x66, while 76.5 gives 76 and 127.5 gives
    // 128. Alphas below 0 or above 1 are clamped, and NaN counts as 0.
    const Case cases[] = {
        { juce::Colours::white, 1.0f, 0xff000000 },
        { juce::Colours::white.withAlpha ((juce::uint8) 0), 1.0f, 0xff000000 }, // its own alpha plays no part
        { juce::Colour (0xff0000ff), 1.0f, 0xffffffff },                        // blue, about 0.26
        { juce::Colour (0xff00ff00), 1.0f, 0xff000000 },                        // green, about 0.83
        { juce::Colour (0xffff0000), 1.0f, 0xffffffff },                        // red, about 0.49
        { juce::Colours::black, 0.3f, 0x4cffffff },                             // 76.5 -> 76
        { juce::Colours::black, 0.4f, 0x66ffffff },
        { juce::Colours::white, 0.8f, 0xcc000000 },
        { juce::Colours::white, 0.5f, 0x80000000 },                             // 127.5 -> 128
        { juce::Colours::black, 0.0f, 0x00ffffff },
        { juce::Colours::black, -2.0f, 0x00ffffff },
        { juce::Colours::black, 7.0f, 0xffffffff },
        { juce::Colours::black, std::numeric_limits<float>::quiet_NaN(), 0x00ffffff },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getContrastingColour (c.background, c.alpha).getARGB(), c.expected)
            << c.background.toString() << " alpha " << c.alpha;
}

namespace
{
/** Draws a grid in white on black and reads pixels back. */
struct GridCanvas
{
    // The default area leaves a margin of 10 pixels on every side, so the half of each outline
    // line that falls outside the area still lands on the image and can be counted.
    explicit GridCanvas (int columns, int rows, float thickness, juce::Rectangle<float> area = { 10.0f, 10.0f, 80.0f, 80.0f })
        : image (juce::Image::ARGB, 100, 100, true)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        drawGridLines (g, area, columns, rows, thickness);
    }

    // Antialiased pixels count as lit only above half brightness, so tests should place line edges
    // on whole pixels.
    bool lit (int x, int y) const { return image.getPixelAt (x, y).getBrightness() > 0.5f; }

    int litCount() const
    {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                n += lit (x, y) ? 1 : 0;
        return n;
    }

    juce::Image image;
};
} // namespace

TEST (GraphicsHelpers, GridWithoutDivisionsIsTheOutlineCentredOnTheEdges)
{
    GridCanvas grid (0, 0, 2.0f);

    for (auto [x, y] : { std::pair { 9, 50 }, { 10, 50 }, { 89, 50 }, { 90, 50 }, { 50, 9 }, { 50, 10 }, { 50, 90 }, { 9, 9 }, { 90, 90 } })
        EXPECT_TRUE (grid.lit (x, y)) << x << "," << y;

    for (auto [x, y] : { std::pair { 8, 50 }, { 11, 50 }, { 50, 50 }, { 50, 11 }, { 91, 91 } })
        EXPECT_FALSE (grid.lit (x, y)) << x << "," << y;

    // Each line is 2 thick and centred on its edge, so the outline spans 9 to 90, which is 82
    // pixels. Four strips of 82 * 2 make 656, and the four 2 * 2 corners were counted twice, so 16
    // come off: 640.
    EXPECT_EQ (grid.litCount(), 4 * 82 * 2 - 4 * 4);
}

TEST (GraphicsHelpers, GridDivisionsAddEvenlySpacedInnerLines)
{
    // The arguments count inner lines, not cells: 3 columns cut the 80 pixel width into 4 parts of
    // 20.
    GridCanvas grid (3, 1, 2.0f); // columns at 30, 50, 70; one row at 50

    for (int x : { 30, 50, 70 })
        EXPECT_TRUE (grid.lit (x, 20)) << x;

    EXPECT_TRUE (grid.lit (20, 50));
    EXPECT_FALSE (grid.lit (40, 30));
    EXPECT_FALSE (grid.lit (20, 30));
}

TEST (GraphicsHelpers, GridDrawsNothingWithoutThicknessOrLength)
{
    EXPECT_EQ (GridCanvas (4, 4, 0.0f).litCount(), 0);
    EXPECT_EQ (GridCanvas (4, 4, -1.0f).litCount(), 0);

    // A flat area still has its horizontal lines, as long as they are longer than zero.
    GridCanvas flat (0, 0, 2.0f, { 10.0f, 50.0f, 80.0f, 0.0f });
    // Top and bottom edges coincide at y = 50 here, and the side lines have no length.
    EXPECT_TRUE (flat.lit (50, 50));

    GridCanvas negative (0, 0, 2.0f, { 10.0f, 10.0f, -5.0f, -5.0f });
    EXPECT_EQ (negative.litCount(), 0);
}

TEST (GraphicsHelpers, FillRectangleWithColourSetsTheColourAndFills)
{
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    fillRectangleWithColour (g, { 2, 3, 4, 5 }, juce::Colours::orange);

    EXPECT_EQ (image.getPixelAt (2, 3), juce::Colours::orange);
    // The area covers x 2 to 5 and y 3 to 7, so this is the last pixel inside and x = 6 is the
    // first one outside.
    EXPECT_EQ (image.getPixelAt (5, 7), juce::Colours::orange);
    EXPECT_EQ (image.getPixelAt (6, 7).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 3).getAlpha(), 0);
}
