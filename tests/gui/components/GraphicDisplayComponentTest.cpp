/*
 * Checks the display's stored values, colours, painted pixels, timer repaints, mouse drags, hit
 * tests and listener calls against worked numbers. A small subclass supplies the curve and puts
 * the handles at positions computed from the stage values, so a test can predict which pixel to
 * press. Those positions are written only during layout, so a changed value moves a handle only
 * once layout has run again. The drag tests share a fixture with one bound stage and a listener
 * that records notifications as text, which lets them check order as well as content.
 */
#include "ControlTestKit.h"
#include "GraphicDisplayTestKit.h"

#include "gui/components/GraphicDisplayComponent.h"

#include <gtest/gtest.h>

using corvant::GraphicDisplayComponent;
using vantor_test::mouseAt;
using vantor_test::RecordingDisplayListener;

namespace
{
/** A display with a curve from a function and each stage's handle at (x value x width,
    height - y value x height), its slope handle 30 pixels below. */
struct TestDisplay : GraphicDisplayComponent
{
    // The 200 by 100 size is behind the pixel coordinates in the tests: values of 0.5 and 0.5 put
    // a handle at (100, 50).
    TestDisplay() : GraphicDisplayComponent (nullptr)
    {
        setSize (200, 100);
        setVisible (true);
    }

    // Calling an empty std::function throws, so a test that sets no curve gets a flat line at 0
    // instead.
    float getCurveValueAt (float t) override { return curve ? curve (t) : 0.0f; }

    // Runs as part of layout. Handles are placed from the whole component size, not from `area`,
    // which keeps the expected coordinates free of insets and line width.
    void updatePaths (juce::Rectangle<int> area) override
    {
        // The base class goes first so that the stage positions written below are the ones that
        // remain.
        GraphicDisplayComponent::updatePaths (area);

        for (auto& s : stages)
        {
            // Screen y grows downwards, so the value is subtracted from the height: a y value of
            // 0.9 gives 100 - 90 = 10, near the top.
            s.position = { s.directions[0].getValue() * (float) getWidth(), (float) getHeight() - s.directions[1].getValue() * (float) getHeight() };
            s.slopePosition = s.position.translated (0.0f, 30.0f);
            // With the flag set, the area starts at the handle's own x and so has no width;
            // otherwise it reaches from the left edge to the handle.
            s.areaStart = { areaStartsAbove ? s.position.x : 0.0f, 0.0f };
        }
    }

    // May stay empty. It receives the position along the curve as t and returns the value to draw
    // there.
    std::function<float (float)> curve;
    bool areaStartsAbove = false; // areas of zero width, straight above the handles
};

/** A display with one stage bound to 1 (x), 2 (y) and 3 (slope), spans 100 pixels, handle at (100, 50). */
struct DragFixture : ::testing::Test
{
    // A span of 100 makes one pixel worth 0.01. The defaults of 0.25 and 0.75 differ from the
    // starting 0.5, so a reset to default can't be mistaken for no change. The slope keeps its
    // initial value.
    DragFixture()
    {
        display.setNumStages (1);
        for (int dir = 0; dir < 3; ++dir)
        {
            display.setStageDirectionParameterIndex (0, dir, dir + 1);
            display.setStageDirectionBounds (0, dir, 100.0f);
        }
        display.setStageDirectionValue (0, 0, 0.5f);
        display.setStageDirectionValue (0, 1, 0.5f);
        display.setStageDirectionDefault (0, 1, 0.25f);
        display.setStageDirectionDefault (0, 0, 0.75f);
        // Added after the set-up, so the recorded calls can hold only what the test itself causes.
        display.addListener (&listener);
    }

    // Presses and moves once but doesn't release. A test that expects the "end" calls has to send
    // mouseUp itself.
    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys keys = juce::ModifierKeys::leftButtonModifier)
    {
        display.mouseDown (mouseAt (display, from, keys, from));
        display.mouseDrag (mouseAt (display, to, keys, from));
    }

    TestDisplay display;
    RecordingDisplayListener listener;
};
} // namespace

