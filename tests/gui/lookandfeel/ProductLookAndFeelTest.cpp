/*
 * Checks the colours, fonts and slider drawing of the two product looks, plus the helpers that
 * find embedded faces and split value text. Font tests compare the looks' typeface lists by
 * position, so the order of those lists is part of what is fixed here. Slider tests set a "center"
 * property or other settings, call one drawing method into a transparent image and read pixels at
 * places worked out from the geometry. The slider's value and the position handed to the drawing
 * call are separate inputs, so changing one does not move the other. Looks attached to a slider
 * are released before the test ends.
 */
#include "ProductLookAndFeelTestKit.h"

#include "../FakeController.h"
#include "gui/builder/FontManager.h"
#include "gui/components/LabelSlider.h"
#include "gui/lookandfeel/LookAndFeelDrawing.h"

using namespace corvant;
using namespace corvant::testing;

// The product's table, derived entries as the framework's colour arithmetic gives them.
TEST (Vantor2LookAndFeel, ColourTable)
{
    Vantor2LookAndFeel lf;

    struct Case { int id; juce::uint32 argb; };
    // Values are packed alpha first and compared exactly, since derived entries are cut to whole
    // channels. 0xff40454f is 0xff2d333e brightened by 0.1: red goes to 255 - 210 / 1.1 = 64.09,
    // stored as 64 (0x40). 0xffffdbcc lies four fifths of the way from 0xffff4d00 to white: green
    // is 77 + 0.8 x 178 = 219.4, stored as 219 (0xdb).
    const Case cases[] = {
        { paletteBackgroundColourId, 0xff1a1614 },
        { paletteFrameColourId, 0x7f222222 },
        { paletteControlColourId, 0xff2d333e },
        { juce::TextButton::buttonColourId, 0xff40454f },
        { juce::TextButton::buttonOnColourId, 0xffff4d00 },
        { juce::TextButton::textColourOffId, 0xffafb1b6 },
        { juce::TextButton::textColourOnId, 0xffffdbcc },
        { juce::PopupMenu::textColourId, 0xffafb1b6 },
        { juce::PopupMenu::backgroundColourId, 0xff40454f },
        { juce::PopupMenu::highlightedTextColourId, 0xffffdbcc },
        { juce::Slider::trackColourId, 0x18ffffff },
        { juce::Slider::thumbColourId, 0xffd8d9db },
        { neutralThumbColourId, 0xff0a0b0d },
        { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
        { juce::Slider::textBoxOutlineColourId, 0x38ffffff },
        { juce::Slider::textBoxTextColourId, 0xff000000 },
        { juce::GroupComponent::outlineColourId, 0x7f222222 },
        { juce::BubbleComponent::backgroundColourId, 0xff120f0e },
        { juce::BubbleComponent::outlineColourId, 0x33ffffff },
        { juce::TooltipWindow::textColourId, 0xbfffffff },
        { juce::TreeView::selectedItemBackgroundColourId, 0xffff4d00 },
        { juce::ComboBox::backgroundColourId, 0xff40454f },
        { juce::ComboBox::outlineColourId, 0x4cffffff },
        { ledFillColourId, 0xffbfbfbf },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // No accent and no meter colours: the level meter keeps its own.
    for (int id : { (int) paletteAccentColourId, (int) meterLowColourId, (int) meterMidColourId, (int) meterHighColourId })
        EXPECT_FALSE (lf.isColourSpecified (id)) << std::hex << id;

    EXPECT_EQ (lf.getDefaultScrollbarWidth(), 10);
    EXPECT_EQ (CorvantLookAndFeel().getDefaultScrollbarWidth(), 18);
}

// Faces by family, style and weight; the in-house class knows three more faces by name.
TEST (ProductTypefaces, FontsFindTheEmbeddedFaces)
{
    CorvantLookAndFeel inHouse;
    Vantor2LookAndFeel product;

    const auto& faces = inHouse.getTypefaces();
    ASSERT_EQ (faces.size(), 8) << "every embedded face is created";
    ASSERT_EQ (product.getTypefaces().size(), 4);

    const auto numans = faces[0], knockout = faces[1], regular = faces[2], bold = faces[3], light = faces[4];
    const auto family = regular->getName();
    EXPECT_EQ (bold->getName(), family);
    EXPECT_EQ (light->getName(), family);

    for (juce::LookAndFeel* lf : { (juce::LookAndFeel*) &inHouse, (juce::LookAndFeel*) &product })
    {
        const auto& own = lf == &inHouse ? faces : product.getTypefaces();
        // The product's list lacks the first face of the in-house one, so every shared face sits
        // one place earlier: bold is 3 in-house and 2 in the product's list.
        const int offset = lf == &inHouse ? 1 : 0;

        // These comparisons are by pointer, so the look must hand out the face from its own list,
        // not an equal copy. The light face is asked for by the style it reports itself.
        EXPECT_EQ (lf->getTypefaceForFont (juce::Font (family, light->getStyle(), 14.0f)), own[offset + 3]);
        EXPECT_EQ (lf->getTypefaceForFont (juce::Font (family, "Bold", 14.0f)), own[offset + 2]);
        EXPECT_EQ (lf->getTypefaceForFont (juce::Font (family, "Regular", 14.0f)), own[offset + 1]);
        // A style the family does not have falls back to the family's regular face.
        EXPECT_EQ (lf->getTypefaceForFont (juce::Font (family, "Italic", 14.0f)), own[offset + 1]);
        EXPECT_EQ (lf->getTypefaceForFont (juce::Font (knockout->getName(), "Regular", 30.0f)), own[offset]);

        // The default sans-serif is the Numans face.
        EXPECT_EQ (lf->getTypefaceForFont (juce::Font (14.0f))->getName(), numans->getName());
    }

    // Places 5 to 7 exist only in the in-house list. The font is built from what the face reports,
    // so the lookup must succeed by those very names.
    for (int i : { 5, 6, 7 })
    {
        const juce::Font font (faces[i]->getName(), faces[i]->getStyle(), 14.0f);
        EXPECT_EQ (inHouse.getTypefaceForFont (font), faces[i]);
        EXPECT_NE (product.getTypefaceForFont (font), faces[i]) << "the product's look leaves it to the framework";
    }
}

// The free faces that stand in for the named ones report their own family names.
TEST (ProductTypefaces, SubstitutesKeepTheirOwnFamilyNames)
{
    CorvantLookAndFeel lf;
    juce::StringArray names;

    for (const auto& face : lf.getTypefaces())
        names.add (face->getName());

    // Lato appears three times because its regular, bold and light faces share one family name;
    // the sequence is also the list order that the index-based tests depend on.
    EXPECT_EQ (names.joinIntoString ("|"), "Cantarell|Bebas Neue|Lato|Lato|Lato|League Spartan|Open Sans|Quicksand");
}

// The description names the free faces by their own families, and the builder finds those.
TEST (ProductTypefaces, TheBuilderFindsSubstitutesByFamily)
{
    Vantor2LookAndFeel lf;
    const auto& faces = lf.getTypefaces();

    // Compares name and style, not the pointer, because the builder's lookup need not return the
    // look's own object. A null on either side counts as a mismatch, so a failed lookup fails the
    // test without being dereferenced.
    const auto sameFace = [] (const juce::Typeface::Ptr& a, const juce::Typeface::Ptr& b)
    { return a != nullptr && b != nullptr && a->getName() == b->getName() && a->getStyle() == b->getStyle(); };

    EXPECT_TRUE (sameFace (FontManager::findEmbeddedTypeface ("Bebas Neue", "Regular"), faces[0]));
    EXPECT_TRUE (sameFace (FontManager::findEmbeddedTypeface ("Lato", ""), faces[1]));
    EXPECT_TRUE (sameFace (FontManager::findEmbeddedTypeface ("Lato", "Bold"), faces[2]));
    EXPECT_TRUE (sameFace (FontManager::findEmbeddedTypeface ("Lato", faces[3]->getStyle()), faces[3]));
    // A family without the requested style gives null here, unlike getTypefaceForFont, which
    // answers an unknown style with the regular face.
    EXPECT_EQ (FontManager::findEmbeddedTypeface ("Lato", "Black"), nullptr);
}

//==============================================================================
// The pointer dot takes the neutral colour at the "center" and the thumb colour elsewhere, each
// brightened by the state; under the product's look the knob fits the smaller side.
TEST (Vantor2LookAndFeel, RotaryPointerColourFollowsCentreAndState)
{
    Vantor2LookAndFeel lf;
    juce::Slider slider;
    slider.setLookAndFeel (&lf);
    slider.setRange (0.0, 1.0);
    slider.setSize (100, 100);

    // Straight up at position 0: dot centre (50, 50 - k), k = 0.75 x 0.85 x 0.8 x 50 - 1.
    const auto pointerPixel = [&] (float center, ComponentState state)
    {
        // The slider's value stays at 0, so a "center" of 0 makes the dot neutral and 0.5 does
        // not.
        slider.getProperties().set ("center", center);
        const auto image = paintImage (100, 100, [&] (juce::Graphics& g)
                                       { lf.drawRotarySlider (g, 0, 0, 100, 100, 0.0f, 0.0f, 5.0f, slider, state); });
        // k = 0.51 x 50 - 1 = 24.5 puts the dot's centre at y = 25.5, the middle of pixel row 25.
        return image.getPixelAt (50, 25);
    };

    const juce::Colour thumb (0xffd8d9db), neutral (0xff0a0b0d);

    for (auto state : { ComponentState::normal, ComponentState::hovered, ComponentState::pressed, ComponentState::disabled })
    {
        EXPECT_TRUE (near (pointerPixel (0.0f, state), applyComponentStateBrightness (state, neutral), 2)) << (int) state;
        EXPECT_TRUE (near (pointerPixel (0.5f, state), applyComponentStateBrightness (state, thumb), 2)) << (int) state;
    }

    EXPECT_TRUE (near (pointerPixel (0.001f, ComponentState::normal), neutral, 2)) << "within 0.002 of the centre";

    // A box wider than tall: the rings fit the height (diameter 100 about x = 100).
    const auto wide = paintImage (200, 100, [&] (juce::Graphics& g)
                                  { lf.drawRotarySlider (g, 0, 0, 200, 100, 0.5f, -2.5f, 2.5f, slider, ComponentState::normal); });
    // The ring spans x = 50 to 150, so column 52 lies just inside its left edge. Sized by the
    // width it would start at x = 0 and paint into the area checked next.
    EXPECT_GT (wide.getPixelAt (52, 50).getAlpha(), 0) << "track at the left of the ring";
    EXPECT_EQ (maxAlpha (wide, { 0, 0, 45, 100 }), 0) << "nothing beyond the ring";
    // Detached while both objects are still alive, so the slider holds no reference to the look
    // when that is destroyed.
    slider.setLookAndFeel (nullptr);
}

// A label slider's knob stays above its labels.
TEST (Vantor2LookAndFeel, LabelSliderKnobFitsAboveTheLabels)
{
    Vantor2LookAndFeel lf;
    vantor_test::FakeController controller;
    LabelSlider slider (&controller, 60);
    slider.setBounds (0, 0, 80, 60);
    slider.setColour (juce::Slider::trackColourId, juce::Colours::white);

    const int labelTop = slider.getNameLabel().getY();
    // The geometry below needs the label inside the slider's height of 60 and enough room above it
    // for a ring.
    ASSERT_GT (labelTop, 20);
    ASSERT_LT (labelTop, 60);

    const auto image = paintImage (80, 60, [&] (juce::Graphics& g)
                                   { lf.drawRotarySlider (g, 0, 0, 80, 60, 0.0f, -2.5f, 2.5f, slider, ComponentState::normal); });

    // Diameter labelTop about (40, labelTop / 2): the left of the ring, not that of a 60-pixel one.
    const float r = (float) labelTop * 0.5f;
    // With labelTop at 40, for example, r is 20 and the sample is at (21, 20). A knob using the
    // full height of 60 would have its ring at 40 - 0.93 x 30 = 12.1, which is why (12, 30) must
    // stay blank.
    EXPECT_GT (image.getPixelAt ((int) (40.0f - 0.93f * r), (int) r).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (12, 30).getAlpha(), 0);
    EXPECT_EQ (maxAlpha (image, { 0, labelTop + 1, 80, 60 - labelTop - 1 }), 0);
}

// The in-house rings come from the width alone; the dot is neutral at the centre, and a disabled
// slider's black ring has half alpha.
TEST (CorvantLookAndFeel, RotaryRingsFollowTheWidthAndTheDotTheCentre)
{
    CorvantLookAndFeel lf;
    juce::Slider slider;
    slider.setLookAndFeel (&lf);
    slider.setRange (0.0, 1.0);

    // The box passed to the drawing call may be smaller than the 200 x 200 image, so anything
    // painted outside it stays visible to the test.
    const auto draw = [&] (int w, int h, float center, ComponentState state)
    {
        slider.getProperties().set ("center", center);
        return paintImage (200, 200, [&] (juce::Graphics& g) { lf.drawRotarySlider (g, 0, 0, w, h, 0.0f, 0.0f, 5.0f, slider, state); });
    };

    // Dot centre at (50, 10.7) for a 100-pixel box at position 0.
    EXPECT_EQ (draw (100, 100, 0.0f, ComponentState::normal).getPixelAt (50, 10).getARGB(), 0xff000000u);
    EXPECT_EQ (draw (100, 100, 0.5f, ComponentState::normal).getPixelAt (50, 10).getARGB(), 0xffffffffu);
    EXPECT_EQ (draw (100, 100, 0.5f, ComponentState::disabled).getPixelAt (50, 10).getARGB(), 0xff808080u)
        << "half brightness";

    // 200 x 40: radius 0.44 x 200 about (100, 100), far below the box.
    const auto wide = draw (200, 40, 0.5f, ComponentState::normal);
    // With a radius of 88 about y = 100 the ring's top is at 12. The 40-pixel height has no say in
    // this: the centre's y is half the width.
    EXPECT_GT (wide.getPixelAt (100, 15).getAlpha(), 0) << "ring top at y = 12 .. 31";
    slider.setLookAndFeel (nullptr);
}

TYPED_TEST_SUITE (ProductLook, ProductLooks);

TYPED_TEST (ProductLook, ThumbRadiusIsThePropertyOrAtMostEight)
{
    juce::Slider slider;
    struct Case { int w, h; juce::var property; int radius; };
    // Without a usable property the radius is the smallest of 8, half the width and half the
    // height, cut to a whole number: 9 high gives 4. A positive property replaces that and may
    // exceed 8; a void, zero or negative one is ignored.
    const Case cases[] = {
        { 100, 100, {}, 8 }, { 10, 40, {}, 5 }, { 40, 9, {}, 4 }, { 100, 100, 12, 12 }, { 100, 100, 0, 8 }, { 100, 100, -3, 8 },
    };

    for (const auto& c : cases)
    {
        slider.setSize (c.w, c.h);
        slider.getProperties().set ("thumbRadius", c.property);
        EXPECT_EQ (this->lf.getSliderThumbRadius (slider), c.radius) << c.w << "x" << c.h << " " << c.property.toString();
    }
}

// The value strip runs from the centre to the thumb in the faded fill colour; the thumb is
// neutral at the centre.
TYPED_TEST (ProductLook, LinearThumbStripRunsFromTheCentre)
{
    auto& lf = this->lf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    slider.setRange (0.0, 1.0);
    slider.setSize (100, 20);
    slider.getProperties().set ("center", 0.5);

    // Value and pixel position have to agree: the slider is 100 pixels wide, so 0.8 is passed as
    // 80.
    const auto draw = [&] (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        return paintImage (100, 20, [&] (juce::Graphics& g)
                           { lf.drawLinearSliderThumb (g, 0, 0, 100, 20, (float) value * 100.0f, 0.0f, 100.0f,
                                                       juce::Slider::LinearHorizontal, slider, ComponentState::normal); });
    };

    const auto fill = lf.findColour (juce::Slider::rotarySliderFillColourId);
    const auto faded = applyComponentStateAlpha (ComponentState::normal, fill);

    // Column 65 lies between the centre at 50 and the thumb: at 80 a thumb of radius 8 starts at
    // 72. For 0.2 it ends at 28, left of column 35.
    const auto above = draw (0.8);
    EXPECT_TRUE (near (above.getPixelAt (65, 10), faded, 3)) << "strip from 50 to 80: " << above.getPixelAt (65, 10).toDisplayString (true);
    EXPECT_EQ (above.getPixelAt (25, 10).getAlpha(), 0);

    const auto below = draw (0.2);
    EXPECT_TRUE (near (below.getPixelAt (35, 10), faded, 3)) << "strip from 20 to 50";
    EXPECT_EQ (below.getPixelAt (65, 10).getAlpha(), 0);

    const auto neutral = lf.findColour (neutralThumbColourId);
    EXPECT_TRUE (near (draw (0.5).getPixelAt (50, 10), neutral, 3));
    EXPECT_FALSE (near (draw (0.8).getPixelAt (80, 10), neutral, 30));
    slider.setLookAndFeel (nullptr);
}

// A bar slider longer than thick fills from the "center" to the value; a taller one gets the
// framework's thumb instead.
TYPED_TEST (ProductLook, LinearBarFillsFromTheCentre)
{
    auto& lf = this->lf;
    juce::Slider slider (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.25, juce::dontSendNotification);
    slider.getProperties().set ("center", 0.5);
    // Clears the track so that alpha at column 75 tells whether the value bar reaches it.
    slider.setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);

    slider.setSize (100, 20);
    const auto bar = paintImage (100, 20, [&] (juce::Graphics& g)
                                 { lf.drawLinearSlider (g, 0, 0, 100, 20, 25.0f, 0.0f, 100.0f, juce::Slider::LinearBar, slider,
                                                        ComponentState::normal); });
    const auto fill = applyComponentStateAlpha (ComponentState::normal, lf.findColour (juce::Slider::rotarySliderFillColourId));
    EXPECT_TRUE (near (bar.getPixelAt (37, 10), fill, 3)) << "bar from 25 to 50";
    EXPECT_EQ (bar.getPixelAt (75, 10).getAlpha(), 0);

    slider.setSize (20, 20);
    const auto square = paintImage (20, 20, [&] (juce::Graphics& g)
                                    { lf.drawLinearSlider (g, 0, 0, 20, 20, 5.0f, 0.0f, 20.0f, juce::Slider::LinearBar, slider,
                                                           ComponentState::normal); });
    EXPECT_EQ (square.getPixelAt (3, 10).getAlpha(), 0) << "no value bar on a square bar slider";
    slider.setLookAndFeel (nullptr);
}

TEST (LookAndFeelDrawing, ValueTextSplitsAtTheFirstSpace)
{
    struct Case { const char* text; const char* number; const char* suffix; };
    const Case cases[] = { { "440 Hz", "440", "Hz" }, { "-6.0 dB down", "-6.0", "dB down" }, { "Off", "Off", "" }, { "", "", "" } };

    for (const auto& c : cases)
    {
        const auto [number, suffix] = lookandfeel::splitValueText (c.text);
        EXPECT_EQ (number, c.number);
        EXPECT_EQ (suffix, c.suffix);
    }
}

// With "showValueText" the number sits in the middle of the knob and the suffix below it.
TYPED_TEST (ProductLook, RotaryValueTextOnlyWhenAsked)
{
    auto& lf = this->lf;
    juce::Slider slider;
    slider.setLookAndFeel (&lf);
    slider.setRange (0.0, 100.0);
    slider.setValue (50.0, juce::dontSendNotification);
    // The suffix brings the space at which the value text is split into its two lines.
    slider.setTextValueSuffix (" Hz");
    slider.setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);

    const auto draw = [&]
    {
        return paintImage (100, 100, [&] (juce::Graphics& g)
                           { lf.drawRotarySlider (g, 0, 0, 100, 100, 0.5f, -2.5f, 2.5f, slider, ComponentState::normal); });
    };

    const juce::Rectangle<int> numberBand (20, 44, 60, 8);
    const auto label = lf.findColour (juce::Label::textColourId);
    const auto hasLabelColour = [&] (const juce::Image& image)
    {
        for (int y = numberBand.getY(); y < numberBand.getBottom(); ++y)
            for (int x = numberBand.getX(); x < numberBand.getRight(); ++x)
                if (near (image.getPixelAt (x, y), label, 2))
                    return true;
        return false;
    };

    // Checked first without the property: it proves that the knob itself has no pixel of the label
    // colour in the band, which gives the second check its meaning.
    EXPECT_FALSE (hasLabelColour (draw()));
    slider.getProperties().set ("showValueText", true);
    EXPECT_TRUE (hasLabelColour (draw()));
    slider.setLookAndFeel (nullptr);
}
