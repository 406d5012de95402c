/*
 * These tests drive an envelope editor without a window: a fixture binds stages to parameter ids,
 * sets values and runs the layout, and the tests then read handle positions, curve points or
 * pixels. Edits are made by handing synthetic mouse events straight to the component's handlers,
 * and the listener's log shows which values and gestures came out and in what order. The wheel
 * speed factor is static and so outlives each component; the tests that change it put it back to
 * 1. Tests that loop over cases reuse one component, so a case must set or reset whatever an
 * earlier one changed.
 */
#include "../FakeController.h"

#include "gui/components/EnvelopeComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using corvant::EnvelopeComponent;
using Env = EnvelopeComponent;
using vantor_test::FakeController;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct RecordingListener : EnvelopeComponent::Listener
{
    // Values are logged with three decimals, so a whole log can be compared as text without float
    // tails: 0.3f on parameter 101 becomes "value 101 0.300".
    void displayValueChanged (EnvelopeComponent*, int index, float value) override
    {
        calls.push_back ("value " + std::to_string (index) + " " + juce::String (value, 3).toStdString());
    }

    void displayDragStarted (int index) override { calls.push_back ("begin " + std::to_string (index)); }
    void displayDragEnded (int index) override { calls.push_back ("end " + std::to_string (index)); }

    // One list takes all three kinds of call, so tests can check the order between values and
    // gesture ends as well as their number.
    std::vector<std::string> calls;
};

/** Counts the component's repaints: a cached image is told of every repaint of a visible
    component, display or not. */
struct RepaintCounter : juce::CachedComponentImage
{
    // The counter is held by reference because the component owns and deletes the image. The
    // integer must therefore outlive the image, or the image must be removed first.
    explicit RepaintCounter (int& countToUse) : count (countToUse) {}
    void paint (juce::Graphics&) override {}
    // Returning false tells JUCE that the repaint need not be passed on to the parent or a window,
    // so counting is all that happens.
    bool invalidateAll() override { ++count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
    void releaseResources() override {}
    int& count;
};

/** A 301 x 101 envelope: 300 x 100 pixels inside, so a level of 1 lies at y 1 and 0 at y 101.
    Stage i binds rate 100 + 3i, level 101 + 3i and slope 102 + 3i. */
struct EnvelopeTest : ::testing::Test
{
    EnvelopeTest()
    {
        env.setSize (301, 101);
        env.addListener (&listener);
    }

    // Each stage takes three consecutive ids, so none collide: stage 0 has 100 to 102 and stage 1
    // has 103 to 105. The slot ids 77, 78 and 90 to 93 used in the tests lie below this range.
    static int rateId (int stage) { return 100 + 3 * stage; }
    static int levelId (int stage) { return 101 + 3 * stage; }
    static int slopeId (int stage) { return 102 + 3 * stage; }

    /** n stages with the rates and levels given; the first `active` are active (all when -1). */
    void makeStages (std::vector<float> rates, std::vector<float> levels, int active = -1)
    {
        // The number of rates decides the number of stages, so levels must hold at least as many
        // entries. Slopes, behaviours, offsets and bounds are not written here; a test that
        // depends on them must set them itself.
        const auto n = rates.size();
        env.setNumStages (n);

        for (size_t i = 0; i < n; ++i)
        {
            env.setStageDirectionParameterIndex (i, Env::rateAxis, rateId ((int) i));
            env.setStageDirectionParameterIndex (i, Env::levelAxis, levelId ((int) i));
            env.setStageDirectionParameterIndex (i, Env::slopeAxis, slopeId ((int) i));
            env.setStageDirectionValue (i, Env::rateAxis, rates[i]);
            env.setStageDirectionValue (i, Env::levelAxis, levels[i]);
        }

        if (active >= 0)
        {
            // The slot holds the count minus one, so three active stages are stored as 2. With
            // active left at -1 this block is skipped and the count mode stays as it was.
            env.setStageCountVariable (true, 1);
            env.setParameterIndexAt (Env::stageCountSlot, 90);
            env.setParameterValueAt (Env::stageCountSlot, (float) active - 1.0f);
        }

        // Handles and curve are results of the layout, so it runs last, once every value and the
        // stage count are in place.
        env.layoutIfNeeded();
    }

    /** The triangle: up to full level at x 150, down to 0 at x 300. */
    void makeTriangle() { makeStages ({ 1.0f, 1.0f }, { 1.0f, 0.0f }); }

    juce::Point<float> handle (size_t stage) const { return env.getStage (stage)->handle; }

    juce::MouseEvent at (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        // Every event gives its own position as the press position too, so its distance from the
        // drag start is zero. The drag tests thus rely on the component remembering where the
        // press happened. Positions are relative to the envelope.
        return { juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &env, &env,
                 juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), clicks, false };
    }

    juce::Image render()
    {
        // The image starts out cleared to transparent and only paint is called, so an alpha of 0
        // means that the envelope drew nothing at that pixel.
        juce::Image image (juce::Image::ARGB, env.getWidth(), env.getHeight(), true);
        juce::Graphics g (image);
        env.paint (g);
        return image;
    }

    static bool isBlank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    /** The points the curve passes through, in order (the start of the sub-path included). */
    std::vector<juce::Point<float>> curvePoints() const
    {
        // For move and line elements x1 and y1 are the end point. For a quadratic or cubic element
        // they would be a control point, so this reading holds only while the curve is built from
        // straight pieces.
        std::vector<juce::Point<float>> points;

        for (juce::Path::Iterator i (env.getCurve()); i.next();)
            points.push_back ({ i.x1, i.y1 });

        return points;
    }

    // Declared before the component, which takes its address on construction. Members are
    // destroyed in reverse order, so the controller outlives the component.
    FakeController controller;
    EnvelopeComponent env { &controller };
    RecordingListener listener;
};

//==============================================================================
// Layout

