#include "GraphicDisplay2TestKit.h"

#include <gtest/gtest.h>

#include <cstring>

using corvant::GraphicDisplayComponent2;
using vantor_test::dragThrough;
using vantor_test::mouseEventAt;
using vantor_test::RecordingDisplay2Listener;

namespace
{
/** The base display with its stages open, so a test can place handles as a subclass would. */
struct TestDisplay : GraphicDisplayComponent2
{
    TestDisplay() : GraphicDisplayComponent2 (nullptr) { setBounds (0, 0, 200, 100); }

    using GraphicDisplayComponent2::stages;
    using GraphicDisplayComponent2::xScale;
    using GraphicDisplayComponent2::yScale;

    /** A stage whose handle sits at `at`, its area spanning from `areaStart`, x and y bound. */
    void placeStage (size_t s, juce::Point<float> at, juce::Point<float> areaStart, int xIndex, int yIndex, int sIndex = unboundId)
    {
        ensureStage (s);
        stages[s].handle.position = at;
        stages[s].areaStart = areaStart;
        stages[s].slopeHandle.position = { -100.0f, -100.0f };
        setStageDirectionParameterIndex (s, 0, xIndex);
        setStageDirectionParameterIndex (s, 1, yIndex);
        setStageDirectionParameterIndex (s, 2, sIndex);
    }

    void updatePaths (juce::Rectangle<int>) override {} // the test places everything itself
};

const auto left = juce::ModifierKeys::leftButtonModifier;
} // namespace

TEST (GraphicDisplayComponent2, DetentCompressesABandAroundTheDefault)
{
    struct Case
    {
        float defaultValue, raw, expected;
    };

    const Case cases[] = {
        { 0.5f, 0.45f, 0.5f },  { 0.5f, 0.5f, 0.5f },   { 0.5f, 0.55f, 0.5f }, { 0.5f, 0.455f, 0.5f }, { 0.5f, 0.545f, 0.5f },
        { 0.5f, 0.6f, 0.5f + 0.05f * 0.5f / 0.45f },    { 0.5f, 0.4f, 0.4f * 0.5f / 0.45f },
        { 0.5f, 1.0f, 1.0f },   { 0.5f, 0.0f, 0.0f },   { 0.25f, 0.28f, 0.25f },
        // no detent for defaults at or outside the ends
        { 0.0f, 0.03f, 0.03f }, { 1.0f, 0.97f, 0.97f }, { 1.5f, 0.5f, 0.5f }, { -0.2f, 0.1f, 0.1f },
    };

    for (auto& c : cases)
        EXPECT_NEAR (GraphicDisplayComponent2::compressDetent (c.raw, c.defaultValue), c.expected, 1.0e-6f)
            << "default " << c.defaultValue << " raw " << c.raw;
}

TEST (GraphicDisplayComponent2, DetentExpandAndCompressRoundTrip)
{
    for (float d : { 0.05f, 0.25f, 0.5f, 0.9f, 0.0f, 1.0f, 2.0f })
        for (float v = 0.0f; v <= 1.0f; v += 0.0625f)
        {
            const float raw = GraphicDisplayComponent2::expandDetent (v, d);
            EXPECT_NEAR (GraphicDisplayComponent2::compressDetent (raw, d), v, 1.0e-6f) << "default " << d << " value " << v;

            // every value other than the default expands out of the band
            if (d > 0.0f && d < 1.0f && v != d)
            {
                EXPECT_GE (std::abs (raw - d), 0.05f - 1.0e-6f);
            }
        }
}

TEST (GraphicDisplayComponent2, BlockHoldsTwelveLittleEndianBytesPerStage)
{
    TestDisplay d;
    EXPECT_EQ (d.getBlockData().getSize(), 0u);

    d.setNumStages (3);
    d.setStageDirectionValue (1, 1, 1.0f);
    d.setStageDirectionValue (2, 2, -0.5f);
    const auto block = d.getBlockData();
    ASSERT_EQ (block.getSize(), 36u);

    // the fifth float is stage 1's y value: 1.0f is 00 00 80 3f
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    const unsigned char one[] = { 0x00, 0x00, 0x80, 0x3f };
    EXPECT_EQ (std::memcmp (bytes + 16, one, 4), 0);

    const unsigned char minusHalf[] = { 0x00, 0x00, 0x00, 0xbf };
    EXPECT_EQ (std::memcmp (bytes + 32, minusHalf, 4), 0);
    EXPECT_EQ (std::memcmp (bytes, "\0\0\0\0", 4), 0);
}

