/*
 * Drives the dynamics curve editor with synthetic mouse events and level sources, and checks
 * handle positions, the resulting parameter values and the painted output. The fixture fixes the
 * plot at 100 by 100 pixels for 60 dB, so expected positions can be worked out by hand. A drag
 * runs down, drag and up on the editor, which writes to the parameters; after a direct change,
 * updateFromParameters() has to be called before the handles are read again. Handle 0 is the
 * threshold, handle 1 the ratio, and 2 means that neither was hit.
 */
#include "frame/editor/DynamicsCurveEditor.h"
#include "tests/frame/processor/TestFrameProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brackvane::plugins;

namespace
{

// Keeps the current position and the press position apart, because a drag needs both. The left
// button is added to whatever modifiers the caller passes.
juce::MouseEvent event (juce::Component& c, juce::Point<float> at, juce::Point<float> down, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods.withFlags (juce::ModifierKeys::leftButtonModifier),
                             1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, false);
}

struct CurveFixture
{
    // Member order matters: the editor is built from the processor's parameter state and must be
    // destroyed before it.
    frame_test::TestFrameProcessor processor;
    DynamicsCurveEditor editor { processor.getParameterState(), { "threshold", "ratio", "knee", "hardKnee", "mode" } };

    CurveFixture() { editor.setBounds (0, 0, 102, 102); }   // a 100 x 100 plot at (1, 1)

    void set (const char* id, float realValue)
    {
        // The refresh is called by hand, so the handles a test reads next are placed from the new
        // value.
        ParameterRef (processor.getParameterState(), id).setValue (realValue);
        editor.updateFromParameters();
    }

    /** Press at `from`, drag to `to`, release there. */
    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {})
    {
        editor.mouseDown (event (editor, from, from, mods));
        editor.mouseDrag (event (editor, to, from, mods));
        editor.mouseUp (event (editor, to, from, mods));
    }
};

} // namespace

TEST (DynamicsCurveEditor, HandlesSitOnTheDiagonalAndTheRightEdge)
{
    CurveFixture f;
    // At -20 dB the handle is a third of the range from the right and from the top: x = 101 -
    // 33.33 = 67.67, y = 1 + 33.33 = 34.33.
    const auto threshold = *f.editor.getHandle (0);
    EXPECT_NEAR (threshold.x, 1.0f + 100.0f - 100.0f / 3.0f, 1.0e-4f);
    EXPECT_NEAR (threshold.y, 1.0f + 100.0f / 3.0f, 1.0e-4f);

    // Ratio 4 at -20 dB: 0 dB in gives -15 dB out, three quarters up the plot.
    const auto ratio = *f.editor.getHandle (1);
    // The output is -20 + 20 / 4 = -15 dB, which lies 100 * 15 / 60 = 25 pixels below the top edge
    // at 1.
    EXPECT_NEAR (ratio.x, 101.0f, 1.0e-4f);
    EXPECT_NEAR (ratio.y, 26.0f, 1.0e-3f);

    EXPECT_EQ (f.editor.handleAt (threshold), 0);
    // The hit area is a 9 pixel square around the handle, from -4.5 up to but not including +4.5.
    EXPECT_EQ (f.editor.handleAt (threshold + juce::Point<float> (4.4f, -4.5f)), 0);   // left/top inclusive
    EXPECT_EQ (f.editor.handleAt (threshold + juce::Point<float> (4.5f, 0.0f)), 2);    // right exclusive
    EXPECT_EQ (f.editor.handleAt (ratio), 1);
    EXPECT_EQ (f.editor.handleAt ({ 10.0f, 10.0f }), 2);

    f.set ("mode", 1.0f);   // expander: no ratio handle
    // The handle is reported as absent, and its former position must no longer count as a hit.
    EXPECT_FALSE (f.editor.getHandle (1).has_value());
    EXPECT_EQ (f.editor.handleAt (ratio), 2);
}

TEST (DynamicsCurveEditor, DraggingTheHandlesSetsThresholdAndRatio)
{
    CurveFixture f;
    auto handle = [&] (int i) { return *f.editor.getHandle (i); };

    f.drag ({ 10.0f, 90.0f }, { 10.0f, 10.0f });   // outside both handles
    EXPECT_FLOAT_EQ (f.processor.value ("threshold"), -20.0f);
    EXPECT_FLOAT_EQ (f.processor.value ("ratio"), 4.0f);

    // The pointer leaves the plot on purpose: above the top the threshold stops at 0 dB, and below
    // the bottom it stops at -60 dB.
    f.drag (handle (0), { 50.0f, -30.0f });
    EXPECT_FLOAT_EQ (f.processor.value ("threshold"), 0.0f);
    // Without this refresh the next press might aim at the handle's old position and miss.
    f.editor.updateFromParameters();
    f.drag (handle (0), { 50.0f, 300.0f });
    EXPECT_FLOAT_EQ (f.processor.value ("threshold"), -60.0f);

    f.set ("threshold", -30.0f);
    // Output at 0 dB input is now 0 dB, so the ratio is 30 / (0 + 30) = 1.
    f.drag (handle (1), { 101.0f, 0.0f });          // to the top: ratio 1
    EXPECT_FLOAT_EQ (f.processor.value ("ratio"), 1.0f);
    f.editor.updateFromParameters();
    f.drag (handle (1), { 101.0f, 41.0f });         // -24 dB out at 0 dB in: -(-30) / (-24 + 30) = 5
    EXPECT_NEAR (f.processor.value ("ratio"), 5.0f, 1.0e-4f);

    // With the ratio locked, the drag that gave 1 before must leave the value at 5.
    f.editor.setRatioLocked (true);
    f.editor.updateFromParameters();
    f.drag (handle (1), { 101.0f, 0.0f });
    EXPECT_NEAR (f.processor.value ("ratio"), 5.0f, 1.0e-4f);
}

