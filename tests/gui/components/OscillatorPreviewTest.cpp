/*
 * Checks the waveform previews at three levels: the static formulas that turn a position in the
 * cycle into a height, the layout path built from them, and the pixels that end up in a painted
 * image. Parameters are set either by position in the display's list or by the id bound to that
 * position, and the tests then read back a value, a path or an image. The pixel tests first make
 * the other parts of the drawing transparent or keep clear of them, so that a lit pixel can only
 * come from the part under test. The LFO tests also follow a value change to the repaint it
 * causes.
 */
#include "GraphicDisplayTestKit.h"
#include "../FakeController.h"

#include "gui/components/LFODisplayComponent.h"
#include "gui/components/PulseDisplayComponent.h"
#include "gui/components/SawDownDisplayComponent.h"
#include "gui/components/SineDisplayComponent.h"
#include "gui/components/SuperSawDisplayComponent.h"
#include "gui/components/TriangleDisplayComponent.h"

#include <gtest/gtest.h>

using namespace corvant;

namespace
{
constexpr float eighths[] = { 0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f };

// The loop runs over eight positions whatever the list holds, so expected needs eight entries; a
// shorter one would be read past its end. The tolerance leaves room for values written to four
// decimals, such as 0.7071.
void expectEighths (const std::function<float (float)>& f, std::vector<float> expected, const char* what)
{
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR (f (eighths[i]), expected[i], 2e-3f) << what << " at " << eighths[i];
}
} // namespace

TEST (OscillatorPreview, ClosedFormsAtEighthsOfACycle)
{
    expectEighths ([] (float t) { return SineDisplayComponent::valueAt (t, 1.0f, 0.5f, 0.5f, 0.0f); },
                   { 0, 0.7071f, 1, 0.7071f, 0, -0.7071f, -1, -0.7071f }, "plain sine");
    // Each half cycle jumps to full height and ramps back to zero: at 0.125 the height is 1 - 2 *
    // 0.125 = 0.75. At 0 and 0.5 the value is 0, not the top of the jump.
    expectEighths ([] (float t) { return SineDisplayComponent::valueAt (t, 0.0f, 0.5f, 0.0f, 0.0f); },
                   { 0, 0.75f, 0.5f, 0.25f, 0, -0.25f, -0.5f, -0.75f }, "sine, symmetry 0");
    expectEighths ([] (float t) { return TriangleDisplayComponent::valueAt (t, 0.0f, 0.0f, 0.0f); },
                   { 0, 0.5f, 1, 0.5f, 0, -0.5f, -1, -0.5f }, "triangle");
    expectEighths ([] (float t) { return SawDownDisplayComponent::valueAt (t, 0.0f, 0.0f, 0.0f); },
                   { 1, 0.75f, 0.5f, 0.25f, 0, -0.25f, -0.5f, -0.75f }, "saw");
    // Symmetry shortens the ramp to the first 1 - 0.5 of the cycle. It falls as 1 - 2t / 0.5,
    // giving 0.5 at 0.125 and -1 at 0.5, and then rests at -1.
    expectEighths ([] (float t) { return SawDownDisplayComponent::valueAt (t, 0.5f, 0.0f, 0.0f); },
                   { 1, 0.5f, 0, -0.5f, -1, -1, -1, -1 }, "saw, symmetry 0.5");
    // symmetry 1 would divide by zero in the ramp: the wave rests at -1
    EXPECT_FLOAT_EQ (SawDownDisplayComponent::valueAt (0.3f, 1.0f, 0.0f, 0.0f), -1.0f);

    PulseDisplayComponent pulse (nullptr);
    pulse.setParameterValueAt (0, 1.0f);
    expectEighths ([&pulse] (float t) { return pulse.getCurveValueAt (t); }, { 1, 1, 1, 1, -1, -1, -1, -1 }, "pulse, width 1");

    // sync pitch 1: thirty-two cycles over the width
    for (float t : { 0.01f, 0.2f, 0.61f })
        EXPECT_NEAR (TriangleDisplayComponent::valueAt (t, 0, 0, 1.0f), TriangleDisplayComponent::valueAt (t + 1.0f / 32.0f, 0, 0, 1.0f), 1e-3f);
    // A triangle peaks a quarter of the way through its cycle. With thirty-two cycles over the
    // width, the first peak is at 1/32 / 4 = 1/128.
    EXPECT_NEAR (TriangleDisplayComponent::valueAt (1.0f / 128.0f, 0, 0, 1.0f), 1.0f, 1e-3f);
}

