#include "ControlTestKit.h"
#include "GraphicDisplayTestKit.h"
#include "../FakeController.h"

#include "gui/components/VantorEqualizerComponent.h"
#include "gui/components/VantorFilterComponent.h"

#include <gtest/gtest.h>

using namespace corvant;
using vantor_test::mouseAt;

namespace
{
/** The log10 magnitude a biquad of that type, cutoff proportion, resonance and gain value has at
    a proportion of the axis: the closed form the display draws, from a filter of its own. */
float expectedLogMagnitude (const FilterComponent& display, int type, bool useResonance, float x, float resonance, float gainValue, float at)
{
    BiQuadFilter filter;
    filter.prepare (44100.0f, 1);
    filter.setUseResonance (useResonance);
    filter.setParameter (4, (float) type);
    filter.setParameterNormalised (0, display.proportionToFrequency (x) / 44100.0f);
    filter.setParameterNormalised (1, resonance * 0.95f);
    filter.setParameterNormalised (2, 2.0f * gainValue - 1.0f);
    const auto h = filter.getResponse (display.proportionToFrequency (at) / 44100.0f);
    return std::log10 (std::abs (h));
}

/** A 200 x 100 filter display from -1 (bottom, -20 dB) to 1 (top), outline only. */
struct FilterFixture : ::testing::Test
{
    FilterFixture()
    {
        filter.setBounds (0, 0, 200, 100);
        filter.setVisible (true);
        filter.setYMin (-1.0f);
        filter.setYMax (1.0f);
        vantor_test::showOutlineOnly (filter);
        filter.setStageDirectionParameterIndex (0, 0, 1);
        filter.setStageDirectionParameterIndex (0, 1, 2);
        filter.setStageDirectionParameterIndex (0, 2, 3);
        filter.setStageDirectionParameterIndex (0, 3, 4);
    }

    vantor_test::FakeController controller;
    VantorFilterComponent filter { &controller };
};
} // namespace

TEST_F (FilterFixture, TheFrequencyAxisIsLogarithmic)
{
    const std::pair<float, float> cases[] = { { 100.0f, 0.2684f }, { 1000.0f, 0.5798f }, { 10000.0f, 0.8912f }, { 10.0f, -0.0431f },
                                              { 13.75f, 0.0f } };

    for (auto& [hz, proportion] : cases)
        EXPECT_NEAR (filter.frequencyToProportion (hz), proportion, 1e-4f) << hz;

    EXPECT_NEAR (filter.proportionToFrequency (1.0f), 22350.6f, 30.0f);

    // grid lines at 100 Hz and 1 kHz: area from x 1, 198 wide
    filter.setDisplayColour (GraphicDisplayComponent::guideColourId, juce::Colours::white);
    filter.setDisplayColour (GraphicDisplayComponent::lineColourId, juce::Colours::transparentBlack);
    const auto image = vantor_test::paintDisplay (filter);

    for (float hz : { 100.0f, 1000.0f, 5000.0f })
    {
        const int x = 1 + (int) (198.0f * filter.frequencyToProportion (hz));
        EXPECT_GT (image.getPixelAt (x, 20).getAlpha(), 100) << hz;
        EXPECT_EQ (image.getPixelAt (x + 2, 20).getAlpha(), 0) << hz;
    }
}

TEST_F (FilterFixture, TheCurveFollowsTheBandsResponseAtBothScales)
{
    // a resonant low-pass at the middle of the axis
    controller.steps[4] = 8; // the controller's type bits are the real value here
    filter.setParameterValue (4, 3.0f / 8.0f); // a low-pass biquad
    filter.setParameterValue (1, 0.5f);
    filter.setParameterValue (3, 0.6f);
    filter.setParameterValue (2, 0.5f);
    EXPECT_EQ ((int) filter.getBand (0).filter->getParameter (4), 3);

    const juce::Rectangle<float> area (1.0f, 1.0f, 198.0f, 98.0f);

    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = vantor_test::paintDisplay (filter, scale);

        for (int column : { 20, 60, 95, 99, 103, 130 })
        {
            const float v = juce::jlimit (-2.0f, 2.0f, expectedLogMagnitude (filter, 3, true, 0.5f, 0.6f, 0.5f, (float) column / 198.0f));
            const float row = vantor_test::curveRowAt (image, (float) column, scale);
            EXPECT_NEAR (row, vantor_test::curveY (area, -1, 1, v), 2.0f) << "column " << column << " at " << scale << "x";
        }
    }

    // far above the cutoff the response is clamped to yMin - 1, not dropped; doubled it is twice that
    filter.setBandType (0, 3);
    filter.setParameterValue (1, 0.1f);
    filter.prepareLayout();
    EXPECT_FLOAT_EQ (filter.getBand (0).columnValues.back(), -2.0f);
    filter.setBandType (0, 3 | 0x100);
    filter.prepareLayout();
    EXPECT_FLOAT_EQ (filter.getBand (0).columnValues.back(), -4.0f);
}

