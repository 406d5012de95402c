/*
 * Tests three panels that turn mouse and slider input into text or parameter values: an inline
 * text label, a two-ended range slider and a tempo-synced time panel. Input goes in as hand-made
 * mouse events, synchronous slider notifications or button clicks, and results are read from the
 * processor. Changes made on the parameter side reach a panel through updateFromParameters(),
 * which the tests call themselves. The time panel also asks a callback for the host position, so
 * swapping the captured host changes the tempo under an existing panel.
 */
#include "frame/editor/EditableValueLabel.h"
#include "frame/editor/RangeSliderPanel.h"
#include "frame/editor/SyncedTimePanel.h"
#include "tests/frame/processor/GestureCounter.h"
#include "tests/frame/processor/TestFrameProcessor.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace brackvane::plugins;

namespace
{

// Press and current position are the same here; what the label tests vary is the position and the
// click count.
juce::MouseEvent event (juce::Component& c, juce::Point<float> at, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, clicks, false);
}

// In 4/4 a whole note lasts 4 * 60 / bpm seconds: 2 seconds at 120 bpm and 20 seconds at 12 bpm.
juce::Optional<juce::AudioPlayHead::PositionInfo> at (double bpm)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    return info;
}

} // namespace

TEST (EditableValueLabel, SingleClickEditsAndAClickOutsideCommits)
{
    EditableValueLabel label;
    label.setBounds (0, 0, 60, 20);
    label.setText ("12.0");

    struct Events : EditableValueLabel::Listener
    {
        juce::StringArray log;
        void editorShown (EditableValueLabel&) override { log.add ("shown"); }
        void editorHidden (EditableValueLabel&, bool committed) override { log.add (committed ? "committed" : "cancelled"); }
    } events;
    label.addListener (&events);

    // Two things refuse to open the editor, a click count of 2 and the read-only flag. Neither may
    // appear in the event log checked at the end.
    label.mouseUp (event (label, { 5, 5 }, 2));
    EXPECT_EQ (label.getEditor(), nullptr);   // a double click does not edit

    label.setReadOnly (true);
    label.mouseUp (event (label, { 5, 5 }, 1));
    EXPECT_EQ (label.getEditor(), nullptr);

    label.setReadOnly (false);
    label.mouseUp (event (label, { 5, 5 }, 1));
    ASSERT_NE (label.getEditor(), nullptr);
    EXPECT_EQ (label.getEditor()->getBounds(), label.getLocalBounds());
    label.getEditor()->setText ("7.5", false);
    // The typed text is already returned while the editor is still open, before anything has been
    // committed.
    EXPECT_EQ (label.getText(), "7.5");

    // x = 200 lies outside the 60 pixel wide label, so this release ends the edit and keeps the
    // text.
    label.mouseUp (event (label, { 200, 5 }, 1));   // elsewhere, heard as a global listener
    EXPECT_EQ (label.getEditor(), nullptr);
    EXPECT_EQ (label.getText(), "7.5");

    label.showEditor();
    label.getEditor()->setText ("99", false);
    // Passing false discards the typed "99" and brings back the last committed text.
    label.hideEditor (false);
    EXPECT_EQ (label.getText(), "7.5");
    EXPECT_EQ (events.log.joinIntoString (" "), "shown committed shown cancelled");
    // The listener was declared after the label and is destroyed before it, so it is taken off
    // first.
    label.removeListener (&events);
}