TEST (GraphicDisplayComponent2, AbslimitKeepsAValueBetweenItsNeighboursThenSnaps)
{
    TestDisplay d;
    d.setNumStages (3);

    for (size_t s = 0; s < 3; ++s)
        d.setStageDirectionBehaviour (s, 0, GraphicDisplayComponent2::abslimit);

    d.setStageDirectionValue (0, 0, 0.2f);
    d.setStageDirectionValue (1, 0, 0.5f);
    d.setStageDirectionValue (2, 0, 0.7f);
    auto& x = d.stages[1].directions[0];

    struct Case
    {
        size_t stage;
        float raw, expected;
    };

    const Case cases[] = {
        { 1, 0.1f, 0.2f }, { 1, 0.9f, 0.7f }, { 1, 0.4f, 0.4f },
        { 0, -0.3f, 0.0f }, // the first stage is bounded below by the minimum
        { 2, 1.4f, 1.0f },  // the last above by the maximum
    };

    for (auto& c : cases)
    {
        float v = c.raw;
        EXPECT_FLOAT_EQ (d.constrainValue (c.stage, d.stages[c.stage].directions[0], v), c.expected) << "raw " << c.raw;
        EXPECT_FLOAT_EQ (v, c.expected);
    }

    // the detent comes after the clamp: a neighbour inside the band gives the default itself
    x.defaultValue = 0.25f;
    float v = 0.0f;
    EXPECT_FLOAT_EQ (d.constrainValue (1, x, v), 0.25f);
}

TEST (GraphicDisplayComponent2, DisablingAndDefaultsMoveTheValue)
{
    TestDisplay d;
    d.setStageDirectionValue (0, 1, 0.8f);
    d.setStageDirectionDefault (0, 1, 0.3f);
    EXPECT_FLOAT_EQ (d.getStageDirectionValue (0, 1), 0.8f); // enabled: the value stays

    d.setStageDirectionEnabled (0, 1, false);
    EXPECT_FLOAT_EQ (d.getStageDirectionValue (0, 1), 0.3f);
    d.setStageDirectionDefault (0, 1, 0.6f);
    EXPECT_FLOAT_EQ (d.getStageDirectionValue (0, 1), 0.6f);
}

TEST (GraphicDisplayComponent2, HandleNumbersAndTintColours)
{
    TestDisplay d;
    d.setNumStages (2);
    d.setStageHandleText (0, "A");
    d.setShowHandleNumber (false); // already off: texts stay
    EXPECT_EQ (d.getStageHandleText (0), "A");

    d.setShowHandleNumber (true);
    EXPECT_EQ (d.getStageHandleText (1), "2");
    d.setShowHandleNumber (false);
    EXPECT_EQ (d.getStageHandleText (0), "");

    d.setDisplayColour (GraphicDisplayComponent2::tintColourId, juce::Colour (0xff204080));
    EXPECT_EQ (d.findColour (GraphicDisplayComponent2::startColourId).getAlpha(), 128);
    EXPECT_EQ (d.findColour (GraphicDisplayComponent2::endColourId).getAlpha(), 26);
    EXPECT_EQ (d.findColour (GraphicDisplayComponent2::guideColourId).getAlpha(), 102);

    // the clicked handle is brighter than the normal one, the disabled one darker
    d.setUseEditStateColours (true);
    const auto normal = d.getStageHandleColour (1, GraphicDisplayComponent2::handleLineColourId, 0);
    EXPECT_GT (d.getStageHandleColour (1, GraphicDisplayComponent2::handleLineColourId, 1).getBrightness(), normal.getBrightness());
    EXPECT_LT (d.getStageHandleColour (1, GraphicDisplayComponent2::handleLineColourId, 4).getBrightness(), normal.getBrightness());

    // ids outside the handle range are ignored
    d.setStageHandleColour (0, GraphicDisplayComponent2::lineColourId, 0, juce::Colours::red);
    d.setStageHandleColour (0, GraphicDisplayComponent2::slopeHandleLineColourId, 0, juce::Colours::red);
    EXPECT_NE (d.getStageHandleColour (0, GraphicDisplayComponent2::handleLineColourId, 0), juce::Colours::red);
}

