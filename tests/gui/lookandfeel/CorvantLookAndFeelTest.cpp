#include "gui/lookandfeel/CorvantLookAndFeel.h"

#include <gtest/gtest.h>

using namespace corvant;

// The colour table, with the entries derived from others as the framework computes them.
TEST (CorvantLookAndFeel, ColourTable)
{
    CorvantLookAndFeel lf;

    struct Case { int id; juce::uint32 argb; };
    const Case cases[] = {
        { paletteBackgroundColourId, 0xff020202 },
        { paletteSecondaryTextColourId, 0xffa9a9ab },
        { paletteFrameColourId, 0x80ffffff },
        { paletteArrowColourId, 0xbfffffff },
        { juce::TextButton::buttonColourId, 0xef303030 },
        { juce::TextButton::buttonOnColourId, 0xfff39c12 },
        { juce::TextButton::textColourOnId, 0xff000000 },
        { juce::Label::outlineWhenEditingColourId, 0x00000000 },
        { juce::PopupMenu::backgroundColourId, 0xef303030 },
        { juce::PopupMenu::highlightedTextColourId, 0xff000000 },
        { juce::Slider::textBoxOutlineColourId, 0x4cffffff },
        { neutralThumbColourId, 0xff000000 },
        { ledLineColourId, 0xffbfbfbf },
        { juce::BubbleComponent::backgroundColourId, 0xff010101 },
        { juce::BubbleComponent::outlineColourId, 0x33ffffff },
        { juce::TooltipWindow::textColourId, 0xbfffffff },
        { juce::TreeView::selectedItemBackgroundColourId, 0xfff39c12 },
        { meterMidColourId, 0xffffff00 },
        { juce::ComboBox::outlineColourId, 0x4cffffff },
        { juce::ComboBox::arrowColourId, 0xbfffffff },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // Colours the table leaves alone keep the framework's.
    juce::LookAndFeel_V3 framework;
    EXPECT_EQ (lf.findColour (juce::Slider::textBoxTextColourId), framework.findColour (juce::Slider::textBoxTextColourId));
}

// Only a pill-shaped thumb, half as thick as the bar, brighter under the mouse; no track.
TEST (CorvantLookAndFeel, ScrollBarsDrawOnlyTheirThumb)
{
    CorvantLookAndFeel lf;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lf);

    const auto draw = [&] (bool over)
    {
        juce::Image image (juce::Image::ARGB, 20, 100, true);
        juce::Graphics g (image);
        lf.drawScrollbar (g, bar, 0, 0, 20, 100, true, 20, 40, over, false);
        return image;
    };

    const auto idle = draw (false);
    EXPECT_EQ (idle.getPixelAt (10, 40).getARGB(), 0xff414042u);
    EXPECT_EQ (idle.getPixelAt (2, 40).getAlpha(), 0) << "inset by a quarter of the width";
    EXPECT_EQ (idle.getPixelAt (10, 10).getAlpha(), 0) << "no track";
    EXPECT_EQ (idle.getPixelAt (10, 90).getAlpha(), 0);

    const auto hovered = draw (true);
    EXPECT_GT (hovered.getPixelAt (10, 40).getBrightness(), idle.getPixelAt (10, 40).getBrightness());
    bar.setLookAndFeel (nullptr);
}

TEST (CorvantLookAndFeel, DisabledComponentsFindTheirColoursAtHalfAlpha)
{
    CorvantLookAndFeel lf;
    juce::Component parent, child;
    parent.addChildComponent (child);
    parent.setLookAndFeel (&lf);

    EXPECT_EQ (lf.findComponentColour (child, juce::TextButton::buttonOnColourId).getARGB(), 0xfff39c12u);
    child.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff112233));
    EXPECT_EQ (lf.findComponentColour (child, juce::TextButton::buttonOnColourId).getARGB(), 0xff112233u);

    parent.setEnabled (false);
    EXPECT_EQ (lf.findComponentColour (child, juce::TextButton::buttonOnColourId).getAlpha(), 128);
    EXPECT_EQ (lf.applyDisabledAlpha (child, juce::Colour (0x80000000)).getAlpha(), 64);
    parent.setLookAndFeel (nullptr);
}