// Index 42 is bound twice, in the plain list and as stage 0's y. The write must reach the list
// entry and leave the stage at 0.
TEST (GraphicDisplayModel, ParameterLookupPrefersThePlainListAndAnswersDefaultsForUnboundIndices)
{
    TestDisplay display;
    display.setNumParameters (2);
    display.setParameterIndexAt (1, 42);
    display.setStageDirectionParameterIndex (0, 1, 42); // also grows to one stage

    display.setParameterValue (42, 0.3f);
    EXPECT_FLOAT_EQ (display.getParameterValueAt (1), 0.3f);
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 1), 0.0f);

    // No parameter has index 7, so the range falls back to 0 to 1.
    EXPECT_FLOAT_EQ (display.getParameterMaximum (7), 1.0f);
    EXPECT_FLOAT_EQ (display.getParameterMinimum (7), 0.0f);
    // Stage 0 still has directions that were given no index, yet looking up the unbound id must
    // not return one of them.
    EXPECT_EQ (display.findParameter (GraphicDisplayComponent::unboundId), nullptr);
    // Position 9 is past the end of the two-entry list; reading there answers a default and
    // doesn't grow the list's visible contents.
    EXPECT_EQ (display.getParameterIndexAt (9), GraphicDisplayComponent::unboundId);
    EXPECT_FLOAT_EQ (display.getParameterValueAt (9), 0.0f);

    display.setNumStages (2);
    // Writing to stage 5 when two stages exist grows the list to six, since stages count from 0.
    display.setStageHandleRadius (5, 3.0f);
    EXPECT_EQ (display.getNumStages(), 6u);

    // While the direction is enabled, its default and value are independent. Disabling it drops
    // the 0.9 and takes the default of 0.4.
    display.setStageDirectionDefault (5, 0, 0.4f);
    display.setStageDirectionValue (5, 0, 0.9f);
    display.setStageDirectionEnabled (5, 0, false);
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (5, 0), 0.4f);
    display.setStageDirectionDefault (5, 0, 0.6f); // disabled: the value follows the default
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (5, 0), 0.6f);
}

// Starts with the colours in force before a tint is set, then checks what setting one changes. An
// alpha of 128 is half of 255 and 64 is a quarter, both rounded.
TEST (GraphicDisplayModel, TintDerivesTheOtherColours)
{
    TestDisplay display;
    EXPECT_EQ (display.findColour (GraphicDisplayComponent::lineColourId), juce::Colours::white);
    EXPECT_EQ (display.findColour (GraphicDisplayComponent::startColourId).getAlpha(), 128);
    EXPECT_EQ (display.findColour (GraphicDisplayComponent::guideColourId).getAlpha(), 64);
    EXPECT_EQ (display.findColour (GraphicDisplayComponent::valueTextColourId), juce::Colour (0xff808080));

    // One dark and one light tint, to show that the handle text takes the contrasting colour.
    const std::pair<juce::uint32, juce::Colour> cases[] = { { 0xff202020, juce::Colours::white }, { 0xffe0e0e0, juce::Colours::black } };

    for (auto& [tint, text] : cases)
    {
        display.setDisplayColour (GraphicDisplayComponent::tintColourId, juce::Colour (tint));
        EXPECT_EQ (display.findColour (GraphicDisplayComponent::handleTextColourId), text) << juce::String::toHexString ((int) tint);
        EXPECT_EQ (display.findColour (GraphicDisplayComponent::handleLineColourId), juce::Colour (tint));
    }

    // state colours: at rest and not hovered, 0.8 of the alpha; disabled 0.5
    EXPECT_EQ (display.findStateColour (GraphicDisplayComponent::lineColourId).getAlpha(), 204);
    // The line colour is opaque here, so its alpha goes from 255 x 0.8 = 204 to 255 x 0.5 = 127.5,
    // rounded to 128.
    display.setEnabled (false);
    EXPECT_EQ (display.findStateColour (GraphicDisplayComponent::lineColourId).getAlpha(), 128);
}