TEST (GraphicDisplayComponent2, HitTestsPreferLaterStagesPointHandlesAndWidenThinAreas)
{
    TestDisplay d;
    d.placeStage (0, { 50.0f, 50.0f }, { 0.0f, 90.0f }, 10, 11);
    d.placeStage (1, { 55.0f, 50.0f }, { 50.0f, 90.0f }, 12, 13, 14);
    d.stages[1].slopeHandle.position = { 45.0f, 50.0f };
    d.placeStage (2, { 150.0f, 20.0f }, { 149.0f, 90.0f }, 15, 16); // an area 1 px wide

    size_t stage = 99;
    GraphicDisplayComponent2::StageDirection *x, *y, *s;

    // overlapping handles: the later stage's point handle wins over its own slope handle and stage 0
    ASSERT_TRUE (d.hitTestStages (mouseEventAt (d, { 50.0f, 50.0f }, left), stage, x, y, s));
    EXPECT_EQ (stage, 1u);
    EXPECT_EQ (x->parameterIndex, 12);
    EXPECT_EQ (s, nullptr);

    // within 2 px of the thin area, not 3
    ASSERT_TRUE (d.hitTestStages (mouseEventAt (d, { 147.5f, 60.0f }, left), stage, x, y, s));
    EXPECT_EQ (stage, 2u);
    EXPECT_FALSE (d.hitTestStages (mouseEventAt (d, { 146.5f, 60.0f }, left), stage, x, y, s));

    // Alt in an area takes the slope, which is unbound there: nothing
    EXPECT_FALSE (d.hitTestStages (mouseEventAt (d, { 149.5f, 60.0f }, juce::ModifierKeys (juce::ModifierKeys::altModifier)), stage, x, y, s));

    // a slave stage's handle grabs the previous stage's directions; the stage stays the pressed one
    d.setStageDirectionBehaviour (2, 0, GraphicDisplayComponent2::slave);
    d.setStageDirectionBehaviour (2, 1, GraphicDisplayComponent2::slave);
    d.setStageDirectionBehaviour (1, 0, GraphicDisplayComponent2::slave);
    ASSERT_TRUE (d.hitTestStages (mouseEventAt (d, { 150.0f, 20.0f }, left), stage, x, y, s));
    EXPECT_EQ (stage, 2u);
    EXPECT_EQ (x->parameterIndex, 10); // through stage 1, itself a slave
    EXPECT_EQ (y->parameterIndex, 13);
}

TEST (GraphicDisplayComponent2, PressDragReleaseSendsOneGesturePerBoundDirection)
{
    TestDisplay d;
    RecordingDisplay2Listener listener;
    d.addListener (&listener);
    d.addListener (&listener); // once only
    d.placeStage (0, { 100.0f, 50.0f }, { 0.0f, 90.0f }, 10, 11);
    d.xScale = d.yScale = 100.0f; // 100 px per unit

    dragThrough (d, { { 100.0f, 50.0f }, { 110.0f, 50.0f }, { 110.0f, 40.0f } });

    const std::vector<std::string> expected { "begin 11", "begin 10", "value 10 0.100", "value 11 0.100", "end 10", "end 11" };
    EXPECT_EQ (listener.calls, expected);
    EXPECT_FLOAT_EQ (d.getStageDirectionValue (0, 0), 0.1f);

    // nothing under the press: no gesture
    listener.calls.clear();
    dragThrough (d, { { 180.0f, 95.0f }, { 190.0f, 95.0f } });
    EXPECT_TRUE (listener.calls.empty());

    // unbound directions without a block move but send nothing; a press on them is ignored
    d.setStageDirectionParameterIndex (0, 0, GraphicDisplayComponent2::unboundId);
    d.setStageDirectionParameterIndex (0, 1, GraphicDisplayComponent2::unboundId);
    dragThrough (d, { { 100.0f, 50.0f }, { 120.0f, 50.0f } });
    EXPECT_TRUE (listener.calls.empty());
    EXPECT_FLOAT_EQ (d.getStageDirectionValue (0, 0), 0.1f);
}