struct LayoutCase
{
    const char* name;
    int rateBehaviour[3], levelBehaviour[3];
    float rates[3], levels[3];
    float offset1;        // rate offset of stage 1
    bool lastLevelIsZero;
    float x[3], y[3];     // expected handle centres in pixels
    float startX1;        // where stage 1 begins
};

TEST_F (EnvelopeTest, StagesAreLaidOutByTheirBehaviour)
{
    constexpr int rel = Env::relativeBehaviour, abs = Env::absoluteBehaviour, slave = Env::slaveBehaviour, lim = Env::limitBehaviour;

    // Level y is 101 - 100 * level, so 0.5 gives 51 and 0.3 gives 71. In the first case 100 pixels
    // per unit turn rates 1, 0.5 and 0.5 into 100, 150 and 200. In the slave case 300 / 2.5 gives
    // 120 pixels per unit: stage 0 ends at 0.25 * 120 = 30, the offset of 0.5 adds 60 to reach 90,
    // and stage 2 adds another 60.
    const LayoutCase cases[] = {
        // Relative rates add up: 3 units over 300 pixels; absolute levels; the last level is held at 0.
        { "relative", { rel, rel, rel }, { abs, abs, abs }, { 1, 0.5f, 0.5f }, { 1, 0.5f, 0.7f }, 0, true,
          { 100, 150, 200 }, { 1, 51, 101 }, 100 },
        { "last level kept", { rel, rel, rel }, { abs, abs, abs }, { 1, 0.5f, 0.5f }, { 1, 0.5f, 0.3f }, 0, false,
          { 100, 150, 200 }, { 1, 51, 71 }, 100 },
        // Absolute rates span one unit.
        { "absolute", { abs, abs, abs }, { abs, abs, abs }, { 0.2f, 0.6f, 1 }, { 1, 0.5f, 0 }, 0, true,
          { 60, 180, 300 }, { 1, 51, 101 }, 60 },
        // A slave rate pulls the previous handle to its own x and spans its offset: 2.5 units.
        { "slave rate", { rel, slave, rel }, { abs, abs, abs }, { 0.25f, 0.25f, 0.5f }, { 1, 0.5f, 0 }, 0.5f, true,
          { 30, 90, 150 }, { 1, 51, 101 }, 30 },
        // A limited level is relative but held within the previous level's bounds.
        { "limit level", { rel, rel, rel }, { abs, lim, abs }, { 1, 1, 1 }, { 1, 0.5f, 0 }, 0, true,
          { 100, 200, 300 }, { 1, 1, 101 }, 100 },
        // A slave level stays flat at the previous level.
        { "slave level", { rel, rel, rel }, { abs, slave, abs }, { 1, 1, 1 }, { 0.8f, 0.2f, 0 }, 0, true,
          { 100, 200, 300 }, { 21, 21, 101 }, 100 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        env.setLastStageLevelIsAlwaysZero (c.lastLevelIsZero);
        makeStages ({ c.rates[0], c.rates[1], c.rates[2] }, { c.levels[0], c.levels[1], c.levels[2] });

        for (size_t i = 0; i < 3; ++i)
        {
            // makeStages leaves behaviours alone, so each case sets both axes of all three stages
            // here. Otherwise a slave or limit setting would carry over into the next case. The
            // layout has to run again afterwards.
            env.setStageDirectionBehaviour (i, Env::rateAxis, c.rateBehaviour[i]);
            env.setStageDirectionBehaviour (i, Env::levelAxis, c.levelBehaviour[i]);
        }

        env.setStageDirectionOffset (1, Env::rateAxis, c.offset1);
        env.layoutIfNeeded();

        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR (handle (i).x, c.x[i], 1e-3f) << "stage " << i;
            EXPECT_NEAR (handle (i).y, c.y[i], 1e-3f) << "stage " << i;
        }

        EXPECT_NEAR (env.getStage (1)->start.x, c.startX1, 1e-3f);
        EXPECT_EQ (env.getStage (0)->start, juce::Point<float> (0.0f, c.y[2])) << "the envelope starts where its last stage ends";
        // A rising segment's slope bounds are negated, so an upward drag bends every segment alike.
        EXPECT_LT (env.getStage (0)->directions[Env::slopeAxis].bounds, 0.0f);
        // In every case stage 0 rises and stage 2 falls, by 20 pixels at the least (51 to 71), so
        // both signs are covered. A new case has to keep this shape for the two checks to hold.
        EXPECT_GT (env.getStage (2)->directions[Env::slopeAxis].bounds, 0.0f);

        env.setStageDirectionOffset (1, Env::rateAxis, 0.0f);
    }
}

TEST_F (EnvelopeTest, ExtentsOfNothingAndZoomsBelowTheFloorKeepTheScaleFinite)
{
    makeStages ({ 0.5f, 0.5f }, { 1.0f, 0.0f });
    // With both bounds at 0 the relative stages add up to an extent of 0, and dividing the width
    // by that would give an infinite scale. The extent is held at 1 instead, which leaves 300
    // pixels per unit.
    env.setStageDirectionBounds (0, Env::rateAxis, 0.0f);
    env.setStageDirectionBounds (1, Env::rateAxis, 0.0f);
    env.layoutIfNeeded();
    EXPECT_EQ (env.getXExtent(), 1.0f);
    EXPECT_EQ (env.getXScale(), 300.0f);

    // The scale is divided by the zoom: 300 / 0.5 is 600 and 300 / 0.01 is 30000. Anything below
    // 0.01, negative values included, counts as 0.01, so the scale neither grows without limit nor
    // changes sign.
    const struct { float zoom, scale; } zooms[] = { { 0.5f, 600.0f }, { 0.01f, 30000.0f }, { 0.001f, 30000.0f }, { -2.0f, 30000.0f } };

    for (auto& z : zooms)
    {
        env.setParameterValueAt (Env::zoomSlot, z.zoom);
        env.layoutIfNeeded();
        EXPECT_FLOAT_EQ (env.getXScale(), z.scale) << z.zoom;
    }
}