TEST (OscillatorPreview, PaintedColumnsFollowTheFormulaAtBothScales)
{
    SineDisplayComponent sine (nullptr);
    sine.setBounds (0, 0, 160, 80);
    sine.setVisible (true);
    vantor_test::showOutlineOnly (sine);
    sine.setParameterValueAt (0, 1.0f); // a plain sine
    sine.setParameterValueAt (4, 0.5f); // marker at x 80: keep it out of the probes

    const juce::Rectangle<float> area (1.0f, 1.0f, 158.0f, 78.0f); // less half the line width

    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = vantor_test::paintDisplay (sine, scale);

        for (int column : { 6, 20, 39, 55, 100, 120, 150 })
        {
            // The cycle spans the 158 pixels of the drawing area, not the 160 of the component, so
            // the column is divided by the area's width.
            const float v = SineDisplayComponent::valueAt ((float) column / area.getWidth(), 1.0f, 0.5f, 0.0f, 0.0f);
            // The expected row is the same at both scales, so the measured one has to come back in
            // component units. The tolerance is a little over a pixel because the row is read from
            // an antialiased stroke.
            EXPECT_NEAR (vantor_test::curveRowAt (image, (float) column, scale), vantor_test::curveY (area, -1, 1, v), 1.6f)
                << "column " << column << " at " << scale << "x";
        }
    }
}

TEST (OscillatorPreview, StartPhaseMarkerIsDashedOnlyAtZero)
{
    SawDownDisplayComponent saw (nullptr);
    saw.setBounds (0, 0, 100, 60);
    saw.setVisible (true);
    // With line and fill transparent, the start phase marker, drawn in the guide colour, is all
    // that can light a pixel.
    saw.setDisplayColour (GraphicDisplayComponent::lineColourId, juce::Colours::transparentBlack);
    saw.setDisplayColour (GraphicDisplayComponent::startColourId, juce::Colours::transparentBlack);
    saw.setDisplayColour (GraphicDisplayComponent::endColourId, juce::Colours::transparentBlack);
    saw.setDisplayColour (GraphicDisplayComponent::guideColourId, juce::Colours::white);

    auto litInColumn = [] (const juce::Image& image, int x)
    {
        int lit = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            lit += image.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;
        return lit;
    };

    const auto dashed = vantor_test::paintDisplay (saw);
    // Of the 60 rows about half are lit when dashes and gaps are equally long; the bounds leave
    // room for antialiasing and for where the pattern starts.
    EXPECT_GT (litInColumn (dashed, 0), 20);
    EXPECT_LT (litInColumn (dashed, 0), 40); // dash and gap of 2

    // A quarter of the 100 pixel width puts the marker at column 25. Column 0 has to be empty
    // afterwards, or the marker would have been drawn in both places.
    saw.setParameterValueAt (3, 0.25f);
    EXPECT_TRUE (saw.isLayoutChanged());
    const auto solid = vantor_test::paintDisplay (saw);
    EXPECT_GE (litInColumn (solid, 25), 58);
    EXPECT_EQ (litInColumn (solid, 0), 0);
}

TEST (OscillatorPreview, SuperSawShowsAsManySawsAsTheMixAndCountGive)
{
    EXPECT_EQ (SuperSawDisplayComponent::visibleSaws (1.0f, 1), 1);
    EXPECT_EQ (SuperSawDisplayComponent::visibleSaws (0.0f, 7), 1);
    EXPECT_EQ (SuperSawDisplayComponent::visibleSaws (1.0f, 7), 7);
    EXPECT_EQ (SuperSawDisplayComponent::visibleSaws (0.5f, 7), 3); // k = 2.5: two whole saws and a partial one
    EXPECT_EQ (SuperSawDisplayComponent::visibleSaws (1.0f, 0), 0);

    SuperSawDisplayComponent saws (nullptr);
    saws.setBounds (0, 0, 400, 200);
    saws.setVisible (true);
    vantor_test::showOutlineOnly (saws);

    // outlines crossing the row at a quarter of the height: each saw's rise at its left end and
    // its ramp, the saws 8 pixels apart
    auto crossings = [&saws]
    {
        const auto image = vantor_test::paintDisplay (saws);
        int runs = 0;
        bool inside = false;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Row 50 is a quarter of the 200 pixel height.
            const bool lit = image.getPixelAt (x, 50).getAlpha() > 60;
            // A run is counted at its first lit pixel, so a stroke several pixels wide still
            // counts as one crossing.
            runs += lit && ! inside ? 1 : 0;
            inside = lit;
        }
        return runs;
    };

    // Position 6 holds the number of saws and position 4 the mix. Each visible saw crosses the row
    // twice: one saw gives 2, four give 8, and mix 0 leaves a single saw whatever the count.
    saws.setParameterValueAt (6, 1.0f);
    saws.setParameterValueAt (4, 1.0f);
    EXPECT_EQ (crossings(), 2);
    saws.setParameterValueAt (6, 4.0f);
    EXPECT_EQ (crossings(), 8);
    saws.setParameterValueAt (4, 0.0f);
    EXPECT_EQ (crossings(), 2);

    // a count from the description that could never be drawn is held, not looped through
    saws.setParameterValueAt (4, 1.0f);
    saws.setParameterValueAt (6, 1.0e9f);
    // There is nothing to compare here: the check is that painting returns at all.
    vantor_test::paintDisplay (saws);
    saws.setParameterValueAt (6, -3.0f);
    EXPECT_EQ (crossings(), 0);
}