TEST (GraphicDisplayComponent2, ShiftIsFinerAndAltDragsTheSlopeTwiceAsFast)
{
    TestDisplay d;
    d.placeStage (0, { 100.0f, 50.0f }, { 0.0f, 100.0f }, 10, 11, 12);
    d.xScale = d.yScale = 100.0f;

    dragThrough (d, { { 100.0f, 50.0f }, { 100.0f, 42.0f } }, juce::ModifierKeys (left | juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (d.getStageDirectionValue (0, 1), 0.02f, 1.0e-6f);

    // Shift pressed mid-drag: no jump, the later travel is a quarter as far
    d.setStageDirectionValue (0, 1, 0.0f);
    d.mouseDown (mouseEventAt (d, { 100.0f, 50.0f }, left));
    d.mouseDrag (mouseEventAt (d, { 100.0f, 40.0f }, left));
    EXPECT_NEAR (d.getStageDirectionValue (0, 1), 0.1f, 1.0e-6f);
    d.mouseDrag (mouseEventAt (d, { 100.0f, 40.0f }, juce::ModifierKeys (left | juce::ModifierKeys::shiftModifier)));
    EXPECT_NEAR (d.getStageDirectionValue (0, 1), 0.1f, 1.0e-6f);
    d.mouseDrag (mouseEventAt (d, { 100.0f, 32.0f }, juce::ModifierKeys (left | juce::ModifierKeys::shiftModifier)));
    EXPECT_NEAR (d.getStageDirectionValue (0, 1), 0.12f, 1.0e-6f);
    d.mouseUp (mouseEventAt (d, { 100.0f, 32.0f }, {}));

    // Alt in the area grabs the slope: 10 px up with bounds 1 moves it 0.2
    dragThrough (d, { { 50.0f, 80.0f }, { 50.0f, 70.0f } }, juce::ModifierKeys (left | juce::ModifierKeys::altModifier));
    EXPECT_NEAR (d.getStageDirectionValue (0, 2), 0.2f, 1.0e-6f);
}

TEST (GraphicDisplayComponent2, CtrlPressResetsToTheDefaultAndTheDragIsIgnored)
{
    TestDisplay d;
    RecordingDisplay2Listener listener;
    d.addListener (&listener);
    d.placeStage (0, { 100.0f, 50.0f }, { 0.0f, 90.0f }, 10, 11);
    d.setStageDirectionDefault (0, 0, 0.25f);
    d.setStageDirectionValue (0, 0, 0.9f);
    d.setStageDirectionValue (0, 1, 0.7f);
    d.xScale = d.yScale = 100.0f;

    dragThrough (d, { { 100.0f, 50.0f }, { 140.0f, 20.0f } }, juce::ModifierKeys (left | juce::ModifierKeys::ctrlModifier));

    EXPECT_FLOAT_EQ (d.getStageDirectionValue (0, 0), 0.25f);
    EXPECT_FLOAT_EQ (d.getStageDirectionValue (0, 1), 0.0f);
    const std::vector<std::string> expected { "begin 11", "value 11 0.000", "begin 10", "value 10 0.250", "end 10", "end 11" };
    EXPECT_EQ (listener.calls, expected);
}

TEST (GraphicDisplayComponent2, ABlockBoundDisplaySendsTheBlockAsOneGesture)
{
    TestDisplay d;
    RecordingDisplay2Listener listener;
    d.addListener (&listener);
    d.getProperties().set ("blockIndex", 77);
    d.placeStage (0, { 100.0f, 50.0f }, { 0.0f, 90.0f }, GraphicDisplayComponent2::unboundId, GraphicDisplayComponent2::unboundId);
    d.setYCenter (0.5f);
    d.xScale = d.yScale = 100.0f;

    dragThrough (d, { { 100.0f, 50.0f }, { 110.0f, 50.0f }, { 120.0f, 50.0f } });

    const std::vector<std::string> expected { "begin 77", "value 77 0.000", "value 77 0.000", "end 77" };
    EXPECT_EQ (listener.calls, expected);
    EXPECT_FLOAT_EQ (d.getStageDirectionValue (0, 0), 0.2f);
    // the unbound y of a block-bound display takes the centre as its default
    EXPECT_FLOAT_EQ (d.getStageDirectionDefault (0, 1), 0.5f);
}

TEST (GraphicDisplayComponent2, ACurveJumpAboveTheThresholdIsDrawnAsAStep)
{
    struct StepDisplay : GraphicDisplayComponent2
    {
        StepDisplay() : GraphicDisplayComponent2 (nullptr) { setBounds (0, 0, 100, 50); }
        float getCurveValueAt (float t) override { return t < 0.5f ? 0.0f : 1.0f; }
    } d;

    d.setSmoothThreshold (0.5f);
    d.prepareLayout();

    // the area is the bounds shrunk by 1 px (half the line width); the jump at column 50 is vertical
    bool vertical = false;
    juce::Point<float> previous;

    for (juce::Path::Iterator it (d.getFillPath()); it.next();)
    {
        const juce::Point<float> p (it.x1, it.y1);

        if (p.x == 50.0f && previous.x == 50.0f && p.y < previous.y - 40.0f)
            vertical = true;

        previous = p;
    }

    EXPECT_TRUE (vertical);
    EXPECT_FALSE (d.getOutlinePath().isEmpty());
}

TEST (GraphicDisplayComponent2, TheHoveredHandlesValueTextStaysInsideTheVisibleArea)
{
    TestDisplay d;
    d.setBounds (0, 0, 200, 60);

    for (int id : { GraphicDisplayComponent2::lineColourId, GraphicDisplayComponent2::startColourId, GraphicDisplayComponent2::endColourId,
                    GraphicDisplayComponent2::guideColourId })
        d.setDisplayColour (id, juce::Colours::transparentBlack);

    d.setDisplayColour (GraphicDisplayComponent2::valueTextColourId, juce::Colours::red);
    d.placeStage (0, { 30.0f, 30.0f }, { 0.0f, 59.0f }, 10, 11);

    for (int kind = 0; kind < 4; ++kind)
        for (int state = 0; state < GraphicDisplayComponent2::numHandleStates; ++state)
            d.setStageHandleColour (0, GraphicDisplayComponent2::handleLineColourId + kind, state, juce::Colours::transparentBlack);

    // the columns holding red text pixels: [first, last]
    auto redColumns = [&d]
    {
        juce::Image image (juce::Image::ARGB, d.getWidth(), d.getHeight(), true);
        {
            juce::Graphics g (image);
            d.paintEntireComponent (g, false);
        }
        int first = -1, last = -1;

        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (auto c = image.getPixelAt (x, y); c.getAlpha() > 100 && c.getRed() > 150 && c.getGreen() < 80)
                {
                    first = first < 0 ? x : first;
                    last = x;
                }

        return std::pair<int, int> (first, last);
    };

    EXPECT_EQ (redColumns().first, -1); // not hovered: no text

    d.mouseMove (mouseEventAt (d, { 30.0f, 30.0f }, {}));
    auto columns = redColumns();
    EXPECT_GE (columns.first, 42 + 6); // right of the 24 px handle box
    EXPECT_LT (columns.first, 80);

    // near the right edge the text goes to the left of the handle
    d.stages[0].handle.position = { 185.0f, 30.0f };
    d.mouseMove (mouseEventAt (d, { 185.0f, 30.0f }, {}));
    columns = redColumns();
    ASSERT_GE (columns.first, 0);
    EXPECT_LE (columns.second, 173 - 6);
    EXPECT_GT (columns.second, 140); // right-aligned against the handle
}