TEST_F (EnvelopeTest, StageCountsAreHeldWithinTheMinimumTheListAndSixtyFourStages)
{
    makeStages ({ 1, 1, 1, 1 }, { 1, 1, 1, 0 }, 3);
    env.setStageCountVariable (true, 2);

    // The value is count - 1; values that are not finite change nothing.
    const struct { float value; int active; } cases[] = {
        { 2.0f, 3 }, { 0.0f, 2 }, { -5.0f, 2 }, { 10.0f, 4 }, { 1e30f, 4 }, { -1e30f, 2 }, { 1.0f, 2 }, { nan, 2 }, { inf, 2 },
    };

    // Row order matters, since the last two rows expect the count left by the row before them. 1.0
    // sets 2, and NaN and infinity keep it; were infinity clamped like 1e30, the result would be
    // 4. Elsewhere 10.0 asks for 11 and is held to the list's 4, and 0.0 asks for 1 and is raised
    // to the minimum of 2.
    for (auto& c : cases)
    {
        env.setParameterValueAt (Env::stageCountSlot, c.value);
        EXPECT_EQ (env.getActiveStageCount(), c.active) << c.value;
    }

    env.setNumStages (1000);
    EXPECT_EQ (env.getNumStages(), (size_t) Env::maxStages);
    env.setNumStages ((size_t) -3);
    EXPECT_EQ (env.getNumStages(), (size_t) Env::maxStages) << "a negative count arriving as a size is huge";

    env.setNumStages (2);
    env.setStageHandleRadius (5, 7.0f);
    ASSERT_EQ (env.getNumStages(), 6u) << "setting stage 5 creates stages 2 to 5";
    // Stage 4 was made only to fill the gap up to stage 5, so it has the default radius of 4 and
    // not the 7 that was set.
    EXPECT_EQ (env.getStageHandleRadius (4), 4.0f);
    EXPECT_EQ (env.getStageHandleRadius (5), 7.0f);

    env.setStageHandleRadius (100000, 7.0f);
    // Valid stage indices run from 0 to maxStages - 1, so maxStages itself is the first index
    // refused.
    env.setStageDirectionValue ((size_t) Env::maxStages, Env::levelAxis, 1.0f);
    EXPECT_EQ (env.getNumStages(), 6u) << "stages beyond the limit are not made";

    // With a fixed count the list's size is the active count.
    env.setStageCountVariable (false, 1);
    // The count slot still holds 1, which would mean two active stages, but a fixed count does not
    // read it.
    EXPECT_EQ (env.getActiveStageCount(), 6);
}

TEST_F (EnvelopeTest, UnboundLookupsGiveTheirDefaults)
{
    makeTriangle();
    // INT_MAX is also what a slot outside the table gives as its index, so it must behave as no
    // parameter: lookups fall back to the range 0 to 1, and hasParameter denies it.
    EXPECT_EQ (env.getParameterMaximum (INT_MAX), 1.0f);
    EXPECT_EQ (env.getParameterMinimum (12345), 0.0f);
    EXPECT_EQ (env.getParameterValue (12345), 0.0f);
    EXPECT_EQ (env.getParameterMinimum (slopeId (0)), -1.0f);
    EXPECT_FALSE (env.hasParameter (INT_MAX));
    EXPECT_TRUE (env.hasParameter (levelId (1)));

    env.setParameterIndexAt (Env::zoomSlot, 77);
    // numSlots is one past the last slot, so this write is dropped and 78 does not turn up in the
    // collected indices below.
    env.setParameterIndexAt (Env::numSlots, 78);
    EXPECT_EQ (env.getParameterIndexAt (Env::numSlots), INT_MAX);
    std::vector<int> indices;
    env.getParameterIndices (indices);
    // The stages come first, each as rate, level, slope, followed by the bound slots. Unbound
    // slots are left out.
    EXPECT_EQ (indices, (std::vector<int> { 100, 101, 102, 103, 104, 105, 77 }));
}

//==============================================================================
// The curve

TEST_F (EnvelopeTest, AStraightSegmentCostsTwoPointsAndACurveFollowsItsClosedForm)
{
    makeTriangle();
    // One start point plus two per segment makes five, so index 2 is the end of stage 0 and index
    // 4 the end of stage 1.
    auto points = curvePoints();
    ASSERT_EQ (points.size(), 5u) << "the start and two points per straight segment";
    EXPECT_EQ (points[2], juce::Point<float> (150.0f, 1.0f));
    EXPECT_EQ (points[4], juce::Point<float> (300.0f, 101.0f));

    for (float slope : { 0.5f, -1.0f, 1.0f })
    {
        env.setStageDirectionValue (0, Env::slopeAxis, slope);
        // Forces the next layout to rebuild the curve, whether or not the change of slope has
        // already asked for one.
        env.setNeedsLayout (true);
        env.layoutIfNeeded();
        points = curvePoints();

        const auto* s = env.getStage (0);
        // The closed form runs from 0 at t = 0 to 1 at t = 1. For slope 0.5, c is 1.5, and halfway
        // along it gives (1 - 10^0.75) / (1 - 10^1.5), about 0.15, so y is about 86 where a
        // straight line would be at 51. A slope of 0 would divide zero by zero, so it is not in
        // this list.
        const float c = 3.0f * slope, dy = s->handle.y - s->start.y;
        int checked = 0;

        for (auto& p : points)
            if (p.x > 0.0f && p.x < 149.0f)
            {
                // Stage 0 is 150 pixels wide, so this is the fraction of the segment covered. The
                // filter leaves out the start, the last pixel and all of stage 1, which has a
                // different curve.
                const float t = p.x / 150.0f;
                EXPECT_NEAR (p.y, s->start.y + dy * (1.0f - std::pow (10.0f, c * t)) / (1.0f - std::pow (10.0f, c)), 0.1f)
                    << "slope " << slope << " at x " << p.x;
                ++checked;
            }

        // Also guards the loop above: if no point passed the filter, none of its checks would have
        // run. The slope handle stays at the middle x, 75, however strong the bend.
        EXPECT_GT (checked, 20) << "a curve keeps its corners";
        EXPECT_EQ (s->slopeHandlePosition.x, 75.0f);
    }
}

