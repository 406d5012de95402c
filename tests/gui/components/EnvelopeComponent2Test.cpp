/*
 * Checks the second envelope display: its clock grid, the editing of stages, saved block data,
 * layout, zoom and the marking of outside changes. The display has a fixed number of slots, of
 * which a count parameter can make only some active; inserting and removing move stage values
 * between slots and shift the loop indexes with them. Most tests set values, call prepareLayout()
 * and then read positions, because grid, handles and click areas come from the layout. Where
 * reporting matters, a recording listener keeps the calls as text, in order.
 */
#include "GraphicDisplay2TestKit.h"

#include "gui/components/EnvelopeComponent.h"
#include "gui/components/EnvelopeComponent2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using corvant::EnvelopeComponent2;
using vantor_test::mouseEventAt;
using vantor_test::RecordingDisplay2Listener;

namespace
{
using Env = EnvelopeComponent2;

/** An envelope with its stages and display parameters open to the test. */
struct TestEnvelope : EnvelopeComponent2
{
    explicit TestEnvelope (size_t slots = 4, int width = 400, int height = 100) : EnvelopeComponent2 (nullptr)
    {
        setBounds (0, 0, width, height);
        setNumStages (slots);
        setLineWidth (0.0f); // the curve area is then the whole component
    }

    using EnvelopeComponent2::stages;
    using EnvelopeComponent2::parameters;
};

/** Binds the display parameters 0, 2, 3 and 5 to 100, 102, 103 and 105 so their changes are
    heard. */
void bindLoopParameters (TestEnvelope& e)
{
    // The parameters left out stay unbound.
    for (size_t k : { 0u, 2u, 3u, 5u })
        e.setParameterIndexAt (k, 100 + (int) k);
}
} // namespace

TEST (EnvelopeComponent2, ClockDivisionsHalveUntilTwelvePixelsApart)
{
    struct Case
    {
        float resolution;
        size_t maxBeats;
        bool perStage;
        size_t slots;
        int width;
        size_t expected;
    };

    // The start value is resolution times beats, times the slots if counted per stage, and it is
    // halved while divisions are narrower than 12 pixels. 48 over 500 pixels is 10.4 each, so it
    // drops to 24; 4 * 2 * 3 = 24 over 1000 pixels fits at once. With no width the halving has to
    // stop at 1.
    const Case cases[] = {
        { 32.0f, 128, true, 4, 500, 32 }, // 16384 halved until 500 / n >= 12
        { 32.0f, 1, false, 4, 500, 32 },  { 48.0f, 1, false, 1, 500, 24 }, { 1.0f, 1, false, 1, 500, 1 },
        { 32.0f, 128, true, 4, 0, 1 },    { 4.0f, 2, true, 3, 1000, 24 },
    };

    for (auto& c : cases)
    {
        TestEnvelope e (c.slots, c.width);
        e.setParameterValueAt (Env::clockMaxResolutionParameter, c.resolution);
        e.setMaxBeats (c.maxBeats);
        e.setMaxBeatsCountPerStage (c.perStage);
        e.computeClockDivisions (e.getLocalBounds());
        EXPECT_EQ (e.getClockDivisions(), c.expected) << c.resolution << " x " << c.maxBeats << " on " << c.width;
    }
}

TEST (EnvelopeComponent2, EveryFourthClockTickIsLabelled)
{
    struct Case
    {
        int tick;
        size_t step;
        int denominator;
        const char* label;
    };

    // The numerator is tick times step, so tick 4 with step 16 reads 64/128. A denominator of 1 is
    // left out, and ticks 3 and 6 are not multiples of four.
    const Case cases[] = { { 0, 16, 128, "0/128" }, { 4, 16, 128, "64/128" }, { 8, 1, 32, "8/32" },
                           { 4, 1, 1, "4" }, { 3, 1, 32, "" }, { 6, 2, 0, "" } };

    for (auto& c : cases)
        EXPECT_EQ (Env::getClockLabel (c.tick, c.step, c.denominator), juce::String (c.label)) << c.tick;
}

