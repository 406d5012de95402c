/*
 * Checks a component that has the look-and-feel draw a wait animation and that repaints itself
 * from a timer. Snapshots make it paint without a window, and a recording look-and-feel keeps the
 * colour and area it was handed. Repaint requests are counted by an object put in the place of the
 * component's cached image.
 */
#include "utilities/SpinningWaitComponent.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

namespace
{
struct RecordingLookAndFeel : juce::LookAndFeel_V4
{
    void drawSpinningWaitAnimation (juce::Graphics&, const juce::Colour& c, int x, int y, int w, int h) override
    {
        ++calls;
        colour = c;
        area = { x, y, w, h };
    }

    int calls = 0;
    juce::Colour colour;
    juce::Rectangle<int> area;
};

/** Counts the repaint requests that reach a component. */
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // Returning false ends the request here, so it is not passed on towards a parent or window.
    bool invalidateAll() override { ++requests; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++requests; return false; }
    void releaseResources() override {}

    int requests = 0;
};
} // namespace

TEST (SpinningWaitComponent, DrawsTheLookAndFeelAnimationOverItsWholeArea)
{
    RecordingLookAndFeel lookAndFeel;
    juce::Component parent;
    // The spinner has no look-and-feel of its own and finds this one through its parent.
    parent.setLookAndFeel (&lookAndFeel);

    SpinningWaitComponent spinner;
    parent.addAndMakeVisible (spinner);
    spinner.setBounds (5, 5, 40, 30);
    EXPECT_EQ (spinner.getSpinnerColour(), juce::Colour (0xff808080));

    spinner.createComponentSnapshot (spinner.getLocalBounds());
    EXPECT_EQ (lookAndFeel.calls, 1);
    EXPECT_EQ (lookAndFeel.colour, juce::Colour (0xff808080));
    // The area is in the spinner's own coordinates, so it starts at 0, 0 although the bounds start
    // at 5, 5.
    EXPECT_EQ (lookAndFeel.area, juce::Rectangle<int> (0, 0, 40, 30));

    spinner.setSpinnerColour (juce::Colours::red);
    spinner.createComponentSnapshot (spinner.getLocalBounds());
    EXPECT_EQ (lookAndFeel.colour, juce::Colours::red);

    parent.removeChildComponent (&spinner);
    parent.setLookAndFeel (nullptr);
}

TEST (SpinningWaitComponent, DefaultLookAndFeelPaintsInTheSpinnerColour)
{
    SpinningWaitComponent spinner (juce::Colours::red);
    spinner.setBounds (0, 0, 40, 40);
    const auto image = spinner.createComponentSnapshot (spinner.getLocalBounds());

    // Counts pixels with some red and no green at whatever opacity, so the soft edges of the
    // drawing count too.
    int reddish = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 0 && p.getRed() > 0 && p.getGreen() == 0)
                ++reddish;

    EXPECT_GT (reddish, 10);
}

TEST (SpinningWaitComponent, RepaintsOnlyWhileShowingButKeepsItsTimer)
{
    SpinningWaitComponent spinner;
    spinner.setBounds (0, 0, 20, 20);
    spinner.setVisible (true);
    auto* counter = new RepaintCounter();
    spinner.setCachedComponentImage (counter); // owned by the component

    EXPECT_TRUE (spinner.isTimerRunning());
    EXPECT_EQ (spinner.getTimerInterval(), 40);

    spinner.repaint();
    // The baseline for the checks below. Without a count above 0 here, an unchanged count later
    // would prove nothing.
    const auto afterDirectRepaint = counter->requests;
    EXPECT_GT (afterDirectRepaint, 0); // the counter sees repaints

    // The component is set visible but has no parent or window, so it is not showing.
    spinner.timerCallback(); // not on screen: no repaint
    EXPECT_EQ (counter->requests, afterDirectRepaint);

    spinner.setVisible (false);
    spinner.timerCallback();
    EXPECT_EQ (counter->requests, afterDirectRepaint);
    EXPECT_TRUE (spinner.isTimerRunning());
}