TEST_F (EnvelopeTest, AVerticalJumpParksItsSlopeHandleOutOfReach)
{
    makeStages ({ 0.0f, 1.0f }, { 1.0f, 0.0f });
    // A rate of 0 puts start and handle at the same x, so the segment has no width to place a
    // slope handle in. The position is outside the component, where no press can land.
    EXPECT_EQ (env.getStage (0)->slopeHandlePosition, juce::Point<float> (-100.0f, -100.0f));
    EXPECT_EQ (env.getStage (0)->curveIncrement, -100.0f);
}

TEST_F (EnvelopeTest, TheCurveWalkStopsOnNonFinitePositionsAndNeverOutrunsItsWidth)
{
    const struct { const char* name; float rate0, level0, rate1; } cases[] = {
        { "infinite rate", 1.0f, 1.0f, inf },
        { "NaN rate", 1.0f, 1.0f, nan },
        { "NaN level", 1.0f, nan, 1.0f },
        { "huge rate", 1e9f, 1.0f, 1.0f },
        { "tiny rate", 1e-38f, 1.0f, 1.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        makeStages ({ c.rate0, c.rate1 }, { c.level0, 0.0f });
        // Both slopes are bent because a straight segment takes only two points and would not
        // exercise the step by step walk.
        env.setStageDirectionValue (0, Env::slopeAxis, 0.7f);
        env.setStageDirectionValue (1, Env::slopeAxis, -0.7f);
        env.setNeedsLayout (true);
        env.layoutIfNeeded();

        // The limit below comes to 60604 points for the two segments. It is a loose upper bound,
        // there to catch a walk that fails to advance.
        const auto points = curvePoints();
        // The envelope spans at most 100 widths (zoom 0.01): one point per pixel at most.
        EXPECT_LE (points.size(), (size_t) (303 * 100 * 2 + 4));

        for (auto& p : points)
            ASSERT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));

        // The stages are checked as well as the points, since a walk that stops early could give
        // finite points and still leave a bad factor behind in the stage.
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_TRUE (std::isfinite (env.getStage (i)->curveMultiplier));
            EXPECT_TRUE (std::isfinite (env.getStage (i)->curveIncrement));
        }
    }
}

//==============================================================================
// Painting

TEST_F (EnvelopeTest, AnEmptyEnvelopeDrawsNothing)
{
    env.setDisplayColour (Env::tintColourId, juce::Colours::red);
    EXPECT_TRUE (isBlank (render())) << "no stages";

    makeStages ({ 1, 1 }, { 1, 0 });
    // A minimum of 0 is needed here: the value -1 means a count of 0, and a higher minimum would
    // raise it again.
    env.setStageCountVariable (true, 0);
    env.setParameterValueAt (Env::stageCountSlot, -1.0f);
    ASSERT_EQ (env.getActiveStageCount(), 0);
    EXPECT_TRUE (isBlank (render())) << "no active stage";
    EXPECT_TRUE (env.getCurve().isEmpty());
}

TEST_F (EnvelopeTest, TheFillLineLoopsAndHandlesTakeTheTintsColours)
{
    makeTriangle();
    env.setDisplayColour (Env::tintColourId, juce::Colour (0xff00ff00));
    env.setShowHandles (false);

    auto image = render();
    // Stage 0's line passes x 40 at about y 74, so (40, 20) is above the curve and stays empty,
    // while (150, 60) is well below the peak at y 1. Handles are hidden so that only fill and line
    // can colour the pixels.
    const auto inside = image.getPixelAt (150, 60), outside = image.getPixelAt (40, 20);
    EXPECT_EQ (outside.getAlpha(), 0);
    EXPECT_GT (inside.getAlpha(), 20);
    EXPECT_LT (inside.getAlpha(), 128) << "the fill fades from half the tint's alpha";
    EXPECT_EQ (inside.getRed(), 0);
    EXPECT_EQ (inside.getBlue(), 0);

    // The sustain stage's line: a quarter of the tint's alpha, only for a stage that exists.
    const struct { float sustain; bool line; } sustains[] = { { 1.0f, true }, { 1.9f, true }, { 2.0f, false }, { 40.0f, false },
                                                              { -3.0f, false }, { nan, false }, { 1e9f, false } };

    for (auto& s : sustains)
    {
        // The value is cut to a whole stage index: 1.9 still means stage 1, while 2.0 names a
        // third stage that the triangle lacks. Stage 1's handle is at x 300, where the curve is
        // down at y 101, so at y 50 only the sustain line can show. A quarter of 255 is about 64.
        env.setParameterValueAt (Env::sustainSlot, s.sustain);
        const auto pixel = render().getPixelAt (300, 50);

        if (s.line)
            EXPECT_NEAR (pixel.getAlpha(), 64, 3) << s.sustain;
        else
            EXPECT_EQ (pixel.getAlpha(), 0) << s.sustain;
    }

    // The release loop from stage 1 to the last stage, filled with a tenth of the tint.
    env.setParameterValueAt (Env::sustainSlot, 0.0f);
    env.setParameterValueAt (Env::releaseLoopActiveSlot, 1.0f);

    for (float start : { 1.0f, 5.0f, nan })
    {
        env.setParameterValueAt (Env::releaseLoopStartSlot, start);
        // At x 200 the curve lies at about y 34, so y 20 is above the fill and shows only the
        // loop's colour. A tenth of 255 is about 26. With the sustain stage at 0 its line is at x
        // 150, clear of this pixel.
        const auto pixel = render().getPixelAt (200, 20);

        if (start == 1.0f)
            EXPECT_NEAR (pixel.getAlpha(), 26, 3);
        else
            EXPECT_EQ (pixel.getAlpha(), 0) << start;
    }

    env.setShowHandles (true);
    const auto handlePixel = render().getPixelAt (150, 8);
    EXPECT_GT (handlePixel.getGreen(), 0);
    EXPECT_EQ (handlePixel.getAlpha(), 255) << "handles are drawn opaque";
}