TEST (GraphicDisplayPaint, CurveColumnsFollowTheValueMapping)
{
    // yMin -1, yMax 1 over the curve area: a line width of 2 shrinks the area by 1 on each side
    TestDisplay display;
    display.setYMin (-1.0f);
    display.setYMax (1.0f);
    // Both fill colours are made transparent so that the fill doesn't count as lit rows and shift
    // the measured centre of the line.
    display.setDisplayColour (GraphicDisplayComponent::startColourId, juce::Colours::transparentBlack);
    display.setDisplayColour (GraphicDisplayComponent::endColourId, juce::Colours::transparentBlack);
    display.curve = [] (float t) { return std::sin (juce::MathConstants<float>::twoPi * t); };

    // Painting at twice the scale checks that the curve keeps its place in logical pixels when the
    // image has more of them.
    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = vantor_test::paintDisplay (display, scale);
        const juce::Rectangle<float> area (1.0f, 1.0f, 198.0f, 98.0f);

        for (int column : { 10, 50, 100, 130, 170 })
        {
            // the curve point of column i sits at x = i (not offset by the area)
            const float v = std::sin (juce::MathConstants<float>::twoPi * (float) column / area.getWidth());
            // The value range of 2 is spread over the area's height of 98. At column 100, v is
            // about -0.03, which gives 99 - 0.97 x 49, or about 51.6.
            const float expectedY = area.getBottom() - (v + 1.0f) * area.getHeight() * 0.5f;
            const auto rows = vantor_test::litRows (image, juce::roundToInt ((float) column * scale));
            ASSERT_GE (rows.first, 0) << column;
            // Rows are counted in image pixels, so their midpoint is divided by the scale before
            // it is compared with the logical y.
            const float centre = (float) (rows.first + rows.second) * 0.5f / scale;
            EXPECT_NEAR (centre, expectedY, 2.0f) << "column " << column << " at " << scale << "x";
        }
    }
}

// The curve jumps by 0.5 halfway along. That stays below the default threshold but exceeds 0.25,
// so only the second layout draws a step.
TEST (GraphicDisplayPaint, JumpsBeyondTheThresholdBecomeVerticalSteps)
{
    TestDisplay display;
    display.curve = [] (float t) { return t < 0.5f ? 0.0f : 0.5f; };
    display.prepareLayout();

    auto hasVerticalStep = [&display]
    {
        const auto points = vantor_test::pathPoints (display.getFillPath());
        // Two successive points with the same x and different y make a step. Points near the left
        // and right ends are left out because the fill's own sides can be vertical there.
        for (size_t i = 1; i < points.size(); ++i)
            if (points[i].x == points[i - 1].x && points[i].y != points[i - 1].y && points[i].x > 5.0f && points[i].x < 190.0f)
                return true;
        return false;
    };

    EXPECT_FALSE (hasVerticalStep()); // threshold 0 means 100
    display.setSmoothThreshold (0.25f);
    // The path is built during layout, so the new threshold needs another pass before the path is
    // read.
    display.prepareLayout();
    EXPECT_TRUE (hasVerticalStep());
}

TEST (GraphicDisplayPaint, DegenerateRangesAndSizesDrawNothingAndStayFinite)
{
    // the fault: yMin equal to yMax divided by zero; empty areas divided by a zero width
    TestDisplay display;
    display.curve = [] (float t) { return t; };
    display.setYMin (0.5f);
    display.setYMax (0.5f);
    display.prepareLayout();
    // A value range of zero has no usable scale, so both paths stay empty instead of holding
    // infinite or NaN coordinates.
    EXPECT_TRUE (display.getFillPath().isEmpty());
    EXPECT_TRUE (display.getOutlinePath().isEmpty());
    vantor_test::paintDisplay (display);

    // Restores a usable range of 0.5 to 1, leaving the component's size as the only degenerate
    // input below.
    display.setYMax (1.0f);

    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (3, 0) })
    {
        display.setSize (size.x, size.y);
        // An inset of 10 is larger than these sizes, so the area left for the curve would be
        // negative without a limit.
        display.setInsetBottomRight ({ 10.0f, 10.0f });
        display.prepareLayout();
        const auto box = display.getFillPath().getBounds();
        EXPECT_TRUE (std::isfinite (box.getX()) && std::isfinite (box.getBottom())) << size.toString();
        vantor_test::paintDisplay (display);
    }
}