TEST (RangeSliderPanel, SliderAndParametersFollowEachOther)
{
    frame_test::TestFrameProcessor processor;
    RangeSliderPanel panel (processor.getParameterState(), "dry", "wet", "Range");
    panel.setBounds (0, 0, 200, 60);
    // A margin of 3 surrounds the slider: 3 + 194 + 3 = 200 across and 33 + 24 + 3 = 60 down. The
    // second half starts at the middle, x = 100.
    EXPECT_EQ (panel.getSlider().getBounds(), juce::Rectangle<int> (3, 33, 194, 24));
    EXPECT_EQ (panel.getCaption().getBounds(), juce::Rectangle<int> (8, 8, 189, 20));
    EXPECT_EQ (panel.getHalf (1).getBounds(), juce::Rectangle<int> (100, 8, 92, 20));

    // The lower thumb stands for the first parameter id, "dry", and the upper one for "wet"; both
    // start from the parameters' current values.
    EXPECT_NEAR (panel.getSlider().getMinValue(), 0.5, 1.0e-6);
    EXPECT_NEAR (panel.getSlider().getMaxValue(), 1.0, 1.0e-6);

    // Created after the panel, so gestures are counted from this point on.
    frame_test::GestureCounter gestures (processor);

    auto& slider = panel.getSlider();
    slider.mouseDown (event (slider, { 2.0f, 12.0f }, 1));   // a drag: a gesture on both parameters
    slider.mouseUp (event (slider, { 2.0f, 12.0f }, 1));
    // The synchronous notification makes the parameters readable on the next line. It comes after
    // the mouse release and adds no gesture: the counts stay at two, one for each parameter.
    slider.setMinAndMaxValues (0.2, 0.9, juce::sendNotificationSync);

    EXPECT_NEAR (processor.value ("dry"), 0.2f, 1.0e-6f);
    EXPECT_NEAR (processor.value ("wet"), 0.9f, 1.0e-6f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_EQ (gestures.ends, 2);

    ParameterRef (processor.getParameterState(), "dry").setValue (0.75f);
    panel.updateFromParameters();
    EXPECT_NEAR (slider.getMinValue(), 0.75, 1.0e-6);
}

TEST (SyncedTimePanel, SyncedRangeAndTimeText)
{
    frame_test::TestFrameProcessor processor;
    juce::Optional<juce::AudioPlayHead::PositionInfo> host;
    // The host is captured by reference, so assigning to it later changes what the panel sees.
    SyncedTimePanel panel (processor.getParameterState(), { "sync", "noteValue", "multiplier", "freeTime", "feel" }, [&] { return host; });
    panel.setBounds (0, 0, 120, 140);

    // The low end is 1/32 of a whole note: 2 / 32 = 0.0625 here and 20 / 32 = 0.625 at 12 bpm. The
    // top does not follow the same fraction, being a whole note here and 5 seconds, a quarter of
    // one, at the slow tempo.
    EXPECT_EQ (panel.getSyncedRange(), juce::Range<float> (0.0625f, 2.0f));   // no host: a 2-second whole note

    host = at (12.0);   // a 20-second whole note
    EXPECT_EQ (panel.getSyncedRange(), juce::Range<float> (0.625f, 5.0f));
    // A half note lasts 10 seconds at 12 bpm, beyond the range, so the label shows the 5 second
    // top and the knob stands at its end.
    ParameterRef (processor.getParameterState(), "noteValue").setValue (0.0f);
    panel.updateFromParameters();
    EXPECT_EQ (panel.getTimeLabel().getText(), "5000.0 ms");
    EXPECT_EQ (panel.getKnob().getValue(), 1.0);

    // Seven components show in sync mode, one in free mode.
    auto visible = [&] {
        int count = 0;
        for (auto* c : panel.getChildren())
            count += (c != &panel.getKnob() && c != &panel.getTimeLabel() && c->isVisible()) ? 1 : 0;
        return count;
    };
    EXPECT_EQ (visible(), 7);
    EXPECT_TRUE (panel.getNoteBox().isVisible());
    ParameterRef (processor.getParameterState(), "sync").setValue (0.0f);
    panel.updateFromParameters();
    EXPECT_EQ (visible(), 1);
    EXPECT_TRUE (panel.getFreeLabel().isVisible());
    EXPECT_EQ (panel.getTimeLabel().getText(), "250.0 ms");
    // Free mode must leave the knob linear as well.
    EXPECT_DOUBLE_EQ (panel.getKnob().getSkewFactor(), 1.0);
}

TEST (SyncedTimePanel, KnobChoosesTheClosestNoteAndButtonsMarkTheirNotes)
{
    frame_test::TestFrameProcessor processor;
    auto host = at (120.0);
    SyncedTimePanel panel (processor.getParameterState(), { "sync", "noteValue", "multiplier", "freeTime", "feel" }, [&] { return host; });
    panel.setBounds (0, 0, 120, 140);

    // 1 second: the half note (ratio 1) wins; the 1-second candidate ties and does not replace it.
    const auto range = panel.getSyncedRange();
    // The knob runs from 0 to 1 across the synced range, so seconds are converted first: (1 -
    // 0.0625) / 1.9375 is about 0.484.
    panel.getKnob().setValue ((1.0 - range.getStart()) / range.getLength(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.value ("noteValue"), 0.0f);
    EXPECT_NEAR (processor.value ("multiplier"), 1.0f, 1.0e-5f);

    // At 120 bpm a quarter lasts 0.5 seconds and an eighth 0.25, giving ratios of 0.75 and 1.5.
    // The first is 0.25 away from 1, the second 0.5, so the quarter wins.
    panel.getKnob().setValue ((0.375 - range.getStart()) / range.getLength(), juce::sendNotificationSync);   // a dotted eighth: 1.5 eighths
    EXPECT_FLOAT_EQ (processor.value ("noteValue"), 1.0f);                        // 0.75 quarters is closer
    EXPECT_NEAR (processor.value ("multiplier"), 0.75f, 1.0e-4f);

    // A note button sets the note and also puts the multiplier back to 1, from the 0.75 left by
    // the knob.
    panel.getNoteButton (2).triggerClick();
    vantor_test::runMessageLoopFor (20);
    EXPECT_FLOAT_EQ (processor.value ("noteValue"), 2.0f);
    EXPECT_FLOAT_EQ (processor.value ("multiplier"), 1.0f);

    // No host: the half-note button sits at the knob's 1-second point.
    host = {};
    panel.updateFromParameters();
    const auto knob = panel.getKnob().getBounds().toFloat();
    const auto rotary = panel.getKnob().getRotaryParameters();
    // The range is read again, because without a host it comes from the fallback whole note of 2
    // seconds.
    const auto r2 = panel.getSyncedRange();
    const auto p = (float) panel.getKnob().valueToProportionOfLength ((1.0 - r2.getStart()) / r2.getLength());
    // Rotary angles are measured clockwise from twelve o'clock, while cosine and sine start at
    // three o'clock; subtracting a quarter turn converts one to the other.
    const auto a = p * (rotary.endAngleRadians - rotary.startAngleRadians) + rotary.startAngleRadians - juce::MathConstants<float>::halfPi;
    // The button centres lie on a circle 5 pixels outside the knob's edge.
    const auto radius = knob.getWidth() * 0.5f + 5.0f;
    const juce::Point<int> expected ((int) std::floor (knob.getCentreX() + std::cos (a) * radius), (int) std::floor (knob.getCentreY() + std::sin (a) * radius));
    EXPECT_EQ (panel.getNoteButton (0).getBounds().getCentre(), expected);
}
