/*
 * Tests a label that shows one parameter and changes it by dragging, by typing or, in reset mode,
 * by a press. The fixture binds the label to "pct" and sets it to 10; its drag() sends press, move
 * and release, and a counter records what listeners hear. Typed text reaches the parameter when an
 * edit is committed, by a press outside or by finishEditing (true). A label without a parameter
 * and a container that stretches its children are covered at the end.
 */
#include "frame/editor/FillContainer.h"
#include "frame/editor/ParameterValueLabel.h"
#include "frame/lookandfeel/PluginLookAndFeelInstances.h"
#include "tests/frame/processor/TestFrameProcessor.h"

#include <gtest/gtest.h>

using namespace brackvane::plugins;

namespace
{

// The press position is passed separately because dragging is measured from it; the click count
// decides between dragging and editing.
juce::MouseEvent event (juce::Component& target, juce::Point<int> position, juce::Point<int> pressedAt, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), juce::ModifierKeys::leftButtonModifier,
                             1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, pressedAt.toFloat(), now, clicks, false);
}

struct LabelFixture
{
    // Declaration order is initialisation order: the label needs the processor and the index, and
    // the counter needs its variable, so these come first.
    frame_test::TestFrameProcessor processor;
    int index = 2;   // "pct", 0..100
    ParameterValueLabel label { processor, index, processor.getParameterState().getRawParameterValue ("pct") };
    int changes = 0;

    struct Counter : ParameterValueLabel::Listener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void valueLabelChanged (ParameterValueLabel&) override { ++count; }
    } counter { changes };

    LabelFixture()
    {
        // The label gets the index and the value pointer separately, and both must mean the same
        // parameter. This check fails if the processor's parameter order changes.
        EXPECT_EQ (processor.getParameterIdentifier (index), "pct");
        label.setLookAndFeel (&getPluginLookAndFeel (true));
        label.setBounds (0, 0, 80, 20);
        label.addListener (&counter);
        // Hosts use normalised values, so 0.1 on a range of 0 to 100 is the 10.0 that the tests
        // start from.
        processor.getParameterState().getParameter ("pct")->setValueNotifyingHost (0.1f);
    }
    // The shared look is detached in the destructor body, while the label still exists.
    ~LabelFixture() { label.setLookAndFeel (nullptr); }

    /** Press at (10, 10), drag by (dx, dy), release. */
    void drag (int dx, int dy)
    {
        label.mouseDown (event (label, { 10, 10 }, { 10, 10 }, 1));
        label.mouseDrag (event (label, { 10 + dx, 10 + dy }, { 10, 10 }, 1));
        label.mouseUp (event (label, { 10 + dx, 10 + dy }, { 10, 10 }, 1));
    }
};

/** The brightest ink pixel of the painted label. */
juce::Colour ink (ParameterValueLabel& label)
{
    juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
    {
        juce::Graphics g (image);
        label.paint (g);
    }
    // Starts fully transparent and takes the pixel with the highest alpha; on a tie the first one
    // found stays. A label that paints nothing gives transparent black.
    juce::Colour best (0u);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);
    return best;
}

} // namespace

TEST (ParameterValueLabel, DraggingMovesTheValue250PixelsForTheWholeRange)
{
    LabelFixture f;
    EXPECT_EQ (f.label.getText(), "10.0");

    // Right and up both count as increase: (100 + 100) / 250 = 0.8 of the range, which takes 10 to
    // 90. The whole drag reports one change.
    f.drag (100, -100);   // right and up
    EXPECT_NEAR (f.processor.value ("pct"), 90.0f, 1.0e-3f);
    EXPECT_EQ (f.changes, 1);
    EXPECT_FALSE (f.label.isDragging());

    // The sum of the two directions is 40 - 40 = 0, so the value stays where it was.
    f.drag (40, 40);      // right and down cancel out
    EXPECT_NEAR (f.processor.value ("pct"), 90.0f, 1.0e-3f);

    f.label.setEnabled (false);
    f.drag (-100, 0);
    EXPECT_NEAR (f.processor.value ("pct"), 90.0f, 1.0e-3f);
}