TEST (LFOPreview, RandomShapesComeFromTheTableAndTheSineRunsOneCycle)
{
    vantor_test::FakeController controller;
    controller.steps[100] = 15; // the shape: 0 .. 15
    LFODisplayComponent lfo (&controller);
    lfo.setBounds (0, 0, 160, 60);
    lfo.setParameterIndexAt (0, 100);
    auto setShape = [&lfo] (int code)
    {
        // The code is found by truncating the value times 15. The added half puts the value
        // mid-step, away from rounding errors: code 10 becomes 0.7, which scales back to 10.5 and
        // truncates to 10.
        lfo.setParameterValue (100, ((float) code + 0.5f) / 15.0f);
        ASSERT_EQ (lfo.getShapeCode(), code);
    };

    // stepped random: R[trunc(8t)]; smooth random: between neighbours
    const float* r = LFODisplayComponent::randomTable;
    // At t = 0.3, 8t is 2.4: the stepped shape takes entry 2, and the smooth one goes 0.4 of the
    // way from entry 2 to entry 3.
    setShape (10);
    EXPECT_FLOAT_EQ (lfo.getCurveValueAt (0.3f), r[2]);
    setShape (11);
    EXPECT_NEAR (lfo.getCurveValueAt (0.3f), 0.6f * r[2] + 0.4f * r[3], 1e-5f);
    setShape (12);
    EXPECT_FLOAT_EQ (lfo.getCurveValueAt (0.3f), 0.0f);

    // the sine (shape 1) through the block: one cycle over the width
    setShape (1);
    // The fill path is built by the layout, so this has to come before the path is read.
    lfo.prepareLayout();
    const auto points = vantor_test::pathPoints (lfo.getFillPath());
    ASSERT_GT (points.size(), 100u);
    int signChanges = 0;
    const float centre = 30.0f;
    // A sine starts and ends on the centre line and crosses it once in between. The outermost
    // points are left out so that only the crossing in the middle counts.
    for (size_t i = 2; i + 2 < points.size(); ++i)
        signChanges += (points[i].y - centre) * (points[i - 1].y - centre) < 0.0f ? 1 : 0;
    EXPECT_EQ (signChanges, 1);
    const auto box = lfo.getFillPath().getBounds();
    // The area reaches from -2 to 62, and half the line width takes off one pixel at each end,
    // which leaves -1 to 61.
    EXPECT_NEAR (box.getY(), -1.0f, 1.5f); // insets of -2 let the curve reach past the edges
    EXPECT_NEAR (box.getBottom(), 61.0f, 1.5f);
}

TEST (LFOPreview, InactiveLFOIsFadedAndThePhaseShowsOnlyWhenSlowAndBound)
{
    LFODisplayComponent lfo (nullptr);
    lfo.setBounds (0, 0, 100, 50);
    // Binds positions 0 to 8 to ids 200 to 208, so that id 206 below reaches position 6 and so on.
    for (size_t p = 0; p < 9; ++p)
        lfo.setParameterIndexAt (p, 200 + (int) p);
    // The LFO counts as active while the value of id 206 lies in this range: 0.75 is inside, 0.2
    // is not.
    lfo.setActiveMinimum (0.5f);
    lfo.setActiveMaximum (1.0f);

    EXPECT_FALSE (lfo.isActive());
    EXPECT_FALSE (lfo.isAnimatingPhase());
    const int faded = lfo.findStateColour (GraphicDisplayComponent::startColourId).getAlpha();
    EXPECT_LT (faded, 30);
    EXPECT_EQ (lfo.findStateColour (GraphicDisplayComponent::lineColourId).getAlpha(), 204); // the outline is not faded

    lfo.setParameterValue (206, 0.75f); // active
    EXPECT_TRUE (lfo.isAnimatingPhase());
    // An inactive LFO keeps a quarter of the fill's alpha, rounded to a whole number.
    EXPECT_EQ (faded, juce::roundToInt (lfo.findStateColour (GraphicDisplayComponent::startColourId).getAlpha() * 0.25f));

    lfo.setParameterValue (201, 0.8f); // too fast to follow
    EXPECT_FALSE (lfo.isAnimatingPhase());
    lfo.setParameterValue (201, 0.3f);
    EXPECT_TRUE (lfo.isAnimatingPhase());

    // automation moves the marker: phase 0.6 from start phase 0.1, output 0.25
    lfo.setParameterValue (205, 0.1f);
    lfo.setParameterValue (207, 0.6f);
    lfo.setParameterValue (208, 0.25f);
    // New values only mark the display as changed; the repaint itself is left for later.
    EXPECT_TRUE (lfo.isRepaintPending());
    // The marker's x is the phase less the start phase: 0.6 - 0.1 = 0.5 of 100 pixels.
    const auto centre = lfo.getPhaseHandleCentre();
    EXPECT_NEAR (centre.x, 50.0f, 1e-4f);
    EXPECT_NEAR (centre.y, 52.0f - 0.25f * 54.0f, 1e-4f); // area from -2 to 52
    // 0 - 0.1 is negative and wraps to 0.9, hence x 90.
    lfo.setParameterValue (207, 0.0f); // behind the start phase: wraps
    EXPECT_NEAR (lfo.getPhaseHandleCentre().x, 90.0f, 1e-3f);

    lfo.setHandleSize ({ 10, 10 });
    lfo.setDisplayColour (GraphicDisplayComponent::handleStartColourId, juce::Colours::red);
    lfo.setDisplayColour (GraphicDisplayComponent::handleEndColourId, juce::Colours::red);
    lfo.setVisible (true);
    const auto image = vantor_test::paintDisplay (lfo);
    // The 10 pixel handle is centred on (90, 38.5), so this pixel lies well inside it.
    EXPECT_GT (image.getPixelAt (90, 39).getRed(), 200);

    lfo.setParameterValue (206, 0.2f); // inactive again: no marker
    EXPECT_FALSE (lfo.isAnimatingPhase());
}