TEST_F (EnvelopeTest, TheTintDerivesEveryColour)
{
    const auto tint = juce::Colour (0xff336699);
    env.setNumStages (2);
    env.setDisplayColour (Env::tintColourId, tint);

    const struct { int id; float alpha; } derived[] = {
        { Env::lineColourId, 1.0f }, { Env::startColourId, 0.5f }, { Env::endColourId, 0.1f }, { Env::guideColourId, 0.25f },
        { Env::handleStartColourId, 0.5f }, { Env::slopeHandleEndColourId, 0.1f }, { Env::sustainLoopLineColourId, 0.25f },
        { Env::releaseLoopEndColourId, 0.1f },
    };

    for (auto& d : derived)
        EXPECT_EQ (env.findColour (d.id), tint.withMultipliedAlpha (d.alpha)) << std::hex << d.id;

    // The value text is a fixed grey and does not follow the tint.
    EXPECT_EQ (env.findColour (Env::valueTextColourId), juce::Colour (0xff808080));
    // Changing brightness goes through hue, saturation and brightness and back, which can round a
    // channel. The expected colours take the same route, even with a factor of 1, so they match
    // exactly.
    const auto line = tint.withMultipliedBrightness (1.0f);
    EXPECT_EQ (env.getStageHandleLineColour (1, Env::normalState), line);
    EXPECT_EQ (env.getStageHandleLineColour (1, Env::clickedState), line.withMultipliedBrightness (1.2f));
    EXPECT_EQ (env.getStageHandleLineColour (1, Env::disabledState), line.withMultipliedSaturation (0.0f).withMultipliedAlpha (0.5f));
    // The stage's own colour is darkened through its brightness, keeping the tint's alpha, where
    // the start colours in the table above are faded through their alpha.
    EXPECT_EQ (env.getStageSlopeHandleStartColour (0, Env::normalState), tint.withMultipliedBrightness (0.5f));

    // Text on handles is black from a perceived brightness of 0.6 up.
    const struct { juce::uint8 grey; juce::uint32 text; } greys[] = { { 153, 0xff000000 }, { 152, 0xffffffff } };

    // A grey's perceived brightness is its own level, so 153 / 255 = 0.6 sits exactly on the limit
    // and gets black text, while 152 is just under it and gets white.
    for (auto& g : greys)
    {
        env.setDisplayColour (Env::tintColourId, juce::Colour (g.grey, g.grey, g.grey));
        EXPECT_EQ (env.findColour (Env::handleTextColourId).getARGB(), g.text) << (int) g.grey;
    }
}