TEST_F (FilterFixture, ClicksBetweenCentreAndCurveGrabTheBandAndTheRightMarginReadsNoColumn)
{
    // the fault: with insets and a line width of 2 the band has fewer columns than the component
    // is wide, and a click in the right margin read past them
    filter.setBandType (0, 2); // a peak
    filter.setParameterValue (1, 0.5f);
    filter.setParameterValue (2, 1.0f); // +20 dB
    filter.setParameterValue (3, 0.5f);
    filter.setInsetBottomRight ({ 10.0f, 0.0f });
    filter.prepareLayout();
    ASSERT_EQ (filter.getBand (0).columnValues.size(), 188u); // 200 - 10, less 1 on each side

    size_t stage = 9;
    GraphicDisplayComponent::StageDirection *x, *y, *s;
    EXPECT_TRUE (filter.hitTestStageAreas (mouseAt (filter, { 94, 30 }), stage, x, y, s));
    EXPECT_EQ (stage, 0u);
    ASSERT_NE (y, nullptr);
    EXPECT_EQ (y->parameterIndex, 2);
    EXPECT_EQ (s, nullptr);

    EXPECT_TRUE (filter.hitTestStageAreas (mouseAt (filter, { 94, 30 }, juce::ModifierKeys::altModifier), stage, x, y, s));
    EXPECT_EQ (x, nullptr);
    ASSERT_NE (s, nullptr);
    EXPECT_EQ (s->parameterIndex, 3);

    EXPECT_FALSE (filter.hitTestStageAreas (mouseAt (filter, { 94, 80 }), stage, x, y, s)); // below the centre, curve above
    EXPECT_FALSE (filter.hitTestStageAreas (mouseAt (filter, { 2, 2 }), stage, x, y, s));   // above the curve

    for (float px : { 188.0f, 192.0f, 195.0f, 199.9f })
        EXPECT_FALSE (filter.hitTestStageAreas (mouseAt (filter, { px, 49 }), stage, x, y, s)) << px;
}

TEST (EqualizerDisplay, BandsSumInSeriesAndOverlapsGoToTheBandNearestTheCentre)
{
    VantorEqualizerComponent eq (nullptr);
    eq.setBounds (0, 0, 200, 100);
    eq.setYMin (-1.0f);
    eq.setYMax (1.0f);
    ASSERT_EQ (eq.getNumBands(), 4u);
    EXPECT_TRUE (eq.getShowHandles());

    const int types[] = { 0, 2, 2, 1 };
    for (size_t b = 0; b < 4; ++b)
    {
        EXPECT_EQ ((int) eq.getBand (b).filter->getParameter (4), types[b]);
        eq.setStageDirectionParameterIndex (b, 0, 10 + (int) b);
        eq.setStageDirectionParameterIndex (b, 1, 20 + (int) b);
        eq.setStageDirectionValue (b, 0, 0.2f + 0.2f * (float) b);
        eq.setStageDirectionValue (b, 1, 0.5f); // 0 dB
        eq.setStageDirectionValue (b, 2, 0.5f);
    }

    eq.setStageDirectionValue (1, 1, 0.75f); // +10 dB
    eq.setStageDirectionValue (2, 1, 1.0f);  // +20 dB, overlapping band 1
    eq.markLayoutChanged();
    eq.prepareLayout();

    for (float t : { 0.1f, 0.4f, 0.47f, 0.6f })
    {
        float sum = 0.0f;
        for (size_t b = 0; b < 4; ++b)
            sum += eq.getBandValueAt (b, (float) (int) (t * 198.0f) / 198.0f);
        EXPECT_NEAR (eq.getCurveValueAt (t), sum, 1e-3f) << t;
    }

    // between the two peaks both curves are above the point: the one nearer the centre wins
    const float column = 0.5f * 198.0f;
    const float h1 = eq.getBand (1).columnValues[(size_t) column], h2 = eq.getBand (2).columnValues[(size_t) column];
    ASSERT_GT (h1, 0.05f);
    ASSERT_GT (h2, h1);
    size_t stage = 9;
    GraphicDisplayComponent::StageDirection *x, *y, *s;
    ASSERT_TRUE (eq.hitTestStageAreas (mouseAt (eq, { column, 50.0f - 0.5f * 50.0f * h1 }), stage, x, y, s));
    EXPECT_EQ (stage, 1u);
    ASSERT_TRUE (eq.hitTestStageAreas (mouseAt (eq, { column, 50.0f - 50.0f * (h1 + 0.5f * (h2 - h1)) }), stage, x, y, s));
    EXPECT_EQ (stage, 2u);

    // handles sit on the band's own response at its frequency
    const auto& handle = eq.getStage (2).position;
    EXPECT_NEAR (handle.x, 0.6f * 200.0f, 1e-3f);
    EXPECT_NEAR (handle.y, 50.0f - 50.0f * eq.getBandValueAt (2, 0.6f), 0.5f);
}

