/*
 * Checks the title bar's layout at normal and very small widths, how its parts react to a change
 * of look, and how logo badges share their drawing. The look is set on the bar and read back from
 * its meters, label and badge. The badge is painted before its hit area is read, and its mouse
 * handlers are then called directly with events made by hand, so no real pointer is involved.
 */
#include "frame/editor/PluginEditorTitlebar.h"
#include "frame/lookandfeel/PluginLookAndFeelInstances.h"
#include "frame/lookandfeel/RingKnobLookAndFeel.h"
#include "tests/frame/processor/TestFrameProcessor.h"

#include <gtest/gtest.h>

using namespace brackvane::plugins;

namespace
{

// Press and release carry the same time and a click count of 1, so the dragged flag, not the
// distance between the two points, is what marks a drag.
juce::MouseEvent event (juce::Component& c, juce::Point<float> at, juce::Point<float> down, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, dragged);
}

// The picture is thrown away; callers paint for the state it leaves behind, such as the badge's
// hit area. The size is at least 1 by 1 because an image cannot be empty.
void paint (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paint (g);
}

} // namespace

TEST (PluginEditorTitlebar, LayoutFromBothEnds)
{
    frame_test::TestFrameProcessor processor;
    PluginEditorTitlebar bar (processor);
    bar.setBounds (0, 0, 600, 40);

    EXPECT_EQ (bar.getNameLabel().getX(), 0);   // no menu button: the label starts at the left
    EXPECT_EQ (bar.getProgramSelector().getBounds(), juce::Rectangle<int> (200, 0, 199, 40));
    // The badge ends 8 pixels before the right edge (500 + 92 = 592), and the meters end 16 before
    // the badge (389 + 95 = 484).
    EXPECT_EQ (bar.getBadge().getBounds(), juce::Rectangle<int> (500, 0, 92, 40));
    EXPECT_EQ (bar.getMeter (0).getBounds(), juce::Rectangle<int> (389, 16, 95, 3));
    EXPECT_EQ (bar.getMeter (1).getBounds(), juce::Rectangle<int> (389, 20, 95, 3));

    bar.setBounds (0, 0, 6, 40);
    EXPECT_EQ (bar.getBadge().getBounds(), juce::Rectangle<int> (0, 0, 0, 40));
    // -47 is what centring 95 pixels on x 0 gives in whole numbers.
    EXPECT_EQ (bar.getMeter (0).getX(), -47);   // the meters keep their width and stick out

    PluginEditorTitlebar withMenu (processor, true);
    withMenu.setBounds (0, 0, 600, 40);
    EXPECT_EQ (withMenu.getMenuButton().getBounds(), juce::Rectangle<int> (7, 10, 19, 19));
    // The menu button ends at 7 + 19 = 26, and the label follows after another 7.
    EXPECT_EQ (withMenu.getNameLabel().getX(), 33);
}

TEST (PluginEditorTitlebar, ProductKnobLookColoursTheMetersAndShowsTheBadge)
{
    frame_test::TestFrameProcessor processor;
    // Declared before the bar so that it outlives it: a component does not own its look.
    RingKnobLookAndFeel ring;
    PluginEditorTitlebar bar (processor);
    bar.setBounds (0, 0, 600, 40);

    // Under the frame's own look: meters keep their colours, the badge is passive.
    bar.setLookAndFeel (&getPluginLookAndFeel (true));
    EXPECT_FALSE (bar.getMeter (0).isColourSpecified (GainMeter::lowColourId));
    int clicks = 0;
    bar.getBadge().onClick = [&] { ++clicks; };
    paint (bar.getBadge());
    // An empty hit area makes the badge passive: the press and release in its middle below count
    // no click.
    EXPECT_TRUE (bar.getBadge().getHitArea().isEmpty());
    bar.getBadge().mouseDown (event (bar.getBadge(), { 46.0f, 20.0f }, { 46.0f, 20.0f }, false));
    bar.getBadge().mouseUp (event (bar.getBadge(), { 46.0f, 20.0f }, { 46.0f, 20.0f }, false));
    EXPECT_EQ (clicks, 0);

    bar.setLookAndFeel (&ring);
    EXPECT_EQ (bar.getMeter (0).findColour (GainMeter::lowColourId), ring.findColour (PluginLookAndFeel::meterLowColourId));
    EXPECT_EQ (bar.getMeter (1).findColour (GainMeter::middleColourId), ring.findColour (0x2900106));
    EXPECT_EQ (bar.getMeter (1).findColour (GainMeter::highColourId), ring.findColour (PluginLookAndFeel::meterHighColourId));
    EXPECT_EQ (bar.getNameLabel().getFont().getHeight(), 21.0f);

    auto& badge = bar.getBadge();
    paint (badge);
    // The area is 24 high, centred in 40, and its right edge at 91 is exclusive, which is why a
    // press at 91.5 misses.
    EXPECT_EQ (badge.getHitArea(), juce::Rectangle<int> (0, 8, 91, 24));

    badge.mouseDown (event (badge, { 91.5f, 20.0f }, { 91.5f, 20.0f }, false));   // right edge: outside
    badge.mouseUp (event (badge, { 91.5f, 20.0f }, { 91.5f, 20.0f }, false));
    badge.mouseDown (event (badge, { 40.0f, 20.0f }, { 40.0f, 20.0f }, false));
    EXPECT_TRUE (badge.isPressed());
    // Both points lie inside the hit area, so only the drag keeps this from being a click.
    badge.mouseUp (event (badge, { 60.0f, 20.0f }, { 40.0f, 20.0f }, true));     // dragged
    EXPECT_EQ (clicks, 0);
    badge.mouseDown (event (badge, { 0.0f, 8.0f }, { 0.0f, 8.0f }, false));       // top-left: inside
    badge.mouseUp (event (badge, { 0.0f, 8.0f }, { 0.0f, 8.0f }, false));
    EXPECT_EQ (clicks, 1);

    bar.setLookAndFeel (nullptr);
}

TEST (LogoBadge, BadgesShareOneDrawingWhileAnyHoldsIt)
{
    std::weak_ptr<BadgeDrawing> seen;
    {
        LogoBadge a, b;
        const auto shared = LogoBadge::getSharedDrawing();
        seen = shared;
        EXPECT_EQ (shared, LogoBadge::getSharedDrawing());
        // The temporaries from the comparison above are gone and a weak pointer does not count. A
        // badge left alive by another test would raise the number.
        EXPECT_EQ (shared.use_count(), 3);   // a, b and this one
    }
    // Whatever getSharedDrawing keeps between calls must not own the drawing, or it would survive
    // the last badge.
    EXPECT_TRUE (seen.expired());
}
