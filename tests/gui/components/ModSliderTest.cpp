/*
 * Tests the modulation slider's default drawing, hit areas, layout and drop handling without a
 * window or a controller. Drawing and hit tests are called directly on a DefaultMethods object,
 * layout is read back from the child components after setBounds(), and drops are simulated by
 * calling the drag target methods in the order a real drag would.
 */
#include "gui/components/ModSlider.h"

#include <gtest/gtest.h>

using corvant::ModSlider;

namespace
{
struct DropListener : ModSlider::Listener
{
    void modSliderSourceDropped (ModSlider*, int parameterIndex, int sourceIndex) override { drops.push_back ({ parameterIndex, sourceIndex }); }
    void modSliderNotified (ModSlider*, int value) override { notes.push_back (value); }
    std::vector<std::pair<int, int>> drops;
    std::vector<int> notes;
};

/** The most opaque pixel of a row between two x positions. */
juce::Colour strongest (const juce::Image& image, int y, int x0, int x1)
{
    // Starts fully transparent, so an empty stretch returns alpha 0. On a tie the leftmost pixel
    // wins.
    juce::Colour best;
    for (int x = x0; x <= x1; ++x)
        if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
            best = image.getPixelAt (x, y);
    return best;
}
} // namespace

TEST (ModSlider, TheDefaultRotaryBandGrowsFromTheMiddleAngle)
{
    // The angles run clockwise from the top, from 1.25 pi to 2.75 pi, with the middle at 2 pi.
    // Proportion 1 fills from there through 2.5 pi, the right side, and 0 fills back through 1.5
    // pi, the left side. At 0.5 the band has no length.
    struct Case { float proportion; bool rightIsBand, leftIsBand; };

    for (auto c : { Case { 0.5f, false, false }, Case { 1.0f, true, false }, Case { 0.0f, false, true } })
    {
        juce::Slider slider;
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff0000ff));
        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffff0000));
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        ModSlider::DefaultMethods().drawModSliderRotary (g, 0, 0, 100, 100, c.proportion, 1.25f * juce::MathConstants<float>::pi,
                                                         2.75f * juce::MathConstants<float>::pi, slider);

        // The arc runs on radius 47 around (50, 50): the right side at x = 97, the left at x = 3.
        const auto right = strongest (image, 50, 94, 99), left = strongest (image, 50, 0, 5);
        // The outline is blue and the band red, so the stronger channel tells which of them was
        // drawn there.
        EXPECT_EQ (right.getRed() > right.getBlue(), c.rightIsBand) << c.proportion;
        EXPECT_EQ (left.getRed() > left.getBlue(), c.leftIsBand) << c.proportion;
        EXPECT_GT (right.getAlpha(), 0);
    }
}

TEST (ModSlider, DefaultHitTestsFollowTheKnobCircle)
{
    ModSlider control (nullptr, INT_MAX);
    control.setSize (60, 80);
    control.getSlider().setSliderStyle (juce::Slider::RotaryVerticalDrag);
    ModSlider::DefaultMethods methods;

    // The distance from the centre decides: (30, 15) is 25 away and lies in both areas, (30, 5) is
    // 35 away and lies in neither, and the centre itself belongs to the disc alone.
    struct Case { int x, y; bool disc, ring; };
    // Without "inset": centre (30, 40), disc to 30, ring from 20.
    for (auto c : { Case { 30, 40, true, false }, Case { 30, 15, true, true }, Case { 30, 5, false, false }, Case { 58, 40, true, true } })
    {
        EXPECT_EQ (methods.hitTestModSliderDisc (control, c.x, c.y), c.disc) << c.x << ", " << c.y;
        EXPECT_EQ (methods.hitTestModSliderRing (control, c.x, c.y), c.ring) << c.x << ", " << c.y;
    }

    // With "inset" 10: d = 40, centre (30, 20).
    control.getProperties().set ("inset", 10);
    // The radius is now 20, so (30, 45), 25 from the centre, is outside although that distance was
    // inside before. (30, 2) is 18 away and still on the ring.
    for (auto c : { Case { 30, 20, true, false }, Case { 30, 2, true, true }, Case { 30, 45, false, false } })
    {
        EXPECT_EQ (methods.hitTestModSliderDisc (control, c.x, c.y), c.disc) << c.x << ", " << c.y;
        EXPECT_EQ (methods.hitTestModSliderRing (control, c.x, c.y), c.ring) << c.x << ", " << c.y;
    }

    control.getSlider().setSliderStyle (juce::Slider::LinearHorizontal);
    EXPECT_TRUE (methods.hitTestModSliderDisc (control, 0, 79)) << "linear styles take every point";
}

TEST (ModSlider, TheRotaryLayoutPutsTheKnobOnTopAndTheLabelBelow)
{
    ModSlider control (nullptr, INT_MAX);
    control.getSlider().setSliderStyle (juce::Slider::RotaryVerticalDrag);
    control.setFont (juce::Font (14.0f));
    control.setNameText ("Amount");
    control.setBounds (0, 0, 60, 80);

    // k = min (60, 80 - 7) = 60; the slider is the 42-pixel square in its middle.
    EXPECT_EQ (control.getSlider().getBounds(), juce::Rectangle<int> (9, 9, 42, 42));
    // The label takes the font's height of 14 and ends at the bottom: 80 - 14 = 66. Half that
    // height is the 7 taken off for the knob.
    EXPECT_EQ (control.getNameLabel().getBounds(), juce::Rectangle<int> (0, 66, 60, 14));
    EXPECT_EQ (control.getPlayButton().getBounds(), juce::Rectangle<int> (0, 0, 12, 12));

    control.setBounds (0, 0, 100, 80);
    // The knob now measures min (100, 80 - 7) = 73, and the button moves to 13 - 2 = 11. In the
    // narrower layout above the knob began at x = 0, so the button stayed at the left edge.
    EXPECT_EQ (control.getPlayButton().getBounds(), juce::Rectangle<int> (11, 0, 12, 12)) << "2 pixels left of a knob (73 wide at x = 13) right of x = 1";
}

TEST (ModSlider, DropsOfItsSourcesReachTheListenersWithTheSourcesIndex)
{
    ModSlider control (nullptr, 77);
    DropListener listener;
    control.addListener (&listener);
    control.setDragDescription ("modsource");

    juce::Component source, other;
    source.getProperties().set ("index", 42);
    const juce::DragAndDropTarget::SourceDetails wanted ("modsource", &source, {}), unknown ("other", &other, {});

    EXPECT_TRUE (control.isInterestedInDragSource (wanted));
    EXPECT_FALSE (control.isInterestedInDragSource (unknown));

    control.itemDragEnter (wanted);
    EXPECT_TRUE (control.isHighlighted());
    // JUCE sends no itemDragExit() after a drop, so itemDropped() has to clear the highlight
    // itself.
    control.itemDropped (wanted);
    EXPECT_FALSE (control.isHighlighted());
    // The description matches but this component has no "index" property, so the listener must not
    // be called.
    control.itemDropped (juce::DragAndDropTarget::SourceDetails ("modsource", &other, {}));

    ASSERT_EQ (listener.drops.size(), 1u) << "a source without an index sends nothing";
    // 77 is the index given to the constructor, 42 the source's property.
    EXPECT_EQ (listener.drops[0], std::make_pair (77, 42));

    control.notify (5);
    EXPECT_EQ (listener.notes, std::vector<int> { 5 });
    // The listener is destroyed before the control, so it has to be removed while it still exists.
    control.removeListener (&listener);
}