// With a range of -1 to 1 the centre line lies at y 50, and the constant curve fills from there up
// to y 1. The end colour belongs at the centre and the start colour at the far edge.
TEST (GraphicDisplayPaint, CentreColourSitsAtTheCentreLine)
{
    TestDisplay display;
    display.setYMin (-1.0f);
    display.setYMax (1.0f);
    display.setShowHandles (false);
    display.setDisplayColour (GraphicDisplayComponent::lineColourId, juce::Colours::transparentBlack);
    display.setDisplayColour (GraphicDisplayComponent::startColourId, juce::Colours::red);
    display.setDisplayColour (GraphicDisplayComponent::endColourId, juce::Colours::blue);
    display.setDisplayColour (GraphicDisplayComponent::guideColourId, juce::Colours::transparentBlack);
    display.curve = [] (float) { return 1.0f; }; // fill from the centre line up to the top

    const auto image = vantor_test::paintDisplay (display);
    // One sample is three pixels above the centre line and the other one pixel below the top of
    // the area, so each is almost purely one colour.
    const auto nearCentre = image.getPixelAt (100, 47), nearTop = image.getPixelAt (100, 2);
    EXPECT_GT (nearCentre.getBlue(), 180);
    EXPECT_LT (nearCentre.getRed(), 50);
    EXPECT_GT (nearTop.getRed(), 200);
    EXPECT_LT (nearTop.getBlue(), 30);
}

TEST (GraphicDisplayTimer, RepaintsOnTheTickOnlyWhenSomethingShownChanged)
{
    TestDisplay display;
    vantor_test::RepaintCounter counter (display);
    display.setVisible (true);
    // Drops repaints caused by construction and by becoming visible, so that only those from the
    // ticks are counted.
    counter.count = 0;

    display.repaintIfChanged(); // the first tick paints what was built
    EXPECT_EQ (counter.count, 1);
    display.repaintIfChanged();
    display.repaintIfChanged();
    EXPECT_EQ (counter.count, 1);

    // Adding a parameter and binding it changes nothing that is shown, and neither does writing
    // the 0 it already holds.
    display.setNumParameters (1);
    display.setParameterIndexAt (0, 5);
    display.setParameterValue (5, 0.0f); // unchanged
    display.repaintIfChanged();
    EXPECT_EQ (counter.count, 1);

    // A real change is only noted here. The repaint waits for the next tick, so several changes
    // between two ticks can share one.
    display.setParameterValue (5, 0.5f);
    EXPECT_EQ (counter.count, 1); // not at once
    display.repaintIfChanged();
    EXPECT_EQ (counter.count, 2);
}

TEST_F (DragFixture, DragsScaleByTheSpanAndFineness)
{
    // 50 pixels up over a span of 100 adds 0.5, taking y from 0.5 to 1. There is no sideways
    // travel, so x sends no value although its gesture begins and ends.
    drag ({ 100, 50 }, { 100, 0 });
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 1), 1.0f);
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 0), 0.5f);
    display.mouseUp (mouseAt (display, { 100, 0 }));
    EXPECT_EQ (listener.calls, (std::vector<std::string> { "begin 2", "begin 1", "value 2 1.000", "end 1", "end 2" }));

    // The first drag left the handle at the top; this brings it back under the press point at
    // (100, 50).
    display.setStageDirectionValue (0, 1, 0.5f);
    display.prepareLayout();
    // Shift makes travel count a quarter: 20 pixels give 0.2 / 4 = 0.05.
    drag ({ 100, 50 }, { 100, 30 }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 1), 0.55f);

    // the slope moves twice as fast, from its own handle 30 pixels below
    display.markLayoutChanged();
    display.prepareLayout();
    // Read from the stage after layout because the last drag moved the handle: y 0.55 puts it at
    // 45 and its slope handle at 75.
    const auto slopeAt = display.getStage (0).slopePosition;
    // 25 pixels over 100, doubled, raises the slope from 0 to 0.5.
    drag (slopeAt, slopeAt.translated (0, -25));
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 2), 0.5f);
}

