/*
 * Calls the look's own methods and compares the colours, rectangles and painted pixels they give
 * with fixed or framework values. Each test builds a fresh look before its components, so the look
 * outlives them. Tests that attach it to a component detach it again at the end. In the painting
 * tests alpha 0 marks a pixel that nothing touched, so they can check where the look must not
 * draw.
 */
#include "ProductLookAndFeelTestKit.h"

#include <gtest/gtest.h>

using namespace corvant;

// The colour table, with the entries derived from others as the framework computes them.
TEST (CorvantLookAndFeel, ColourTable)
{
    CorvantLookAndFeel lf;

    // argb has alpha in its top byte: 0x80ffffff is white at 128 of 255, about half. Comparing
    // getARGB makes a wrong alpha fail too.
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

    // EXPECT lets the loop go on after a wrong entry; the id names the row, since several rows
    // share a colour.
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // Colours the table leaves alone keep the framework's.
    juce::LookAndFeel_V3 framework;
    // The expected value is read from a plain framework look, so it follows the JUCE version in
    // the build.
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
        // The thumb starts at 20 and is 40 long, so it covers rows 20 to 59. A quarter of 20 is 5,
        // which leaves columns 5 to 14. The samples at column 2 and rows 10 and 90 therefore lie
        // outside it.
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

// The look and the disabled state are both set on the parent only, while the colours are looked up
// for the child. A colour set on the child itself wins over the look's table.
TEST (CorvantLookAndFeel, DisabledComponentsFindTheirColoursAtHalfAlpha)
{
    CorvantLookAndFeel lf;
    juce::Component parent, child;
    parent.addChildComponent (child);
    parent.setLookAndFeel (&lf);

    EXPECT_EQ (lf.findComponentColour (child, juce::TextButton::buttonOnColourId).getARGB(), 0xfff39c12u);
    child.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff112233));
    EXPECT_EQ (lf.findComponentColour (child, juce::TextButton::buttonOnColourId).getARGB(), 0xff112233u);

    // A JUCE component counts as disabled when its parent is. Half of 255 is 127.5, which comes
    // out as 128; 0x80 is 128 and becomes 64.
    parent.setEnabled (false);
    EXPECT_EQ (lf.findComponentColour (child, juce::TextButton::buttonOnColourId).getAlpha(), 128);
    EXPECT_EQ (lf.applyDisabledAlpha (child, juce::Colour (0x80000000)).getAlpha(), 64);
    parent.setLookAndFeel (nullptr);
}

// Linear sliders keep room for the thumb at both ends and never get a text box; a label child
// shortens a horizontal one. Other styles keep the framework's layout.
TEST (CorvantLookAndFeel, LinearSliderLayoutLeavesNoTextBox)
{
    CorvantLookAndFeel lf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (100, 40);
    // 100 less 8 at each end leaves 84. The vertical case below takes the same 8 from top and
    // bottom: 40 - 16 = 24.
    EXPECT_EQ (lf.getSliderLayout (slider).sliderBounds, juce::Rectangle<int> (8, 0, 84, 40));

    juce::Label label;
    label.setSize (100, 10);
    // Index 0 makes the label the first child. Its height of 10 comes off the slider's 40.
    slider.addChildComponent (label, 0);
    EXPECT_EQ (lf.getSliderLayout (slider).sliderBounds, juce::Rectangle<int> (8, 0, 84, 30));
    slider.removeChildComponent (&label);

    slider.setSliderStyle (juce::Slider::LinearVertical);
    EXPECT_EQ (lf.getSliderLayout (slider).sliderBounds, juce::Rectangle<int> (0, 8, 100, 24));

    juce::Slider withBox (juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow);
    withBox.setSize (100, 40);
    EXPECT_TRUE (lf.getSliderLayout (withBox).textBoxBounds.isEmpty());

    // Only the style changes here, so the returning box shows that the linear layout had dropped
    // it despite TextBoxBelow.
    withBox.setSliderStyle (juce::Slider::Rotary);
    EXPECT_FALSE (lf.getSliderLayout (withBox).textBoxBounds.isEmpty());
}

// The value box edits on double-click only; the arrow buttons point up and down.
TEST (CorvantLookAndFeel, SliderValueBoxAndArrowButtons)
{
    CorvantLookAndFeel lf;
    juce::Slider slider;
    slider.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    // The caller owns what the create methods return, hence the unique_ptr here and for the
    // buttons.
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (slider));
    EXPECT_TRUE (box->isEditableOnDoubleClick());
    EXPECT_FALSE (box->isEditableOnSingleClick());
    EXPECT_FALSE (box->doesLossOfFocusDiscardChanges());
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);

    // Gives the highest alpha in two 4 by 4 patches at the left edge, one near the top and one
    // near the bottom. A triangle reaches the left edge only near its base, so the patch with
    // paint in it tells which way the arrow points.
    const auto arrowRows = [&] (bool increment)
    {
        std::unique_ptr<juce::Button> button (lf.createSliderButton (slider, increment));
        auto* drawable = dynamic_cast<juce::DrawableButton*> (button.get());
        EXPECT_NE (drawable, nullptr);
        // Stretching to the full 20 by 20 puts the arrow's corners at known places, whatever size
        // the drawable has.
        const auto image = corvant::testing::paintImage (20, 20, [&] (juce::Graphics& g)
                                                          { drawable->getNormalImage()->drawWithin (g, { 0, 0, 20, 20 },
                                                                                                     juce::RectanglePlacement::stretchToFit, 1.0f); });
        return std::make_pair (corvant::testing::maxAlpha (image, { 2, 2, 4, 4 }), corvant::testing::maxAlpha (image, { 2, 14, 4, 4 }));
    };

    const auto [upTop, upBottom] = arrowRows (true);
    EXPECT_EQ (upTop, 0);
    EXPECT_GT (upBottom, 0) << "the increment arrow's base is at the bottom";

    const auto [downTop, downBottom] = arrowRows (false);
    EXPECT_GT (downTop, 0);
    EXPECT_EQ (downBottom, 0);
}

TEST (CorvantLookAndFeel, ScrollBarWithoutThumbDrawsNothing)
{
    CorvantLookAndFeel lf;
    juce::ScrollBar bar (false);

    // Covers an empty and a negative thumb on a horizontal bar, with the mouse over it so that the
    // hover state is included.
    for (int thumbSize : { 0, -5 })
    {
        const auto image = corvant::testing::paintImage (100, 20, [&] (juce::Graphics& g)
                                                          { lf.drawScrollbar (g, bar, 0, 0, 100, 20, false, 10, thumbSize, true, false); });
        EXPECT_EQ (corvant::testing::maxAlpha (image), 0);
    }
}