TEST (ParameterValueLabel, DoubleClickEditsAndAPressOutsideCommits)
{
    LabelFixture f;

    f.label.setEnabled (false);
    f.label.mouseDown (event (f.label, { 10, 10 }, { 10, 10 }, 2));
    EXPECT_EQ (f.label.getEditor(), nullptr);

    f.label.setEnabled (true);
    f.label.mouseDown (event (f.label, { 10, 10 }, { 10, 10 }, 2));
    ASSERT_NE (f.label.getEditor(), nullptr);
    EXPECT_EQ (f.label.getEditor()->getText(), "10.0");
    EXPECT_EQ (f.label.getEditor()->getBounds(), f.label.getLocalBounds());

    f.label.getEditor()->setText ("42", false);
    // x = 200 is outside the 80 pixel wide label, so the press commits the text rather than
    // starting a drag.
    f.label.mouseDown (event (f.label, { 200, 10 }, { 200, 10 }, 1));   // heard as a global listener
    EXPECT_EQ (f.label.getEditor(), nullptr);
    EXPECT_NEAR (f.processor.value ("pct"), 42.0f, 1.0e-3f);
    EXPECT_EQ (f.changes, 1);

    // Escape leaves the value alone.
    f.label.mouseDown (event (f.label, { 10, 10 }, { 10, 10 }, 2));
    f.label.getEditor()->setText ("7", false);
    // Passing false closes the editor and drops the typed "7".
    f.label.finishEditing (false);
    EXPECT_NEAR (f.processor.value ("pct"), 42.0f, 1.0e-3f);
}

TEST (ParameterValueLabel, ResetModeShowsWhetherTheParameterIsAtItsDefault)
{
    LabelFixture f;
    f.label.setResetMode (true, "Reset", 50.0f);
    EXPECT_EQ (f.label.getText(), "Reset");

    // Taken while the value is still 10, away from the default of 50, to compare with the colour
    // after the reset.
    const auto dim = ink (f.label);
    f.drag (100, 0);   // a click resets, the drag does nothing
    EXPECT_FLOAT_EQ (f.processor.value ("pct"), 50.0f);
    // The reset writes the parameter without telling the label's listeners.
    EXPECT_EQ (f.changes, 0);
    const auto bright = ink (f.label);

    EXPECT_GT (bright.getBlue(), bright.getRed() + 100);   // the value colour 0xcc4dc3ff
    EXPECT_NEAR (dim.getRed(), dim.getBlue(), 10);          // the dark disabled colour, white
}

TEST (ParameterValueLabel, WithoutAParameterEntryShowsNothingAndSendsNothing)
{
    frame_test::TestFrameProcessor processor;
    // Index 99 and a null value pointer stand for a missing parameter. The editor still opens, and
    // committing has nowhere to write but must close it normally.
    ParameterValueLabel label (processor, 99, nullptr);
    label.setBounds (0, 0, 50, 20);
    EXPECT_EQ (label.getText(), "");
    label.mouseDown (event (label, { 5, 5 }, { 5, 5 }, 2));
    ASSERT_NE (label.getEditor(), nullptr);
    label.getEditor()->setText ("3", false);
    label.finishEditing (true);
    EXPECT_EQ (label.getEditor(), nullptr);
}

TEST (FillContainer, EveryChildCoversTheContainer)
{
    FillContainer container;
    juce::Component main, other;
    container.mainChild = &main;
    container.children.add (&other);
    // The children are registered before the bounds are set, so this one call lays both out. Their
    // position is relative to the container, hence (0, 0) and not (5, 5).
    container.setBounds (5, 5, 70, 30);
    EXPECT_EQ (main.getBounds(), juce::Rectangle<int> (0, 0, 70, 30));
    EXPECT_EQ (other.getBounds(), juce::Rectangle<int> (0, 0, 70, 30));
}