TEST_F (EnvelopeTest, ValueTextsAskTheControllerForNormalisedValues)
{
    struct TextController : FakeController
    {
        juce::String getParameterTextForValue (int id, float value) const override
        {
            asked.push_back ({ id, value });
            return FakeController::getParameterTextForValue (id, value);
        }

        // Mutable because the override that fills it is const.
        mutable std::vector<std::pair<int, float>> asked;
    } texts;

    EnvelopeComponent withTexts (&texts);
    withTexts.setNumStages (1);
    withTexts.setStageDirectionParameterIndex (0, Env::slopeAxis, 7);
    // Slopes run from -1 to 1, so -1 is the bottom of the range and must reach the controller as
    // 0. The rate's range is already 0 to 1, so 0.25 arrives unchanged.
    withTexts.setStageDirectionValue (0, Env::slopeAxis, -1.0f);
    withTexts.setStageDirectionParameterIndex (0, Env::rateAxis, 8);
    withTexts.setStageDirectionValue (0, Env::rateAxis, 0.25f);

    juce::Image image (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (image);
    withTexts.drawDirectionValueText (g, withTexts.getStage (0)->directions + Env::slopeAxis, { 0, 0, 100, 20 });
    withTexts.drawDirectionValueText (g, withTexts.getStage (0)->directions + Env::rateAxis, { 0, 0, 100, 20 });
    withTexts.drawDirectionValueText (g, withTexts.getStage (0)->directions + Env::levelAxis, { 0, 0, 100, 20 });
    EXPECT_EQ (texts.asked, (std::vector<std::pair<int, float>> { { 7, 0.0f }, { 8, 0.25f } })) << "an unbound level has no text";
}

//==============================================================================
// Editing

TEST_F (EnvelopeTest, APressGrabsAHandleABandOrNothing)
{
    makeTriangle();
    env.setStageDirectionBehaviour (1, Env::slopeAxis, Env::slaveBehaviour);
    env.layoutIfNeeded();

    // Handles are at (150, 1) and (300, 101), and stage 0's slope handle at (75, 51). The points
    // at y 90 are away from all of them, so they fall to the band of the stage above: x 100 to
    // stage 0 and x 200 to stage 1. x 300.5 is past the last stage. Grabbing a handle or a band
    // opens two gestures, rate first.
    const struct { const char* name; juce::Point<float> at; juce::ModifierKeys mods; std::vector<std::string> calls; } cases[] = {
        { "empty space", { 300.5f, 50.0f }, juce::ModifierKeys::leftButtonModifier, {} },
        { "handle", { 150.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, { "begin 100", "begin 101" } },
        { "band", { 100.0f, 90.0f }, juce::ModifierKeys::leftButtonModifier, { "begin 100", "begin 101" } },
        { "band with Alt", { 100.0f, 90.0f }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier, { "begin 102" } },
        { "slope handle", { 75.0f, 51.0f }, juce::ModifierKeys::leftButtonModifier, { "begin 102" } },
        { "band of stage 1", { 200.0f, 90.0f }, juce::ModifierKeys::leftButtonModifier, { "begin 103", "begin 104" } },
        // Stage 1's slope follows stage 0's: an Alt press on its band bends stage 0.
        { "slave slope", { 200.0f, 90.0f }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier, { "begin 102" } },
    };

    for (auto& c : cases)
    {
        listener.calls.clear();
        // There is no drag between press and release, so no value may be sent. The release also
        // closes the gestures before the next row starts.
        env.mouseDown (at (c.at, c.mods));
        env.mouseUp (at (c.at, c.mods));
        std::vector<std::string> begins;

        for (auto& call : listener.calls)
            if (call.rfind ("begin", 0) == 0)
                begins.push_back (call);

        EXPECT_EQ (begins, c.calls) << c.name;
        EXPECT_EQ (listener.calls.size(), 2 * c.calls.size()) << c.name << ": one end per begin, no values";
    }
}

TEST_F (EnvelopeTest, CtrlClickResetsToTheDefaultAndTheDragChangesNothing)
{
    makeTriangle();
    env.setStageDirectionDefault (0, Env::levelAxis, 0.3f);
    env.setStageDirectionDefault (0, Env::rateAxis, 0.5f);
    // JUCE's command modifier is Ctrl on Windows and Linux and the Command key on macOS.
    const auto ctrl = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier;

    env.mouseDown (at ({ 150, 5 }, ctrl));
    env.mouseDrag (at ({ 180, 60 }, ctrl));
    env.mouseUp (at ({ 180, 60 }, ctrl));
    // The press handles one axis at a time, begin and then value, and both ends wait for the
    // release. The move to (180, 60) would otherwise have changed rate and level, yet no further
    // value appears.
    EXPECT_EQ (listener.calls, (std::vector<std::string> { "begin 100", "value 100 0.500", "begin 101", "value 101 0.300",
                                                           "end 100", "end 101" }));
    EXPECT_EQ (env.getStageDirectionValue (0, Env::levelAxis), 0.3f);
}

TEST_F (EnvelopeTest, ShiftMakesDragsFourTimesFinerAndLimitsHoldUntilThePointerReturns)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier), shift (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    // Level bounds 1 and 100 pixels per unit; rate: 150 pixels per unit.
    const struct { juce::ModifierKeys mods; juce::Point<float> to; float level, rate; } drags[] = {
        { left, { 150, 45 }, 0.6f, 1.0f },
        { shift, { 150, 45 }, 0.9f, 1.0f },
        { left, { 120, 5 }, 1.0f, 0.8f },
        { shift, { 90, 5 }, 1.0f, 0.9f },
        { left, { 150, -100 }, 1.0f, 1.0f },
    };

    // Only the movement counts, so pressing 4 pixels below the handle's centre causes no jump. 40
    // pixels down is 0.4 of a level, or 0.1 with Shift. 30 pixels left is 30 / 150 = 0.2 of a
    // rate, and 60 pixels with Shift is 0.1. makeTriangle restores both values for each row.
    for (auto& d : drags)
    {
        makeTriangle();
        env.mouseDown (at ({ 150, 5 }, d.mods));
        env.mouseDrag (at (d.to, d.mods));
        env.mouseUp (at (d.to, d.mods));
        EXPECT_NEAR (env.getStageDirectionValue (0, Env::levelAxis), d.level, 1e-5f) << d.to.toString();
        EXPECT_NEAR (env.getStageDirectionValue (0, Env::rateAxis), d.rate, 1e-5f) << d.to.toString();
    }

    // Beyond the maximum and back: the value moves again only once the pointer passes the point
    // where the maximum was reached.
    makeStages ({ 1, 1 }, { 0.8f, 0 });
    const auto y0 = handle (0).y;
    const struct { float dy, level; } path[] = { { -40, 1.0f }, { -30, 1.0f }, { -15, 0.95f }, { 20, 0.6f } };

    env.mouseDown (at ({ 150, y0 }, left));

    // The level starts at 0.8, so the maximum is reached 20 pixels up. At -40 and -30 the running
    // value is 1.2 and 1.1, shown as 1. At -15 it is 0.95 and at 20 it is 0.6, just as if the
    // pointer had never gone beyond the limit.
    for (auto& p : path)
    {
        env.mouseDrag (at ({ 150, y0 + p.dy }, left));
        EXPECT_NEAR (env.getStageDirectionValue (0, Env::levelAxis), p.level, 1e-5f) << p.dy;
    }

    env.mouseUp (at ({ 150, y0 + 20 }, left));
}

TEST_F (EnvelopeTest, ChangingShiftDuringADragKeepsTheRunningValue)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier), shift (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    makeStages ({ 1, 1 }, { 0.8f, 0 });

    env.mouseDown (at ({ 150, 21 }, left));
    env.mouseDrag (at ({ 150, -9 }, left));  // +0.3 unclamped: 1.1, shown as 1
    env.mouseDrag (at ({ 150, 31 }, shift)); // -0.1 from the running 1.1
    EXPECT_NEAR (env.getStageDirectionValue (0, Env::levelAxis), 1.0f, 1e-5f);
    // Changing Shift moved the reference to y -9 with the running value 1.1. 80 pixels at a
    // quarter of the speed take off 0.2, which leaves 0.9. Starting from the shown value of 1
    // would have given 0.8, and rescaling the whole drag from the press 0.675.
    env.mouseDrag (at ({ 150, 71 }, shift));
    EXPECT_NEAR (env.getStageDirectionValue (0, Env::levelAxis), 0.9f, 1e-5f);
    env.mouseUp (at ({ 150, 71 }, shift));

    EXPECT_EQ (listener.calls.front(), "begin 100");
    EXPECT_EQ (listener.calls.back(), "end 101");
}

struct WheelParent : juce::Component
{
    // Stands in for a scrolling parent and counts the wheel events that the envelope passes up.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    int wheels = 0;
};

