/*
 * Checks the compressor display against a separate formula for its static curve: first the values
 * it returns, then the pixels of the painted line, then the spacing of its grid. The fixture binds
 * threshold, ratio and knee to ids, and set() turns dB and ratio figures into the normalised
 * values the display takes. closedForm() uses the same 0..1 scales as getCurveValueAt(), so its
 * results compare directly with curve values and, scaled to the curve area, with painted rows.
 */
#include "GraphicDisplayTestKit.h"

#include "gui/components/CompressorComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using corvant::CompressorComponent;
using corvant::GraphicDisplayComponent;

constexpr int thresholdId = 100, ratioId = 101, kneeId = 106;

/** The static curve by its closed form: threshold and knee in dB, input t on the 60 dB scale. */
float closedForm (float t, float thresholdDb, float ratio, float kneeDb)
{
    // Turns t into a linear level: 0 gives 0.001 (-60 dB), 0.5 gives about 0.0316 (-30 dB) and 1
    // gives 1 (0 dB). The return line undoes this for the output level.
    const double x = 0.001 * std::pow (1000.0, (double) t);
    const double threshold = std::pow (10.0, thresholdDb / 20.0);
    // The knee reaches kneeDb to either side of the threshold; kw is that reach in natural-log
    // units.
    const double kw = kneeDb * std::log (10.0) / 20.0;
    const double slope = -(1.0 - 1.0 / ratio);
    double g = 1.0;

    // The branches join without a step. At the knee's upper end the log distance is kw and (2
    // kw)^2 / (4 kw) is kw again; at its lower end the square is 0, so g is 1. Without a knee kw
    // is 0, and the kneeDb test keeps it from becoming a divisor.
    if (x >= threshold * std::pow (10.0, kneeDb / 20.0))
        g = std::exp ((std::log (x) - std::log (threshold)) * slope);
    else if (kneeDb > 0.0f && x >= threshold * std::pow (10.0, -kneeDb / 20.0))
        g = std::exp (std::pow (std::log (x) - std::log (threshold) + kw, 2.0) * slope / (4.0 * kw));

    return (float) (std::log (1000.0 * g * x) / std::log (1000.0));
}

struct CompressorTest : ::testing::Test
{
    CompressorTest()
    {
        display.setSize (120, 120);
        display.setParameterIndexAt (0, thresholdId);
        display.setParameterIndexAt (1, ratioId);
        display.setParameterIndexAt (6, kneeId);
    }

    /** Threshold in dB (-60..0), ratio (1..100), knee in dB (0..60), as normalised values. */
    void set (float thresholdDb, float ratio, float kneeDb)
    {
        display.setParameterValue (thresholdId, (thresholdDb + 60.0f) / 60.0f);
        // The ratio is logarithmic: 1 maps to 0, 10 to 0.5 and 100 to 1.
        display.setParameterValue (ratioId, std::log (ratio) / std::log (100.0f));
        display.setParameterValue (kneeId, kneeDb / 60.0f);
    }

    CompressorComponent display { nullptr };
};

TEST_F (CompressorTest, TheCurveFollowsItsClosedForm)
{
    struct Case
    {
        float thresholdDb, ratio, kneeDb;
    };

    for (auto c : { Case { -20.0f, 1.0f, 0.0f }, Case { -20.0f, 2.0f, 0.0f }, Case { -30.0f, 4.0f, 12.0f }, Case { -12.0f, 10.0f, 6.0f } })
    {
        set (c.thresholdDb, c.ratio, c.kneeDb);

        for (float t = 0.0f; t <= 1.0f; t += 0.05f)
            EXPECT_NEAR (display.getCurveValueAt (t), closedForm (t, c.thresholdDb, c.ratio, c.kneeDb), 2.0e-4f)
                << c.thresholdDb << " " << c.ratio << " " << c.kneeDb << " at " << t;
    }

    // Ratio 1 is the diagonal; threshold -20 dB at ratio 2 brings 0 dB in to -10 dB out.
    set (-20.0f, 1.0f, 0.0f);
    EXPECT_NEAR (display.getCurveValueAt (0.37f), 0.37f, 1.0e-5f);
    set (-20.0f, 2.0f, 0.0f);
    // Here x is 1 and the threshold 0.1, so g is 0.316 (-10 dB) and the result (60 - 10) / 60. The
    // next check, at -30 dB, is below the threshold, so output equals input.
    EXPECT_NEAR (display.getCurveValueAt (1.0f), 0.8333f, 1.0e-4f);
    EXPECT_NEAR (display.getCurveValueAt (0.5f), 0.5f, 1.0e-5f);
}