TEST (EnvelopeComponent2, ClockSnapsDraggedXValuesToTheGrid)
{
    TestEnvelope e (2, 400);
    e.setMaxBeats (1);
    e.setParameterValueAt (Env::clockMaxResolutionParameter, 8.0f);
    e.setClockActive (true);
    e.prepareLayout(); // 8 x 1 x 2 = 16 divisions over 400 px; 8 per stage
    // The snapping below depends on this number, so the test ends here if the layout gave another
    // one.
    ASSERT_EQ (e.getClockDivisions(), 16u);

    auto& x = e.stages[0].directions[0];
    float v = 0.3f;
    // One grid step is 1 / 8 = 0.125. 0.3 is 2.4 steps and snaps to 2; 0.32 is 2.56 steps and
    // snaps to 3.
    EXPECT_FLOAT_EQ (e.constrainValue (0, x, v), 0.25f);
    v = 0.32f;
    EXPECT_FLOAT_EQ (e.constrainValue (0, x, v), 0.375f);

    // y values never snap; x values don't with the clock off
    v = 0.3f;
    EXPECT_FLOAT_EQ (e.constrainValue (0, e.stages[0].directions[1], v), 0.3f);
    e.setClockActive (false);
    v = 0.3f;
    EXPECT_FLOAT_EQ (e.constrainValue (0, x, v), 0.3f);
}

TEST (EnvelopeComponent2, StageCountStaysWithinMinimumAndSlots)
{
    TestEnvelope e (8);
    EXPECT_EQ (e.getNumStages(), 8u); // fixed: the slots
    // From here the count parameter decides: it holds the last active stage's index, so a minimum
    // of 2 stages gives a lowest value of 1, and 8 slots give a highest of 7.
    e.setStageCountVariable (true, 2);

    struct Case
    {
        float value, expected;
    };

    // Fractions are cut off, so 3.7 becomes 3. The rows build on each other: NaN expects 1 because
    // the row before it left 1 behind.
    const Case cases[] = {
        { 3.7f, 3.0f }, { -5.0f, 1.0f }, { 100.0f, 7.0f }, { 1.0e30f, 7.0f }, { -std::numeric_limits<float>::infinity(), 1.0f },
        { std::numeric_limits<float>::quiet_NaN(), 1.0f }, // ignored: keeps the previous value
        { 0.0f, 1.0f },
    };

    for (auto& c : cases)
    {
        e.setParameterValueAt (Env::stageCountParameter, c.value);
        EXPECT_FLOAT_EQ (e.getParameterValueAt (Env::stageCountParameter), c.expected) << c.value;
        EXPECT_LE (e.getNumStages(), 8u);
    }

    // a minimum beyond the slots, or of 0, still keeps the count within them
    e.setStageCountVariable (true, (size_t) -3);
    EXPECT_EQ (e.getMinStageCount(), 8u);
    EXPECT_EQ (e.getNumStages(), 8u);
    e.setStageCountVariable (true, 0);
    EXPECT_EQ (e.getMinStageCount(), 1u);

    e.setMaxBeats (0);
    EXPECT_EQ (e.getMaxBeats(), 1u);
    e.setMaxBeats (1000);
    EXPECT_EQ (e.getMaxBeats(), 128u);
}

TEST (EnvelopeComponent2, InsertAndRemoveShiftStagesAndLoopIndexes)
{
    TestEnvelope e (6);
    RecordingDisplay2Listener listener;
    e.addListener (&listener);
    e.setStageCountVariable (true, 1);
    e.setParameterValueAt (Env::stageCountParameter, 3.0f); // 4 active
    bindLoopParameters (e);
    e.setParameterValueAt (Env::sustainLoopStartParameter, 1.0f);
    e.setParameterValueAt (Env::sustainStageParameter, 2.0f);
    e.setParameterValueAt (Env::releaseLoopStartParameter, 3.0f);

    // Gives each slot its own level, inactive ones included, so the checks below can tell which
    // stage moved where.
    for (size_t s = 0; s < 6; ++s)
        e.setStageDirectionValue (s, 1, 0.1f * (float) (s + 1));

    e.prepareLayout();

    // inserting at stage 2 raises the indexes from 2 up to the old count, not those below
    e.insertStage (2, { 250.0f, 25.0f });
    EXPECT_EQ (e.getNumStages(), 5u);
    EXPECT_FLOAT_EQ (e.getParameterValueAt (Env::sustainLoopStartParameter), 1.0f);
    EXPECT_FLOAT_EQ (e.getParameterValueAt (Env::sustainStageParameter), 3.0f);
    EXPECT_FLOAT_EQ (e.getParameterValueAt (Env::releaseLoopStartParameter), 4.0f);
    EXPECT_FLOAT_EQ (e.getStageDirectionValue (3, 1), 0.3f); // the old stage 2 moved up
    EXPECT_FLOAT_EQ (e.getStageDirectionValue (2, 1), 0.75f); // from the position: 1 - 25 / 100
    // The new count is reported before the shifted loop indexes.
    EXPECT_EQ (listener.calls.front(), "value 100 4.000");

    // removing stage 0 leaves the loop indexes alone; removing a later one lowers those at or after it
    e.removeStage (0);
    EXPECT_EQ (e.getNumStages(), 4u);
    EXPECT_FLOAT_EQ (e.getParameterValueAt (Env::sustainLoopStartParameter), 1.0f);
    // The old stage 1, with level 0.2, has moved down to slot 0.
    EXPECT_FLOAT_EQ (e.getStageDirectionValue (0, 1), 0.2f);

    // All three indexes, now 1, 3 and 4, are at or after the removed stage, so each drops by one.
    e.removeStage (1);
    EXPECT_FLOAT_EQ (e.getParameterValueAt (Env::sustainLoopStartParameter), 0.0f);
    EXPECT_FLOAT_EQ (e.getParameterValueAt (Env::sustainStageParameter), 2.0f);
    EXPECT_FLOAT_EQ (e.getParameterValueAt (Env::releaseLoopStartParameter), 3.0f);

    // full and minimum counts do nothing
    e.setStageCountVariable (true, 3);
    e.removeStage (1);
    EXPECT_EQ (e.getNumStages(), 3u);
    e.setParameterValueAt (Env::stageCountParameter, 5.0f);
    e.insertStage (0, { 10.0f, 10.0f });
    EXPECT_EQ (e.getNumStages(), 6u);
}