TEST (DynamicsCurveEditor, RatioDragAtTheThresholdSendsTheMaximumNeverNaN)
{
    // At 0 dB the two handles coincide, so the ratio drag starts at -30 dB and the threshold
    // moves under it (automation); at -30 dB the drag goes to the threshold's own height.
    for (float thresholdDb : { 0.0f, -30.0f })
    {
        CurveFixture f;
        f.set ("threshold", -30.0f);
        const auto handle = *f.editor.getHandle (1);
        f.editor.mouseDown (event (f.editor, handle, handle));
        // Written straight to the parameter with no refresh, so the change falls between the press
        // and the drag.
        ParameterRef (f.processor.getParameterState(), "threshold").setValue (thresholdDb);

        // Converts the threshold to its height in the plot: y = 1 for 0 dB and y = 51 for -30 dB.
        // Output then equals threshold, so the ratio would be 0 / 0 in the first case and 30 / 0
        // in the second; both must end at the maximum of 20.
        const juce::Point<float> atThreshold (101.0f, 1.0f - 100.0f * thresholdDb / 60.0f);
        f.editor.mouseDrag (event (f.editor, atThreshold, handle));
        f.editor.mouseUp (event (f.editor, atThreshold, handle));

        EXPECT_FALSE (std::isnan (f.processor.value ("ratio"))) << thresholdDb;
        EXPECT_FLOAT_EQ (f.processor.value ("ratio"), 20.0f) << thresholdDb;
    }
}

TEST (DynamicsCurveEditor, FineThresholdDragMovesTheSameWayAsThePlainOne)
{
    // Shift and Alt must give the same result: -20 - 60 / 5 = -32 dB.
    for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::shiftModifier), juce::ModifierKeys (juce::ModifierKeys::altModifier) })
    {
        CurveFixture f;
        const auto handle = *f.editor.getHandle (0);
        f.drag (handle, handle + juce::Point<float> (0.0f, 10.0f), mods);   // 10 pixels down: a fifth of the range
        EXPECT_NEAR (f.processor.value ("threshold"), -32.0f, 1.0e-3f);

        f.editor.updateFromParameters();
        const auto plainStart = f.processor.value ("threshold");
        const auto h = *f.editor.getHandle (0);
        f.drag (h, h + juce::Point<float> (0.0f, 10.0f));
        // Compares the direction alone: a plain drag downwards must lower the threshold too.
        EXPECT_LT (f.processor.value ("threshold"), plainStart);
    }
}

TEST (DynamicsCurveEditor, LevelBandsRepaintOnlyWhenAPixelChanges)
{
    CurveFixture f;
    float input = -60.0f, output = -12.0f;
    // The sources capture the variables by reference, so later assignments are seen at the next
    // updateLevels().
    f.editor.inputLevelSource = [&] { return input; };
    f.editor.outputLevelSource = [&] { return output; };
    f.editor.updateLevels();
    EXPECT_EQ (f.editor.getInputPixel(), 0);
    // -12 dB is 48 dB above the bottom of the range, and 48 / 60 of 100 pixels is 80.
    EXPECT_EQ (f.editor.getOutputPixel(), 80);

    // A tenth of a decibel is about 0.17 pixel, too little to leave pixel 0.
    input = -59.9f;
    f.editor.updateLevels();
    EXPECT_EQ (f.editor.getInputPixel(), 0);
    input = -90.0f;   // clamped to -60
    f.editor.updateLevels();
    EXPECT_EQ (f.editor.getInputPixel(), 0);
    input = -30.0f;
    f.editor.updateLevels();
    EXPECT_EQ (f.editor.getInputPixel(), 50);

    f.editor.inputLevelSource = nullptr;
    f.editor.updateLevels();
    // -1 stands for "no source" and is distinct from pixel 0, which is a real level at the bottom.
    EXPECT_EQ (f.editor.getInputPixel(), -1);

    // A plot with no room draws nothing; a real one draws the curve and the output band.
    for (int size : { 2, 102 })
    {
        // The border takes one pixel on each side, so a size of 2 leaves a plot of zero pixels
        // while 102 leaves 100.
        f.editor.setSize (size, size);
        juce::Image image (juce::Image::ARGB, size, size, true);
        {
            juce::Graphics g (image);
            f.editor.paint (g);
        }
        bool anyInk = false;
        for (int y = 0; y < size && ! anyInk; ++y)
            for (int x = 0; x < size && ! anyInk; ++x)
                anyInk = image.getPixelAt (x, y).getAlpha() > 0;
        EXPECT_EQ (anyInk, size > 2) << size;
    }
}