TEST_F (CompressorTest, PaintedColumnsSitOnTheCurve)
{
    display.setDisplayColour (GraphicDisplayComponent::startColourId, juce::Colours::transparentBlack);
    display.setDisplayColour (GraphicDisplayComponent::endColourId, juce::Colours::transparentBlack);
    display.setDisplayColour (GraphicDisplayComponent::guideColourId, juce::Colours::transparentBlack);
    // With only the line visible, a lit row in a column belongs to the curve.
    display.setDisplayColour (GraphicDisplayComponent::lineColourId, juce::Colours::white);

    for (float scale : { 1.0f, 2.0f })
    {
        for (auto [ratio, knee] : { std::pair { 1.0f, 0.0f }, std::pair { 4.0f, 12.0f } })
        {
            set (-30.0f, ratio, knee);
            const auto image = vantor_test::paintDisplay (display, scale);

            // Curve area: 1 pixel in from each edge (line width 2): x 1.., y 1..119, height 118.
            for (int column : { 20, 50, 80, 110 })
            {
                const float t = (float) column / 118.0f;
                // Rows count downwards, so value 1 is at y = 1 and value 0 at y = 119. Ratio 1 at
                // column 50 gives 119 - 50 = 69.
                const float y = 1.0f + 118.0f - closedForm (t, -30.0f, ratio, knee) * 118.0f;
                const auto rows = vantor_test::litRows (image, juce::roundToInt ((float) column * scale), 100);
                ASSERT_GE (rows.first, 0);
                // The middle of the lit band, brought back from image to component pixels: rows
                // 136 to 139 at scale 2 give 0.5 * 276 / 2 = 69.
                EXPECT_NEAR (0.5f * (float) (rows.first + rows.second + 1) / scale, y, 1.5f)
                    << "ratio " << ratio << " column " << column << " scale " << scale;
            }
        }
    }
}

TEST_F (CompressorTest, TheGridStepsFromTheTopRightCorner)
{
    display.setDisplayColour (GraphicDisplayComponent::startColourId, juce::Colours::transparentBlack);
    display.setDisplayColour (GraphicDisplayComponent::endColourId, juce::Colours::transparentBlack);
    display.setDisplayColour (GraphicDisplayComponent::lineColourId, juce::Colours::transparentBlack);
    display.setDisplayColour (GraphicDisplayComponent::guideColourId, juce::Colours::red);
    display.setSize (200, 100);

    const auto image = vantor_test::paintDisplay (display);
    // One halving of the level (about 6.02 dB) as a share of the 60 dB scale; negative because the
    // lines go down from 0 dB.
    const float step = std::log (0.5f) / std::log (1000.0f);
    EXPECT_NEAR (step, -0.1003433f, 1.0e-6f);

    // Area: inset by 1 (line width 2) to (1, 1, 198, 98); lines at right + n dx and top - n dy.
    for (int n = 0; n < 9; ++n)
    {
        // For n = 1 this gives x = 179 and y = 11.
        const int x = juce::roundToInt (199.0f + (float) n * 198.0f * step);
        const int y = juce::roundToInt (1.0f - (float) n * 98.0f * step);
        EXPECT_GT (image.getPixelAt (x, 50).getRed(), 100) << "vertical " << n;

        // Column 150 lies between the vertical lines near 139 and 159, so the red found here comes
        // from a horizontal one.
        if (y < 99)
            EXPECT_GT (image.getPixelAt (150, y).getRed(), 100) << "horizontal " << n;
    }

    // Between two lines nothing is drawn.
    const int between = juce::roundToInt (199.0f + 0.5f * 198.0f * step);
    // Column 189 is midway between the first two vertical lines, and row 55 falls between the
    // horizontal ones near 50 and 60.
    EXPECT_EQ (image.getPixelAt (between, 50 + 5).getAlpha(), 0);
}

} // namespace