TEST_F (EnvelopeTest, TheWheelZoomsByTheSharedSpeedFactor)
{
    makeTriangle();
    WheelParent parent;
    parent.addAndMakeVisible (env);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    env.mouseWheelMove (at ({ 50, 50 }), wheel);
    EXPECT_EQ (parent.wheels, 1) << "without a bound zoom the parent scrolls";
    EXPECT_TRUE (listener.calls.empty());

    env.setParameterIndexAt (Env::zoomSlot, 200);
    const auto none = juce::ModifierKeys(), shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const struct { float sensitivity, from, deltaY; juce::ModifierKeys mods; float zoom; } cases[] = {
        { 1, 0.5f, 1, none, 0.525f },  { 1, 0.5f, 1, shift, 0.75f }, { 0.2f, 0.5f, 1, none, 0.525f },
        { 100, 0.5f, 1, shift, 1.0f }, { 10, 0.5f, -1, shift, 0.01f }, { 1, 1.0f, 1, none, 1.0f },
        { 1, 0.5f, -1, none, 0.475f },
    };

    for (auto& c : cases)
    {
        Env::setMouseWheelSensitivity (c.sensitivity);
        // The starting zoom is set before the log is cleared, so the log holds only what the wheel
        // itself caused.
        env.setParameterValueAt (Env::zoomSlot, c.from);
        listener.calls.clear();
        wheel.deltaY = c.deltaY;
        // From 0.5 a plain step moves the zoom by 0.025 and a step with Shift by 0.25, ten times
        // as much. A factor of 0.2 is raised to 1 and gives the same step as 1. Results are held
        // between 0.01 and 1, and a step that ends where it began still sends begin, value and
        // end.
        env.mouseWheelMove (at ({ 50, 50 }, c.mods), wheel);
        EXPECT_NEAR (env.getParameterValueAt (Env::zoomSlot), c.zoom, 1e-6f);
        EXPECT_EQ (listener.calls, (std::vector<std::string> { "begin 200", "value 200 " + juce::String (c.zoom, 3).toStdString(), "end 200" }));
    }

    // A mainly sideways movement scrolls the parent.
    wheel.deltaX = 2.0f;
    // deltaY is still -1 from the last row, so the sideways 2 is the larger movement and the event
    // goes to the parent although a zoom is now bound.
    env.mouseWheelMove (at ({ 50, 50 }), wheel);
    EXPECT_EQ (parent.wheels, 2);

    Env::setMouseWheelSensitivity (1.0f);
    // The envelope belongs to the fixture and the parent is local, so they are separated before
    // the parent goes out of scope.
    parent.removeChildComponent (&env);
}

TEST_F (EnvelopeTest, TheWheelSpeedFactorIsHeldToOneToAHundred)
{
    const struct { float set, got; } cases[] = { { 0, 1 }, { -5, 1 }, { 37, 37 }, { 100, 100 }, { 250, 100 }, { nan, 1 } };

    // Comparisons with NaN are false, so an ordinary clamp could let it through; here it must end
    // up as 1.
    for (auto& c : cases)
    {
        Env::setMouseWheelSensitivity (c.set);
        EXPECT_EQ (Env::getMouseWheelSensitivity(), c.got) << c.set;
    }

    Env::setMouseWheelSensitivity (1.0f);
}

//==============================================================================
// Double clicks

enum class Where { handle, band, rightOfLast };

struct DoubleClickCase
{
    const char* name;
    int active;
    Where where;
    int stage;
    int activeAfter;
    // Rates of the whole list after the click, inactive stages included, so that the shifting of
    // the spare stages is checked too.
    float rates[4];
    float loopStart, sustain, releaseStart; // slots 2, 3 and 5 after
};

