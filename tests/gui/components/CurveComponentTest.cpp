/*
 * Checks the curve editor's keyboard strip and the rules that hold its stages in horizontal order.
 * The keyboard tests compare key rectangles with hand-worked positions and read alpha values from
 * a painted image. The stage tests start from three stages at x 0.2, 0.5 and 0.8 and look at what
 * a dragged value is limited to, and at what happens to the outer stages when stages are inserted
 * or removed. A recording listener shows that such moves are also reported.
 */
#include "GraphicDisplay2TestKit.h"

#include "gui/components/CurveComponent.h"

#include <gtest/gtest.h>

using corvant::CurveComponent;

namespace
{
// Makes the stages public, because constrainValue() takes the direction object itself and the
// tests need to reach it.
struct TestCurve : CurveComponent
{
    TestCurve() : CurveComponent (nullptr) {}
    using CurveComponent::stages;
};

juce::Image paintToImage (juce::Component& c)
{
    // The image starts cleared, so an alpha read from it is what the component painted there.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

/** Three stages whose x directions are abslimit, at 0.2, 0.5 and 0.8. */
void makeThreeAbslimitStages (TestCurve& c)
{
    c.setBounds (0, 0, 400, 100);
    c.setNumStages (3);

    for (size_t s = 0; s < 3; ++s)
    {
        c.setStageDirectionBehaviour (s, 0, CurveComponent::abslimit);
        c.setStageDirectionValue (s, 0, 0.2f + 0.3f * (float) s);
    }
}
} // namespace

TEST (CurveComponent, TheKeyboardDividesTheAreaIntoTheMidiNotes)
{
    const juce::Rectangle<float> area (10.0f, 0.0f, 1280.0f, 30.0f);

    struct Case
    {
        int note;
        float x;
        bool black;
    };

    // 1280 pixels over 128 notes give 10 per key, black keys included. Note 60 starts at 10 + 60 *
    // 10 = 610.
    const Case cases[] = { { 0, 10.0f, false }, { 1, 20.0f, true }, { 60, 610.0f, false }, { 61, 620.0f, true }, { 127, 1280.0f, false } };

    for (auto& c : cases)
    {
        const auto key = CurveComponent::getKeyBounds (area, c.note);
        EXPECT_FLOAT_EQ (key.getX(), c.x) << c.note;
        EXPECT_FLOAT_EQ (key.getWidth(), 9.0f) << c.note; // one pixel gap after each key
        EXPECT_EQ (CurveComponent::isBlackKey (c.note), c.black) << c.note;
    }

    int black = 0;

    for (int n = 0; n < CurveComponent::numKeys; ++n)
        black += CurveComponent::isBlackKey (n) ? 1 : 0;

    // Notes 0 to 119 are ten octaves with 5 black keys each; 120 to 127 add 121, 123 and 126.
    EXPECT_EQ (black, 53);
    // The last key ends at 1289, and its gap closes the area at 1290.
    EXPECT_FLOAT_EQ (CurveComponent::getKeyBounds (area, 127).getRight() + 1.0f, area.getRight());
}

TEST (CurveComponent, CKeysAreDrawnWithOneAndAHalfTimesTheWhiteAlpha)
{
    TestCurve c; // no stages: only the keyboard is drawn
    c.setBounds (0, 0, 1280, 20);
    auto image = paintToImage (c);

    // Keys are 10 pixels wide here, so x = 5 is the middle of note 0 and 1205 that of note 120.
    // The C alpha is 76 * 1.5 = 114.
    EXPECT_EQ (image.getPixelAt (5, 10).getAlpha(), 114);  // C-2 (note 0)
    EXPECT_EQ (image.getPixelAt (25, 10).getAlpha(), 76);  // D
    EXPECT_EQ (image.getPixelAt (15, 10).getAlpha(), 76);  // C#, black
    EXPECT_EQ (image.getPixelAt (15, 10).getRed(), 0);
    EXPECT_EQ (image.getPixelAt (25, 10).getRed(), 255);
    EXPECT_EQ (image.getPixelAt (9, 10).getAlpha(), 0);    // the gap after key 0
    EXPECT_EQ (image.getPixelAt (1205, 10).getAlpha(), 114); // C8 (note 120)

    c.setDrawKeyboard (false);
    image = paintToImage (c);
    EXPECT_EQ (image.getPixelAt (5, 10).getAlpha(), 0);
}

TEST (CurveComponent, PinnedEdgesAndNeighboursLimitHorizontalDrags)
{
    TestCurve c;
    makeThreeAbslimitStages (c);

    struct Case
    {
        bool pinned;
        size_t stage;
        float raw, expected;
    };

    // While pinned, the first and last stage give 0 and 1 whatever the raw value. The others are
    // held between their neighbours' stored values: stage 1 stays within 0.2 to 0.8, so a raw 0.1
    // stops at 0.2.
    const Case cases[] = {
        { true, 0, 0.4f, 0.0f },   { true, 2, 0.3f, 1.0f }, // pinned to the edges
        { true, 1, 0.1f, 0.2f },   { true, 1, 0.95f, 0.8f }, { true, 1, 0.6f, 0.6f },
        { false, 0, 0.4f, 0.4f },  { false, 0, 0.7f, 0.5f }, // the first stage still stops at its neighbour
        { false, 2, 0.3f, 0.5f },  { false, 1, 0.9f, 0.8f },
    };

    for (auto& k : cases)
    {
        c.setMoveFirstAndLastStageToEdges (k.pinned);
        float v = k.raw;
        EXPECT_FLOAT_EQ (c.constrainValue (k.stage, c.stages[k.stage].directions[0], v), k.expected)
            << (k.pinned ? "pinned " : "free ") << k.stage << " " << k.raw;
    }

    // y directions are never pinned
    c.setMoveFirstAndLastStageToEdges (true);
    // The same stage and raw value gave 0 on the x axis above.
    float y = 0.4f;
    EXPECT_FLOAT_EQ (c.constrainValue (0, c.stages[0].directions[1], y), 0.4f);
}

TEST (CurveComponent, InsertingAndRemovingMoveTheNewEdgeStagesToTheEdges)
{
    TestCurve c;
    makeThreeAbslimitStages (c);
    vantor_test::RecordingDisplay2Listener listener;
    c.addListener (&listener);
    c.setStageDirectionParameterIndex (1, 0, 31);
    c.setStageCountVariable (true, 1);
    // The parameter holds the index of the last active stage, so 1 means two stages.
    c.setParameterValueAt (CurveComponent::stageCountParameter, 1.0f); // two active stages
    c.prepareLayout();

    c.removeStage (0);
    EXPECT_EQ (c.getNumStages(), 1u);
    EXPECT_FLOAT_EQ (c.getStageDirectionValue (0, 0), 1.0f); // the only stage is first and last: the last rule wins

    // The new stage is placed at mid-width but becomes the last, so it goes to 1, and stage 0, no
    // longer last, returns to 0.
    c.insertStage (1, { 200.0f, 50.0f });
    EXPECT_EQ (c.getNumStages(), 2u);
    EXPECT_FLOAT_EQ (c.getStageDirectionValue (0, 0), 0.0f);
    EXPECT_FLOAT_EQ (c.getStageDirectionValue (1, 0), 1.0f);

    // the moves were told to the listeners under the moved direction's index
    bool told = false;

    // Other calls may be recorded as well, so the whole list is searched instead of one position.
    for (auto& call : listener.calls)
        told = told || call == "value 31 1.000";

    EXPECT_TRUE (told);
}