TEST (LFOPreview, ThePhaseRepaintsWhereItsHandleWasAndIsAndNothingWhileHidden)
{
    /** Records the areas repainted instead of painting. */
    struct Recorder : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        // A repaint of the whole display is recorded as a huge area, so it cannot pass the width
        // check below. Returning false tells JUCE that the request needs no further handling by
        // the window.
        bool invalidateAll() override { areas.add ({ 0, 0, 1 << 20, 1 << 20 }); return false; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return false; }
        void releaseResources() override {}
        juce::RectangleList<int> areas;
    };

    LFODisplayComponent lfo (nullptr);
    lfo.setBounds (0, 0, 200, 50);
    for (size_t p = 0; p < 9; ++p)
        lfo.setParameterIndexAt (p, 200 + (int) p);
    lfo.setHandleSize ({ 10, 10 });
    lfo.setDisplayColour (GraphicDisplayComponent::handleStartColourId, juce::Colours::red);
    lfo.setDisplayColour (GraphicDisplayComponent::handleEndColourId, juce::Colours::red);
    lfo.setParameterValue (201, 0.3f); // slow enough to follow
    lfo.setVisible (true);
    ASSERT_TRUE (lfo.isAnimatingPhase());

    // What a value and the display's next timer tick repaint.
    const auto moveRecording = [&lfo] (int index, float value)
    {
        // Flushes changes still pending from earlier calls, which would otherwise be recorded as
        // part of this move.
        lfo.repaintIfChanged();
        auto* recorder = new Recorder();
        // The component takes ownership of the recorder.
        lfo.setCachedComponentImage (recorder);
        recorder->areas.clear(); // setting it repaints
        lfo.setParameterValue (index, value);
        lfo.repaintIfChanged();
        // This has to be a copy: clearing the cached image below deletes the recorder and its
        // list.
        const auto areas = recorder->areas;
        lfo.setCachedComponentImage (nullptr);
        return areas;
    };

    lfo.setParameterValue (207, 0.25f);
    lfo.setParameterValue (208, 0.5f);
    const auto before = vantor_test::paintDisplay (lfo);
    // The phase moves the handle 0.05 * 200 = 10 pixels to the right, and the output then lifts it
    // by 0.2 * 54, about 11 pixels. The areas of both moves are joined.
    auto repainted = moveRecording (207, 0.3f);
    repainted.add (moveRecording (208, 0.7f));
    const auto after = vantor_test::paintDisplay (lfo);

    int changed = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
            {
                ++changed;
                // A pixel that differs outside the recorded areas would stay stale on screen, for
                // instance at the handle's old place.
                EXPECT_TRUE (repainted.containsPoint ({ x, y })) << x << ", " << y << " changed unrepainted";
            }

    // Without this, two identical images would pass the loop above with nothing checked.
    EXPECT_GT (changed, 0);
    // The old and new handle together span about 20 pixels, so 50 leaves a margin but still rules
    // out a repaint of the full 200.
    EXPECT_LT (repainted.getBounds().getWidth(), 50) << "only around the handle";

    lfo.setParameterValue (201, 0.8f); // too fast: the handle is hidden
    EXPECT_TRUE (moveRecording (207, 0.6f).isEmpty());
    EXPECT_TRUE (moveRecording (208, 0.1f).isEmpty());
}