// The drag keeps an unlimited running value beside the limited one. Dragging from the limited
// value instead would make it fall as soon as the pointer turned back, and it would end below 0.9.
TEST_F (DragFixture, PastTheEndTheValueWaitsForThePointerToComeBack)
{
    display.setStageDirectionValue (0, 1, 0.9f);
    display.markLayoutChanged();
    // A y value of 0.9 puts the handle at 100 - 90 = 10.
    const juce::Point<float> at (100, 10);
    display.mouseDown (mouseAt (display, at, juce::ModifierKeys::leftButtonModifier, at));
    display.mouseDrag (mouseAt (display, { 100, -20 }, juce::ModifierKeys::leftButtonModifier, at)); // +0.3: held at 1
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 1), 1.0f);
    display.mouseDrag (mouseAt (display, { 100, -5 }, juce::ModifierKeys::leftButtonModifier, at)); // running value 1.05
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 1), 1.0f);
    display.mouseDrag (mouseAt (display, { 100, 10 }, juce::ModifierKeys::leftButtonModifier, at)); // back at 0.9
    EXPECT_NEAR (display.getStageDirectionValue (0, 1), 0.9f, 1e-5f);
}

TEST_F (DragFixture, ShiftInTheMiddleOfADragContinuesFinerFromWhereItIs)
{
    const juce::Point<float> at (100, 50);
    display.mouseDown (mouseAt (display, at, juce::ModifierKeys::leftButtonModifier, at));
    display.mouseDrag (mouseAt (display, { 100, 40 }, juce::ModifierKeys::leftButtonModifier, at));
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 1), 0.6f);
    // Only the 40 pixels travelled since the last event are made finer: 0.6 + 0.4 / 4 = 0.7.
    // Scaling the whole 50 pixels from the press would give 0.625, a visible jump.
    display.mouseDrag (mouseAt (display, { 100, 0 }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier, at));
    EXPECT_NEAR (display.getStageDirectionValue (0, 1), 0.7f, 1e-5f);
}

TEST_F (DragFixture, CtrlPressSetsDefaultsAndMovingChangesNothing)
{
    // JUCE's command modifier is Ctrl on Windows and Linux and the Cmd key on macOS.
    const auto keys = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier;
    drag ({ 100, 50 }, { 130, 10 }, keys);
    display.mouseUp (mouseAt (display, { 130, 10 }, keys));
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 0), 0.75f);
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 1), 0.25f);
    // Both values are sent during the press, each right after its own "begin". The later move of
    // 30 and 40 pixels adds no value calls.
    EXPECT_EQ (listener.calls, (std::vector<std::string> { "begin 2", "value 2 0.250", "begin 1", "value 1 0.750", "end 1", "end 2" }));
}

// A zero span would divide by zero and a negative one would reverse the drag. Both must leave the
// value alone even though the pointer moves 50 pixels along each axis.
TEST_F (DragFixture, ZeroSpansFromTheDescriptionDoNotMove)
{
    display.setStageDirectionBounds (0, 1, 0.0f);
    display.setStageDirectionBounds (0, 0, -5.0f);
    drag ({ 100, 50 }, { 150, 0 });
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 1), 0.5f);
    EXPECT_FLOAT_EQ (display.getStageDirectionValue (0, 0), 0.5f);
}