TEST (EnvelopeComponent2, ANewLastStageTakesTheCentreLevelOnlyInCenterMode)
{
    for (int mode : { Env::levelCenter, Env::levelFree })
    {
        TestEnvelope e (4);
        e.setStageCountVariable (true, 1);
        e.setParameterValueAt (Env::stageCountParameter, 1.0f);
        e.setYCenter (0.4f);
        e.setLastStageLevelMode (mode);
        // Slot 2 is still inactive here. The 0.9 stands for a leftover value that the insertion
        // has to overwrite in both modes.
        e.setStageDirectionValue (2, 1, 0.9f);
        e.prepareLayout();
        // Stage 5 lies past the two active ones, so the new stage is appended after them. In free
        // mode its level comes from the click: 1 - 30 / 100 = 0.7.
        e.insertStage (5, { 390.0f, 30.0f }); // after the last: a new stage 2
        EXPECT_FLOAT_EQ (e.getStageDirectionValue (2, 1), mode == Env::levelCenter ? 0.4f : 0.7f) << mode;
    }
}

TEST (EnvelopeComponent2, DoubleClickRemovesAtAHandleAndInsertsInASegment)
{
    TestEnvelope e (4);
    e.setStageCountVariable (true, 1);
    e.setStageCountEditable (true);
    e.setParameterValueAt (Env::stageCountParameter, 1.0f);
    e.setStageAreaEdges (Env::allStages, 12);

    for (size_t s = 0; s < 4; ++s)
    {
        e.setStageDirectionValue (s, 0, 0.5f);
        e.setStageDirectionValue (s, 1, 0.5f);
    }

    e.setLastStageLevelMode (Env::levelFree);
    e.prepareLayout();
    // A copy of the point, so the removal that the click causes can't change it.
    const auto handle = e.getStage (1).handle.position;

    e.mouseDown (mouseEventAt (e, handle, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (e.getNumStages(), 1u);

    // Rebuilds the layout for the single stage that is left, so the next press meets its segment
    // and not the earlier ones.
    e.prepareLayout();
    e.mouseDown (mouseEventAt (e, { 50.0f, 90.0f }, juce::ModifierKeys::leftButtonModifier, 2)); // inside stage 0's segment
    EXPECT_EQ (e.getNumStages(), 2u);

    // not editable: a double-click is an ordinary press
    e.setStageCountEditable (false);
    e.mouseDown (mouseEventAt (e, { 50.0f, 90.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    // Ends the ordinary press that the double-click has turned into.
    e.mouseUp (mouseEventAt (e, { 50.0f, 90.0f }, {}));
    EXPECT_EQ (e.getNumStages(), 2u);
}

TEST (EnvelopeComponent2, BlockDataRestoresEverySlotAndToleratesAnyLength)
{
    TestEnvelope source (3);

    for (size_t s = 0; s < 3; ++s)
        for (int axis = 0; axis < 3; ++axis)
            source.setStageDirectionValue (s, axis, 0.1f * (float) (s * 3 + (size_t) axis));

    const auto block = source.getBlockData();

    TestEnvelope restored (3);
    restored.setBlockData (block);
    EXPECT_EQ (restored.getBlockData(), block);

    // short: one slot and two bytes; the partial slot reads 0, the one after takes its defaults
    TestEnvelope shortOne (3);
    shortOne.setStageDirectionDefault (2, 1, 0.6f);
    // A slot takes three floats, 12 bytes, so 14 bytes cut slot 1 off inside its first value and
    // don't reach slot 2.
    shortOne.setBlockData (juce::MemoryBlock (block.getData(), 14));
    EXPECT_FLOAT_EQ (shortOne.getStageDirectionValue (0, 2), 0.2f);
    EXPECT_FLOAT_EQ (shortOne.getStageDirectionValue (1, 0), 0.0f);
    EXPECT_FLOAT_EQ (shortOne.getStageDirectionValue (2, 1), 0.6f);

    // longer than the slots: the rest is ignored; empty: every slot at its default
    juce::MemoryBlock longer (block);
    // Six slots of data for an envelope with two.
    longer.append (block.getData(), block.getSize());
    TestEnvelope two (2);
    two.setBlockData (longer);
    EXPECT_FLOAT_EQ (two.getStageDirectionValue (1, 2), 0.5f);
    two.setBlockData ({});
    EXPECT_FLOAT_EQ (two.getStageDirectionValue (1, 2), 0.0f);

    // values no drag could make are kept within range
    const float wild[] = { std::numeric_limits<float>::quiet_NaN(), 3.0e38f, -3.0e38f };
    two.setStageDirectionDefault (0, 0, 0.25f);
    two.setBlockData (juce::MemoryBlock (wild, sizeof (wild)));
    EXPECT_FLOAT_EQ (two.getStageDirectionValue (0, 0), 0.25f);
    EXPECT_FLOAT_EQ (two.getStageDirectionValue (0, 1), 1.0f);
    EXPECT_FLOAT_EQ (two.getStageDirectionValue (0, 2), -1.0f);
}

TEST (EnvelopeComponent2, HugeValuesLayOutWithoutHanging)
{
    TestEnvelope e (3, 300);

    for (size_t s = 0; s < 3; ++s)
        e.setStageDirectionBehaviour (s, 0, Env::absolute);

    // The last segment runs from one extreme back to the other, and its slope of 1 keeps it from
    // being the plain straight line. The test needs prepareLayout() to return and the outline to
    // stay finite.
    e.setStageDirectionValue (1, 0, 1.0e30f);
    e.setStageDirectionValue (2, 0, -1.0e30f);
    e.setStageDirectionValue (2, 2, 1.0f);
    e.prepareLayout();

    const auto bounds = e.getOutlinePath().getBounds();
    EXPECT_TRUE (std::isfinite (bounds.getWidth()) && std::isfinite (bounds.getHeight()));
}

TEST (EnvelopeComponent2, RelativeStagesFollowEachOtherAndAFlatSlopeIsAStraightLine)
{
    TestEnvelope e (2, 400, 100);
    e.setFirstStageLevelMode (Env::levelZero);
    e.setLastStageLevelMode (Env::levelFree);
    e.setStageDirectionValue (0, 0, 0.5f);
    e.setStageDirectionValue (0, 1, 1.0f);
    e.setStageDirectionValue (1, 0, 1.0f);
    e.setStageDirectionValue (1, 1, 0.5f);
    e.prepareLayout();

    // x extent 2 (two relative stages of bounds 1) over 400 px; y 1 over 100 px
    EXPECT_FLOAT_EQ (e.getXExtent(), 2.0f);
    // 400 pixels over an extent of 2 give 200 per unit. Stage 0 sits at 0.5 * 200 = 100 and stage
    // 1 adds 200 to that. Level 1 is the top edge and 0.5 is y = 50.
    EXPECT_EQ (e.getStage (0).handle.position, juce::Point<float> (100.0f, 0.0f));
    EXPECT_EQ (e.getStage (1).handle.position, juce::Point<float> (300.0f, 50.0f));
    // The zero start level puts the curve's beginning in the bottom-left corner.
    EXPECT_EQ (e.getStage (0).areaStart, juce::Point<float> (0.0f, 100.0f));

    // slope 0: the slope handle sits on the straight line, halfway
    EXPECT_NEAR (e.getStage (1).slopeHandle.position.y, 25.0f, 0.6f);
    EXPECT_FLOAT_EQ (e.getStage (1).slopeHandle.position.x, 200.0f);

    // a positive slope bends the first half of a falling segment's curve away from the line
    e.setStageDirectionValue (1, 2, 1.0f);
    e.setLayoutChanged (true);
    e.prepareLayout();
    EXPECT_GT (std::abs (e.getStage (1).slopeHandle.position.y - 25.0f), 5.0f);

    // level mode 0 forces the last stage to 0 whatever it says
    e.setLastStageLevelMode (Env::levelZero);
    e.setLayoutChanged (true);
    e.prepareLayout();
    // The layout writes the forced level back into the stage, so the 0.5 set earlier is gone.
    EXPECT_FLOAT_EQ (e.getStageDirectionValue (1, 1), 0.0f);
}

TEST (EnvelopeComponent2, WheelZoomsTheBoundEntryAsOneGesture)
{
    TestEnvelope e (2);
    RecordingDisplay2Listener listener;
    e.addListener (&listener);
    // A static setting, not one of this envelope's own. The numbers below are worked out for a
    // sensitivity of 1.
    corvant::EnvelopeComponent::setMouseWheelSensitivity (1.0f);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;

    // unbound: the value stays
    e.mouseWheelMove (mouseEventAt (e, { 10.0f, 10.0f }, {}), wheel);
    EXPECT_FLOAT_EQ (e.getZoom(), 1.0f);
    EXPECT_TRUE (listener.calls.empty());

    e.setParameterIndexAt (Env::zoomParameter, 200);
    e.mouseWheelMove (mouseEventAt (e, { 10.0f, 10.0f }, {}), wheel);
    // One notch takes away 5 percent. With Shift it is 50 percent, hence the factor of 0.5 further
    // down.
    EXPECT_FLOAT_EQ (e.getZoom(), 0.95f);
    // A single notch is a whole gesture: the begin and end calls have to enclose the value.
    const std::vector<std::string> expected { "begin 200", "value 200 0.950", "end 200" };
    EXPECT_EQ (listener.calls, expected);

    // Shift zooms ten times as fast
    e.mouseWheelMove (mouseEventAt (e, { 10.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)), wheel);
    EXPECT_FLOAT_EQ (e.getZoom(), 0.95f * 0.5f);

    // the zoom never leaves its range
    wheel.deltaY = -100.0f;
    e.mouseWheelMove (mouseEventAt (e, { 10.0f, 10.0f }, {}), wheel);
    EXPECT_FLOAT_EQ (e.getZoom(), Env::minimumZoom);
}

TEST (EnvelopeComponent2, ZoomWidensTheEnvelopeInsideAViewport)
{
    juce::Viewport viewport;
    viewport.setBounds (0, 0, 300, 100);
    // Without scroll bars the view keeps the viewport's full width.
    viewport.setScrollBarsShown (false, false);
    TestEnvelope e (2, 300);
    // Passing false leaves ownership with the test, since the envelope lives on the stack. It is
    // detached again at the end.
    viewport.setViewedComponent (&e, false);
    e.setParameterIndexAt (Env::zoomParameter, 200);
    e.setParameterValueAt (Env::zoomParameter, 0.25f);
    // The width is the view's width divided by the zoom, and 1 / 0.25 is 4.
    EXPECT_EQ (e.getWidth(), viewport.getViewWidth() * 4);
    viewport.setViewedComponent (nullptr, false);
}

TEST (EnvelopeComponent2, TintGivesTheLoopColours)
{
    TestEnvelope e;
    // Out of 255, 64 is about a quarter and the 26 below about a tenth.
    EXPECT_EQ (e.findColour (Env::sustainLoopLineColourId).getAlpha(), 64);
    EXPECT_EQ (e.findColour (Env::releaseLoopEndColourId).getAlpha(), 26);
}

TEST (EnvelopeComponent2, AnOutsideChangeMarksTheDirectionForTwoSeconds)
{
    TestEnvelope e;
    e.setStageDirectionParameterIndex (1, 1, 42);
    // Addresses the direction by its bound index, unlike setParameterValueAt(), which takes a
    // position in the display's own parameters.
    e.setParameterValue (42, 0.7f);
    EXPECT_FLOAT_EQ (e.getStageDirectionValue (1, 1), 0.7f);
    EXPECT_EQ (e.getLastTouchedDirection(), &e.getStage (1).directions[1]);
    // Checks only that the timer has started; the test doesn't wait for it to run out.
    EXPECT_TRUE (e.isTimerRunningForLastTouched());

    // a plain display parameter starts no timer
    TestEnvelope other;
    other.setParameterIndexAt (Env::sustainStageParameter, 43);
    other.setParameterValue (43, 2.0f);
    EXPECT_FLOAT_EQ (other.getParameterValueAt (Env::sustainStageParameter), 2.0f);
    EXPECT_FALSE (other.isTimerRunningForLastTouched());
}
