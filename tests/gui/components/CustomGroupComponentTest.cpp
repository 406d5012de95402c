/*
 * Checks how the group box places and paints its outline, fill and title. The outline is tested as
 * plain geometry first and then through single pixels of a painted image, where flat gradients
 * make each expected colour exact. Edges marked as connected are pushed beyond the component so
 * that neighbouring groups can look joined. The remaining tests cover transparent gradients, the
 * disabled look and the title's inset.
 */
#include "gui/components/CustomGroupComponent.h"

#include <gtest/gtest.h>

using corvant::CustomGroupComponent;

namespace
{
// Both stops have the same colour, so the pixel checks don't depend on how the group stretches the
// gradient over its area.
juce::ColourGradient flat (juce::Colour colour)
{
    juce::ColourGradient gradient;
    gradient.point1 = { 0.0f, 0.0f };
    gradient.point2 = { 0.0f, 1.0f };
    gradient.addColour (0.0, colour);
    gradient.addColour (1.0, colour);
    return gradient;
}

juce::Image paintGroup (CustomGroupComponent& group)
{
    juce::Image image (juce::Image::ARGB, group.getWidth(), group.getHeight(), true);
    juce::Graphics g (image);
    // Calls paint() directly, so the image holds only what the group draws itself, without child
    // components.
    group.paint (g);
    return image;
}
} // namespace

TEST (CustomGroupComponent, ConnectedEdgesPushTheOutlineOutByTheRadius)
{
    // The edges are bit flags that add up: 1 left, 2 right, 4 top, 8 bottom.
    struct Case { int edges; juce::Rectangle<float> outline; };
    // 100 x 60, line width 2 (h = 1), radius 6.
    const Case cases[] { { 0, { 1, 1, 98, 58 } }, { 1, { -5, 1, 104, 58 } }, { 2, { 1, 1, 104, 58 } },
                         { 4, { 1, -5, 98, 64 } }, { 8, { 1, 1, 98, 64 } }, { 15, { -5, -5, 110, 70 } } };

    for (auto c : cases)
    {
        CustomGroupComponent group;
        group.setBounds (0, 0, 100, 60);
        group.setLineWidth (2.0f);
        group.setRoundRadius (6.0f);
        group.setConnectedEdges (c.edges);
        EXPECT_EQ (group.getOutlineArea(), c.outline) << c.edges;
    }
}

TEST (CustomGroupComponent, DrawsFillOutlineAndSquareCornersOnConnectedEdges)
{
    CustomGroupComponent group;
    group.setBounds (0, 0, 100, 60);
    group.setRoundRadius (10.0f);
    group.setLineWidth (2.0f);
    group.setFillGradient (flat (juce::Colours::blue));
    group.setLineGradient (flat (juce::Colours::red));
    // The right side of the outline moves from 99 to 109, beyond the component's width of 100.
    group.setConnectedEdges (CustomGroupComponent::rightEdge);

    const auto image = paintGroup (group);
    EXPECT_EQ (image.getPixelAt (50, 30).getARGB(), 0xff0000ffu) << "the fill";
    EXPECT_EQ (image.getPixelAt (1, 30).getARGB(), 0xffff0000u) << "the left outline";
    // The radius of 10 leaves this pixel outside the top-left arc.
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0) << "rounded top-left corner";
    EXPECT_EQ (image.getPixelAt (97, 30).getARGB(), 0xff0000ffu) << "the right outline is pushed out of sight";
    // The top-right arc starts at 109 - 10 = 99, so at x = 98 the top line is still straight.
    EXPECT_GT (image.getPixelAt (98, 1).getAlpha(), 0) << "the top-right corner stays square";
}

TEST (CustomGroupComponent, TransparentGradientsDrawNothingAndDisablingDimsByHalf)
{
    CustomGroupComponent group;
    group.setBounds (0, 0, 100, 60);
    group.setFillGradient (flat (juce::Colours::white.withAlpha (0.0f)));
    group.setLineGradient (flat (juce::Colours::white.withAlpha (0.0f)));
    group.setText ("");
    auto image = paintGroup (group);

    for (int y = 0; y < 60; y += 7)
        for (int x = 0; x < 100; x += 7)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    group.setFillGradient (flat (juce::Colour (0xff808080)));
    group.setEnabled (false);
    image = paintGroup (group);
    // A brightness of about 0.502 has to come out near 0.251.
    EXPECT_NEAR (image.getPixelAt (50, 30).getBrightness(), juce::Colour (0xff808080).getBrightness() * 0.5f, 0.01f);
}

TEST (CustomGroupComponent, TheTitleSitsAtTheInsetAndANegativeWidthDrawsNone)
{
    CustomGroupComponent group;
    group.setBounds (0, 0, 100, 40);
    group.setText ("TITLE");
    group.setColour (juce::GroupComponent::textColourId, juce::Colours::white);
    // The inset counts from both sides, leaving 100 - 2 * 30 = 40 pixels for the text, which is
    // the width searched below.
    group.setTitleInset ({ 30, 20 });

    // No gradients are set in this test, and it relies on such a group painting nothing but its
    // title: any pixel that isn't fully transparent counts as text.
    const auto hasInk = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return true;
        return false;
    };

    auto image = paintGroup (group);
    EXPECT_TRUE (hasInk (image, { 30, 20, 40, 16 }));
    EXPECT_FALSE (hasInk (image, { 0, 0, 100, 20 }));
    // Stops at 28 instead of 30, which leaves two pixels of slack at the left of the first letter.
    EXPECT_FALSE (hasInk (image, { 0, 0, 28, 40 }));

    // 100 - 2 * 51 = -2, so there is no room left for a title.
    group.setTitleInset ({ 51, 4 });
    image = paintGroup (group);
    EXPECT_FALSE (hasInk (image, group.getLocalBounds()));
}