TEST_F (EnvelopeTest, DoubleClicksInsertAndRemoveStagesAndMoveTheLoopsWithThem)
{
    // Each row starts with rates 0.9, 0.8, 0.7, 0.6 and slots 1, 2, 2. Removing stage 1 moves
    // later stages down and leaves 0.6 twice. Inserting in stage 2 moves 0.7 up, drops the spare
    // 0.6, and the new stage takes 0.8 from the stage before it. Inserting in stage 0 doubles 0.9,
    // as nothing comes before it. Appending copies the last active stage and moves slots 3 and 5
    // along, but not the loop start.
    const DoubleClickCase cases[] = {
        { "remove stage 1", 3, Where::handle, 1, 2, { 0.9f, 0.7f, 0.6f, 0.6f }, 0, 1, 1 },
        { "remove stage 0 keeps the indices", 3, Where::handle, 0, 2, { 0.8f, 0.7f, 0.6f, 0.6f }, 1, 2, 2 },
        { "insert inside stage 2", 3, Where::band, 2, 4, { 0.9f, 0.8f, 0.8f, 0.7f }, 2, 3, 3 },
        { "insert inside stage 0", 3, Where::band, 0, 4, { 0.9f, 0.9f, 0.8f, 0.7f }, 2, 3, 3 },
        { "append", 3, Where::rightOfLast, 2, 4, { 0.9f, 0.8f, 0.7f, 0.7f }, 1, 3, 3 },
        { "no spare stage", 4, Where::rightOfLast, 3, 4, { 0.9f, 0.8f, 0.7f, 0.6f }, 1, 2, 2 },
        { "the last stage stays", 1, Where::handle, 0, 1, { 0.9f, 0.8f, 0.7f, 0.6f }, 1, 2, 2 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cleared before the setters below run. The rows that change nothing expect an empty log
        // at the end, so setting values and slots from code must not reach the listener.
        listener.calls.clear();
        makeStages ({ 0.9f, 0.8f, 0.7f, 0.6f }, { 1.0f, 0.5f, 0.4f, 0.3f }, c.active);
        env.setStageCountEditable (true);

        for (auto [slot, id, value] : { std::tuple { Env::sustainLoopStartSlot, 91, 1.0f }, { Env::sustainSlot, 92, 2.0f },
                                        { Env::releaseLoopStartSlot, 93, 2.0f } })
        {
            env.setParameterIndexAt ((size_t) slot, id);
            env.setParameterValueAt ((size_t) slot, value);
        }

        env.layoutIfNeeded();
        // Read only before the click, because inserting and removing shift the stages' contents.
        const auto* s = env.getStage ((size_t) c.stage);
        const juce::Point<float> position = c.where == Where::handle ? s->handle
                                            : c.where == Where::band ? juce::Point<float> ((s->start.x + s->handle.x) / 2.0f, 100.0f)
                                                                     : juce::Point<float> (s->handle.x + 20.0f, 30.0f);

        // The click count of 2 in the event is what makes this a double click; mouseDoubleClick is
        // not called.
        env.mouseDown (at (position, juce::ModifierKeys::leftButtonModifier, 2));
        env.mouseUp (at (position, juce::ModifierKeys::leftButtonModifier, 2));

        EXPECT_EQ (env.getActiveStageCount(), c.activeAfter);

        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (env.getStageDirectionValue (i, Env::rateAxis), c.rates[i], 1e-6f) << "stage " << i;

        EXPECT_EQ (env.getParameterValueAt (Env::sustainLoopStartSlot), c.loopStart);
        EXPECT_EQ (env.getParameterValueAt (Env::sustainSlot), c.sustain);
        EXPECT_EQ (env.getParameterValueAt (Env::releaseLoopStartSlot), c.releaseStart);

        if (c.activeAfter != c.active)
        {
            ASSERT_FALSE (listener.calls.empty());
            // Going from three stages to four gives "value 90 3.000" as the first call. The level
            // zeroed afterwards is then that of stage 3, id 110; after a removal down to two
            // stages it is stage 1's, id 104.
            EXPECT_EQ (listener.calls.front(), "value 90 " + juce::String (c.activeAfter - 1.0f, 3).toStdString()) << "count - 1 first";
            // The new last stage's level is zeroed and announced.
            const auto zeroed = "value " + std::to_string (levelId (c.activeAfter - 1)) + " 0.000";
            EXPECT_NE (std::find (listener.calls.begin(), listener.calls.end(), zeroed), listener.calls.end()) << zeroed;
        }
        else
        {
            // Not even a begin or an end may be logged when a double click changes nothing.
            EXPECT_TRUE (listener.calls.empty());
        }
    }
}

TEST_F (EnvelopeTest, LoopIndicesFromADocumentOutsideTheStagesMoveNothingAndDrawNothing)
{
    makeStages ({ 0.9f, 0.8f, 0.7f, 0.6f }, { 1.0f, 0.5f, 0.4f, 0.3f }, 3);
    env.setStageCountEditable (true);
    env.setParameterIndexAt (Env::sustainSlot, 92);
    // Converting 1e20 or NaN to an integer is undefined in C++, so the range has to be checked on
    // the float before it is used as a stage index.
    env.setParameterValueAt (Env::sustainSlot, 1e20f);
    env.setParameterIndexAt (Env::sustainLoopStartSlot, 91);
    env.setParameterValueAt (Env::sustainLoopStartSlot, nan);
    env.setParameterValueAt (Env::sustainLoopActiveSlot, 1.0f);
    env.layoutIfNeeded();

    env.insertStage (0);
    EXPECT_EQ (env.getActiveStageCount(), 4);
    // The inserted stage would push a valid index up by one. These two name no stage, so they must
    // come through exactly as they were set.
    EXPECT_EQ (env.getParameterValueAt (Env::sustainSlot), 1e20f);
    EXPECT_TRUE (std::isnan (env.getParameterValueAt (Env::sustainLoopStartSlot)));

    env.insertStage (100); // no such stage
    env.removeStage (100);
    EXPECT_EQ (env.getActiveStageCount(), 4);

    env.setDisplayColour (Env::tintColourId, juce::Colours::red);
    env.setShowHandles (false);
    const auto image = render();

    // As drawn with no loop and a sustain stage that is not active.
    env.setParameterValueAt (Env::sustainLoopActiveSlot, 0.0f);
    // 50 is a harmless finite index outside the stages. Comparing every pixel shows that the loop
    // with a NaN start and the huge sustain index add nothing to the picture.
    env.setParameterValueAt (Env::sustainSlot, 50.0f);
    const auto plain = render();

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), plain.getPixelAt (x, y)) << x << ", " << y;
}

//==============================================================================
// At rest

TEST_F (EnvelopeTest, AnEditorAtRestRepaintsNothing)
{
    makeTriangle();
    env.setParameterIndexAt (Env::sustainSlot, 92);
    env.setVisible (true);
    int repaints = 0;
    env.setCachedComponentImage (new RepaintCounter (repaints));
    // Installing the image causes a repaint of its own, so counting starts again from here.
    repaints = 0;

    // The same values again, as a refresh or a host's automation sends them.
    env.setParameterValue (levelId (0), 1.0f);
    env.setParameterValue (rateId (1), 1.0f);
    env.setParameterValue (92, 0.0f);
    EXPECT_EQ (repaints, 0);

    // The change also highlights the direction, yet one repaint must cover both.
    env.setParameterValue (levelId (0), 0.5f);
    EXPECT_EQ (repaints, 1) << "a changed value repaints";
    EXPECT_EQ (env.getHighlightedDirection(), &env.getStage (0)->directions[Env::levelAxis]);

    // A level of 0.5 has moved the handle to y 51, so this press lands on it. The release leaves a
    // timer running that later clears the highlight.
    env.mouseDown (at ({ 150, 51 }));
    env.mouseUp (at ({ 150, 51 }));
    EXPECT_TRUE (env.isTimerRunning());
    repaints = 0;

    // Called directly through the Timer base, so the test needs neither a message loop nor a wait.
    // A single call must stop the timer and drop the highlight.
    static_cast<juce::Timer&> (env).timerCallback();
    EXPECT_FALSE (env.isTimerRunning());
    EXPECT_EQ (env.getHighlightedDirection(), nullptr);
    EXPECT_EQ (repaints, 0) << "clearing the highlight changes nothing drawn";

    // Deletes the counter while the integer it refers to still exists; the envelope itself lives
    // on until the fixture is destroyed.
    env.setCachedComponentImage (nullptr);
}

} // namespace