TEST (EqualizerDisplay, MultipleBandsPaintTheirOwnFillsAndStageCountChangesDropColours)
{
    VantorEqualizerComponent eq (nullptr);
    eq.setBounds (0, 0, 200, 100);
    eq.setVisible (true);
    eq.setYMin (-1.0f);
    eq.setShowHandles (false);
    vantor_test::showOutlineOnly (eq);
    eq.setDisplayColour (GraphicDisplayComponent::lineColourId, juce::Colours::transparentBlack);

    for (size_t b = 0; b < 4; ++b)
    {
        eq.setStageDirectionValue (b, 0, 0.2f + 0.2f * (float) b);
        eq.setStageDirectionValue (b, 1, 0.5f);
    }
    eq.setStageDirectionValue (1, 1, 1.0f);
    eq.setBandStartColour (1, 0, juce::Colours::red);
    eq.setBandEndColour (1, 0, juce::Colours::red);

    // band 1's peak fills from the centre up towards its curve in its own colour
    const auto image = vantor_test::paintDisplay (eq);
    const int x = (int) (0.4f * 198.0f);
    EXPECT_GT (image.getPixelAt (x, 40).getRed(), 200);
    EXPECT_EQ (image.getPixelAt (x, 70).getAlpha(), 0);

    eq.setNumStages (3);
    EXPECT_EQ (eq.getNumBands(), 3u);
    EXPECT_EQ ((int) eq.getBand (1).filter->getParameter (4), 2); // the filter kept its type
    EXPECT_EQ (eq.getBand (1).startColours[0], juce::Colour()); // its colours did not survive
}

TEST_F (FilterFixture, TheTypeDefaultAloneChangesNothingDrawn)
{
    controller.steps[4] = 8;
    filter.setStageDirectionDefault (0, 3, 5.0f);
    EXPECT_FLOAT_EQ (filter.getStageDirectionDefault (0, 3), 5.0f);
    EXPECT_EQ ((int) filter.getBand (0).filter->getParameter (4), 3); // still the default low-pass
    EXPECT_TRUE (filter.isStageDirectionEnabled (0, 3));

    filter.setParameterValue (4, 5.0f / 8.0f);
    EXPECT_EQ ((int) filter.getBand (0).filter->getParameter (4), 5);
    EXPECT_FLOAT_EQ (filter.getParameterValue (4), 5.0f / 8.0f);
    EXPECT_FALSE (filter.getBand (0).doubled);

    // the controller's type bits: bit 8 doubles the band
    controller.steps[4] = 511;
    filter.setParameterValue (4, 260.0f / 511.0f);
    EXPECT_EQ ((int) filter.getBand (0).filter->getParameter (4), 4);
    EXPECT_TRUE (filter.getBand (0).doubled);
}

TEST_F (FilterFixture, DegenerateSizesAndRangesNeverDivideByZero)
{
    filter.setYMax (-1.0f); // equal to yMin
    filter.prepareLayout();
    vantor_test::paintDisplay (filter);
    EXPECT_TRUE (filter.getFillPath().isEmpty());

    filter.setYMax (1.0f);
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (2, 1), juce::Point<int> (5, 0) })
    {
        filter.setSize (size.x, size.y);
        filter.prepareLayout();
        vantor_test::paintDisplay (filter);
        size_t stage;
        GraphicDisplayComponent::StageDirection *x, *y, *s;
        EXPECT_FALSE (filter.hitTestStageAreas (mouseAt (filter, { 0, 0 }), stage, x, y, s)) << size.toString();
    }
}