// The three handles lie on top of each other at (100, 50). The parameter indices, 10 to 12 for x
// and 20 to 22 for y, tell which stage's direction was really grabbed.
TEST (GraphicDisplayHitTest, SlaveChainsLaterStagesWinAndUnboundHandlesGrabNothing)
{
    TestDisplay display;
    display.setNumStages (3);
    for (size_t s = 0; s < 3; ++s)
    {
        display.setStageDirectionParameterIndex (s, 0, 10 + (int) s);
        display.setStageDirectionParameterIndex (s, 1, 20 + (int) s);
        display.setStageDirectionValue (s, 0, 0.5f);
        display.setStageDirectionValue (s, 1, 0.5f);
    }
    // Stage 2 passes its x on to stage 1, which passes it on to stage 0. Its y is not a slave and
    // stays its own.
    display.setStageDirectionBehaviour (2, 0, GraphicDisplayComponent::slave);
    display.setStageDirectionBehaviour (1, 0, GraphicDisplayComponent::slave);

    size_t stage = 99;
    GraphicDisplayComponent::StageDirection *x, *y, *s;
    // An assertion rather than an expectation, because the three pointers are uninitialised until
    // a hit sets them.
    ASSERT_TRUE (display.hitTestStages (mouseAt (display, { 100, 50 }), stage, x, y, s));
    EXPECT_EQ (stage, 2u); // overlapping handles: the later stage
    EXPECT_EQ (x->parameterIndex, 10); // slave, slave: stage 0's horizontal value
    EXPECT_EQ (y->parameterIndex, 22);
    EXPECT_EQ (s, nullptr);

    // unbound handles grab nothing there, and the areas are not tried for that point
    for (size_t i = 0; i < 3; ++i)
        for (int dir = 0; dir < 2; ++dir)
            display.setStageDirectionParameterIndex (i, dir, GraphicDisplayComponent::unboundId);
    // The slope is now the only bound direction, so a hit can come only from an Alt press in stage
    // 2's area.
    display.setStageDirectionParameterIndex (2, 2, 33);
    EXPECT_FALSE (display.hitTestStages (mouseAt (display, { 100, 50 }, juce::ModifierKeys::altModifier), stage, x, y, s));

    // elsewhere in the area (from areaStart to the handle), Alt grabs the slope
    EXPECT_TRUE (display.hitTestStages (mouseAt (display, { 60, 30 }, juce::ModifierKeys::altModifier), stage, x, y, s));
    ASSERT_NE (s, nullptr);
    EXPECT_EQ (s->parameterIndex, 33);
}

TEST (GraphicDisplayHitTest, ZeroWidthAreaReactsToAFourPixelStrip)
{
    TestDisplay display;
    display.setNumStages (1);
    display.setStageDirectionParameterIndex (0, 0, 1);
    display.setStageDirectionParameterIndex (0, 1, 2);
    // Handles of no size leave the area alone to be judged.
    display.setStageHandleSize (0, { 0.0f, 0.0f });
    display.setStageSlopeHandleSize (0, { 0.0f, 0.0f });
    display.setStageDirectionValue (0, 0, 0.5f); // handle at x 100, area the line x = 100 from the top
    // Has to be set before the layout call, which is where the area's start is computed.
    display.areaStartsAbove = true;
    display.prepareLayout();

    size_t stage = 0;
    GraphicDisplayComponent::StageDirection *x, *y, *s;
    // The strip reaches 2 pixels to either side of x 100. The points lie half a pixel inside and
    // outside its two edges.
    const std::pair<float, bool> cases[] = { { 98.5f, true }, { 101.5f, true }, { 97.5f, false }, { 102.5f, false } };

    for (auto& [px, hit] : cases)
        EXPECT_EQ (display.hitTestStageAreas (mouseAt (display, { px, 60 }), stage, x, y, s), hit) << px;
}

// Deleting the display inside a callback must end the notification loop at once, as going on would
// use freed memory.
TEST (GraphicDisplayNotify, AListenerThatDeletesTheDisplayStopsTheOthers)
{
    // Created with new because a listener deletes it in the middle of the drag.
    auto* display = new TestDisplay();
    display->setNumStages (1);
    display->setStageDirectionParameterIndex (0, 1, 2);
    display->setStageDirectionBounds (0, 1, 100.0f);

    // whichever listener hears the value first deletes the display
    RecordingDisplayListener first, second;
    // The lambda holds the pointer by reference, so clearing it here lets the test see that the
    // deletion took place.
    first.onValue = second.onValue = [&display] { delete display; display = nullptr; };
    display->addListener (&first);
    display->addListener (&second);

    // With both values at 0 the handle sits in the bottom left corner, at (0, 100). Only y is
    // bound, so the press sends one "begin" to each listener.
    display->mouseDown (mouseAt (*display, { 0, 100 }, juce::ModifierKeys::leftButtonModifier, { 0, 100 }));
    display->mouseDrag (mouseAt (*display, { 0, 90 }, juce::ModifierKeys::leftButtonModifier, { 0, 100 }));
    EXPECT_EQ (display, nullptr);
    // A fourth call would mean that the second listener was still notified after the display had
    // gone.
    EXPECT_EQ (first.calls.size() + second.calls.size(), 3u) << "two drag starts and one value";
}
