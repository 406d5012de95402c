/*
 * Checks the Vrek look at three levels: its colour table and palette lookups, the geometry helpers
 * and typeface rules taken by themselves, and finished drawings read back pixel by pixel.
 * Components that need the look attached are made through the Styled wrapper, which also sets
 * their size, and are declared after the look they use. Some tests call the drawing helpers with a
 * palette whose state is chosen by hand; others go through the look's own methods, where the state
 * has to come from the component or the flags. Expected gradient colours are worked out with lerp
 * near the centre of the sampled pixel, so a change of layout shifts these numbers too.
 */
#include "VrekTestKit.h"

#include "gui/components/VUMeter.h"
#include "gui/components/XYPad.h"
#include "gui/lookandfeel/VrekLookAndFeel.h"
#include "gui/lookandfeel/VrekSliderDrawing.h"
#include "gui/lookandfeel/VrekTypefaces.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;
using corvant::ComponentState;
using vantor_test::isNear;
using vantor_test::renderImage;

namespace
{
/** A component drawn with a Vrek look-and-feel, released before the look goes. */
template <typename ComponentType>
struct Styled : ComponentType
{
    template <typename... Args>
    Styled (juce::LookAndFeel& look, int w, int h, Args&&... args) : ComponentType (std::forward<Args> (args)...)
    {
        // The look is attached before the size is set, so layout triggered by the resize already
        // uses it. The explicit this-> is needed because the base is a template parameter.
        this->setLookAndFeel (&look);
        this->setSize (w, h);
    }

    // Runs before the destructor of ComponentType, while the component is still whole. The look
    // itself must outlive this object, so tests declare it first.
    ~Styled() override { this->setLookAndFeel (nullptr); }
};

juce::Colour lerp (juce::uint32 from, juce::uint32 to, float t)
{
    // t runs from 0 for the first colour to 1 for the second. For a pixel row callers pass (row +
    // 0.5) / height, because a gradient is sampled at the pixel's centre: row 12 of 24 gives 12.5
    // / 24.
    return juce::Colour (from).interpolatedWith (juce::Colour (to), t);
}

bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    return vantor_test::isNear (actual, expected.getARGB(), tolerance);
}
} // namespace

TEST (VrekLookAndFeel, ColourTable)
{
    VrekLookAndFeel lf;

    struct Case { int id; juce::uint32 argb; };
    const Case cases[] = {
        { corvant::VUMeter::lowColourId, 0xffff860d },           { corvant::VUMeter::midColourId, 0xffffd454 },
        { corvant::VUMeter::highColourId, 0xffff0000 },          { juce::ResizableWindow::backgroundColourId, 0xff808080 },
        { juce::TextEditor::backgroundColourId, 0xff898989 },    { juce::TextEditor::textColourId, 0xffffd454 },
        { juce::TextEditor::highlightColourId, 0x4cffd454 },     { juce::TextEditor::highlightedTextColourId, 0xffffd454 },
        { juce::TextEditor::outlineColourId, 0xff000000 },       { juce::TextEditor::focusedOutlineColourId, 0xffffd454 },
        { juce::CaretComponent::caretColourId, 0xffffd454 },     { juce::Slider::backgroundColourId, 0x1a000000 },
        { juce::Slider::trackColourId, 0xff000000 },             { juce::Slider::thumbColourId, 0xff3c3c3e },
        { juce::Slider::rotarySliderFillColourId, 0xffcccccc },  { juce::Slider::rotarySliderOutlineColourId, 0xff171717 },
        { juce::Slider::textBoxTextColourId, 0xffffd454 },       { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxBackgroundColourId, 0xff898989 }, { juce::Slider::textBoxHighlightColourId, 0x4cffd454 },
        { juce::TextButton::buttonColourId, 0xff575757 },        { juce::TextButton::buttonOnColourId, 0xffffd454 },
        { juce::ToggleButton::tickColourId, 0xff5b5d61 },        { juce::ComboBox::backgroundColourId, 0xff444444 },
        { juce::ComboBox::textColourId, 0xffffd454 },            { juce::ComboBox::outlineColourId, 0xff000000 },
        { juce::ComboBox::arrowColourId, 0xffffd454 },           { juce::PopupMenu::backgroundColourId, 0xff444444 },
        { juce::PopupMenu::textColourId, 0xffffd454 },           { juce::PopupMenu::headerTextColourId, 0xffffd454 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x4cffd454 }, { juce::PopupMenu::highlightedTextColourId, 0xffffd454 },
        { XYComponent::backgroundColourId, 0xff444444 },         { XYComponent::outlineColourId, 0xff000000 },
        { XYComponent::gridColourId, 0x1affd454 },               { XYComponent::thumbColourId, 0xffffd454 },
        { juce::TreeView::backgroundColourId, 0xff000000 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // Ids the table leaves alone keep the framework's; an id nobody holds reads as opaque black.
    juce::LookAndFeel_V4 framework;
    EXPECT_EQ (lf.findColour (juce::ToggleButton::textColourId), framework.findColour (juce::ToggleButton::textColourId));
    Styled<juce::Component> c (lf, 10, 10);
    EXPECT_EQ (VrekPalette::forComponent (lf, c).componentColour (0x7654321).getARGB(), 0xff000000u);
}

TEST (VrekLookAndFeel, ColourLookupsAndStates)
{
    VrekLookAndFeel lf;
    Styled<juce::Component> c (lf, 10, 10);
    // Overrides the colour on the component only; the look's table keeps 0xff444444, which lets
    // the loop tell the two lookups apart.
    c.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff102030));

    struct Case { ComponentState state; float brightness; };
    for (auto [state, brightness] : { Case { ComponentState::normal, 1.0f }, Case { ComponentState::hovered, 1.1f },
                                      Case { ComponentState::pressed, 1.2f }, Case { ComponentState::disabled, 0.5f } })
    {
        // componentColour honours the override, ownColour reads the look's table past it, and
        // stateColour scales the overriding colour. Brightness of 0xff102030 is 48 / 255 = 0.188,
        // so pressed gives 0.226; the tolerance covers rounding to whole channels.
        const VrekPalette palette { lf, c, state };
        EXPECT_EQ (palette.componentColour (juce::ComboBox::backgroundColourId).getARGB(), 0xff102030u);
        EXPECT_EQ (palette.ownColour (juce::ComboBox::backgroundColourId).getARGB(), 0xff444444u);
        EXPECT_NEAR (palette.stateColour (juce::ComboBox::backgroundColourId).getBrightness(),
                     juce::Colour (0xff102030).getBrightness() * brightness, 0.005f);
    }

    c.setEnabled (false);
    EXPECT_EQ (VrekPalette::forComponent (lf, c).state, ComponentState::disabled);
}

TEST (VrekLookAndFeel, FontsAndTypefaceRule)
{
    // A subclass can fill the look's typeface list, so a face of known name is present without any
    // font data.
    struct WithFace : VrekLookAndFeel
    {
        WithFace()
        {
            auto* face = new juce::CustomTypeface();
            face->setCharacteristics ("Vrek Test Face", "Regular", 0.8f, 0);
            typefaces.add (face);
        }
        juce::Typeface::Ptr face() const { return typefaces[0]; }
    };

    VrekLookAndFeel plain;
    WithFace withFace;
    juce::LookAndFeel_V4 framework;
    const juce::Font sans (14.0f), named ("Vrek Test Face", 14.0f, juce::Font::plain), other ("vrek test face", 14.0f, juce::Font::plain);

    ASSERT_NE (plain.getTypefaceForFont (sans), nullptr);
    EXPECT_EQ (plain.getTypefaceForFont (sans)->getName(), framework.getTypefaceForFont (sans)->getName());
    EXPECT_EQ (withFace.getTypefaceForFont (named), withFace.face());
    EXPECT_NE (withFace.getTypefaceForFont (other), withFace.face()) << "names compare case-sensitively";
    ASSERT_NE (withFace.getTypefaceForFont (other), nullptr) << "an unmatched name falls back to the framework's face";

    EXPECT_EQ (plain.getDefaultScrollbarWidth(), 10);
    const auto menu = plain.getPopupMenuFont();
    EXPECT_FLOAT_EQ (menu.getHeight(), 18.0f);
    EXPECT_FALSE (menu.isBold() || menu.isItalic());

    // The heights fit three quarters of the box, cut to a whole number and capped at 15: 16 gives
    // 12, 10 gives 7 instead of 7.5, and 30 would give 22.5.
    for (auto [height, expected] : { std::pair<int, float> { 30, 15.0f }, { 16, 12.0f }, { 10, 7.0f } })
    {
        Styled<juce::ComboBox> box (plain, 100, height);
        EXPECT_FLOAT_EQ (plain.getComboBoxFont (box).getHeight(), expected) << height;
    }
}

TEST (VrekLookAndFeel, TypefaceMatchingRules)
{
    const auto make = [] (const char* name, const char* style)
    {
        auto* face = new juce::CustomTypeface();
        face->setCharacteristics (name, style, 0.8f, 0);
        return juce::Typeface::Ptr (face);
    };

    // Order matters: with Bold first, a match by name alone returns Bold for a regular font, while
    // a match on style has to skip it.
    const VrekTypefaces::List faces { make ("Lato", "Bold"), make ("Lato", "Regular"), make ("Inter", "Book") };
    const juce::Font latoRegular ("Lato", "Regular", 12.0f), latoItalic ("Lato", "Italic", 12.0f), inter ("Inter", "Regular", 12.0f);

    EXPECT_EQ (VrekTypefaces::matchName (faces, latoRegular), faces[0]);
    EXPECT_EQ (VrekTypefaces::matchNameAndStyle (faces, latoRegular), faces[1]);
    EXPECT_EQ (VrekTypefaces::matchNameAndStyle (faces, latoItalic), faces[0]) << "the name alone when no style matches";
    EXPECT_EQ (VrekTypefaces::matchKey (faces, latoRegular), faces[1]);
    EXPECT_EQ (VrekTypefaces::matchKey (faces, inter), faces[2]) << "\"Inter Book\" and \"Inter Regular\" share the key";
    // The key keeps "Italic", so it equals neither "Lato" nor the bold face's key, and unlike
    // matchNameAndStyle this rule has no fallback to the name.
    EXPECT_EQ (VrekTypefaces::matchKey (faces, latoItalic), nullptr);
    EXPECT_EQ (VrekTypefaces::matchName ({}, latoRegular), nullptr);
    EXPECT_EQ (VrekTypefaces::makeKey ("Open Sans", "Book Regular"), "Open Sans");
}

//==============================================================================
TEST (VrekLookAndFeel, ButtonBodyGradientsFollowTheFlags)
{
    VrekLookAndFeel lf;
    Styled<juce::TextButton> button (lf, 80, 24);
    const auto area = VrekControlDrawing::getButtonBodyArea (VrekVariant::base, 80.0f, 24.0f);
    EXPECT_EQ (area, juce::Rectangle<float> (0.0f, 0.0f, 80.0f, 24.0f));

    // Frame from the top to the bottom of (0, 0, 80, 24), face over (4, 4, 72, 16).
    struct Case { bool highlighted, down; juce::uint32 outerTop, outerBottom, innerTop, innerBottom; };
    // Pressing divides each channel by 1.2 and drops the fraction: 0x57 is 87, 87 / 1.2 = 72.5, so
    // 72 (0x48). Highlighting on top of pressing changes nothing.
    const Case cases[] = { { false, false, 0xff575757, 0xff3e3e3e, 0xff787878, 0xff4f4f4f },
                           { false, true, 0xff484848, 0xff333333, 0xff646464, 0xff414141 },
                           { true, true, 0xff484848, 0xff333333, 0xff646464, 0xff414141 } };

    for (const auto& c : cases)
    {
        const auto image = renderImage (80, 24, [&] (juce::Graphics& g) {
            VrekControlDrawing::drawButtonBody (g, VrekPalette::forComponent (lf, button), button, area, c.highlighted, c.down);
        });

        EXPECT_EQ (image.getPixelAt (0, 12).getARGB(), 0xff000000u) << "outline";
        // Column 2 lies in the frame, between the outline at 0 and the face from 4. At row 12 the
        // expected red is 87 - 0.52 x 25 = 74, between 0x57 and 0x3e.
        EXPECT_TRUE (isNear (image.getPixelAt (2, 12), lerp (c.outerTop, c.outerBottom, 12.5f / 24.0f), 3)) << c.down;
        EXPECT_TRUE (isNear (image.getPixelAt (40, 4), lerp (c.innerTop, c.innerBottom, 0.5f / 16.0f), 3)) << c.down;
        EXPECT_TRUE (isNear (image.getPixelAt (40, 19), lerp (c.innerTop, c.innerBottom, 15.5f / 16.0f), 3)) << c.down;
    }

    button.setToggleState (true, juce::dontSendNotification);
    // The background argument is a default, transparent colour, yet the result is opaque: the
    // toggle state decides the colours, not the argument.
    const auto on = renderImage (80, 24, [&] (juce::Graphics& g) { lf.drawButtonBackground (g, button, {}, false, false); });
    EXPECT_EQ (on.getPixelAt (2, 12).getARGB(), 0xffff860du) << "orange frame";
    EXPECT_EQ (on.getPixelAt (40, 12).getARGB(), 0xffffd454u) << "amber face";
}

TEST (VrekLookAndFeel, TallButtonsGetAKeyAboveTheirLabel)
{
    VrekLookAndFeel lf;
    Styled<juce::TextButton> button (lf, 40, 60, "Go");

    // The label takes the bottom 15 of 60 pixels. The key is 22.5 high and centred in the 45 left
    // above it, (45 - 22.5) / 2 = 11.25, and 30 of 40 wide, leaving 5 on each side.
    EXPECT_EQ (VrekControlDrawing::getButtonBodyArea (VrekVariant::base, 40.0f, 60.0f), juce::Rectangle<float> (5.0f, 11.25f, 30.0f, 22.5f));
    EXPECT_EQ (VrekControlDrawing::getButtonTextArea (VrekVariant::base, 40.0f, 60.0f, 15.0f), juce::Rectangle<float> (0.0f, 45.0f, 40.0f, 15.0f));
    EXPECT_FLOAT_EQ (VrekControlDrawing::getButtonFontHeight (VrekVariant::base, 40.0f, 60.0f), 15.0f);
    EXPECT_FLOAT_EQ (VrekControlDrawing::getButtonFontHeight (VrekVariant::base, 80.0f, 20.0f), 13.0f);

    // Although this is a TextButton, its label colour is read from the ToggleButton id.
    button.setColour (juce::ToggleButton::textColourId, juce::Colours::red);
    const auto image = renderImage (40, 60, [&] (juce::Graphics& g) {
        lf.drawButtonBackground (g, button, {}, false, false);
        lf.drawButtonText (g, button, false, false);
    });

    EXPECT_EQ (image.getPixelAt (20, 8).getAlpha(), 0) << "above the key";
    EXPECT_EQ (image.getPixelAt (2, 20).getAlpha(), 0) << "beside the key";
    EXPECT_EQ (image.getPixelAt (20, 22).getAlpha(), 255);

    int redInLabel = 0;
    for (int y = 45; y < 60; ++y)
        for (int x = 0; x < 40; ++x)
            redInLabel += image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getGreen() < 60 ? 1 : 0;
    EXPECT_GT (redInLabel, 5) << "the label is drawn under the key in the text colour";
}

TEST (VrekLookAndFeel, DisabledToggleButtonsAreDrawnAtHalfOpacity)
{
    VrekLookAndFeel lf;
    Styled<juce::ToggleButton> toggle (lf, 80, 24);
    Styled<juce::TextButton> text (lf, 80, 24);
    toggle.setEnabled (false);
    text.setEnabled (false);

    const auto faded = renderImage (80, 24, [&] (juce::Graphics& g) { lf.drawToggleButton (g, toggle, false, false); });
    const auto solid = renderImage (80, 24, [&] (juce::Graphics& g) { lf.drawButtonBackground (g, text, {}, false, false); });

    // One fade over the whole drawing gives 0.5 x 255 = 127.5. Fading each layer by itself would
    // give about 191 where two opaque layers overlap.
    EXPECT_NEAR (faded.getPixelAt (40, 12).getAlpha(), 128, 2);
    EXPECT_EQ (solid.getPixelAt (40, 12).getAlpha(), 255) << "a disabled text button keeps its opacity";
}

TEST (VrekLookAndFeel, ComboBoxBodyArrowAndTextPlace)
{
    VrekLookAndFeel lf;
    Styled<juce::ComboBox> box (lf, 100, 25);

    for (auto [state, factor] : { std::pair { ComponentState::normal, 1.0f }, { ComponentState::hovered, 1.1f },
                                  { ComponentState::pressed, 1.2f }, { ComponentState::disabled, 0.5f } })
    {
        const auto image = renderImage (100, 25, [&] (juce::Graphics& g) {
            VrekControlDrawing::drawComboBox (g, VrekPalette { lf, box, state }, 100, 25);
        });
        // Amber already has full brightness, so 1.1 and 1.2 are clipped and leave it as it is;
        // only 0.5 dims it. The body's grey shows every step: 0x44 is 68 and goes to 75, 82 and
        // 34.
        const auto amber = juce::Colour (0xffffd454).withMultipliedBrightness (factor);

        EXPECT_TRUE (isNear (image.getPixelAt (50, 12), juce::Colour (0xff444444).withMultipliedBrightness (factor), 1)) << factor;
        EXPECT_EQ (image.getPixelAt (0, 12).getARGB(), 0xff000000u);
        EXPECT_TRUE (isNear (image.getPixelAt (90, 11), amber, 3)) << "inside the arrow (87, 10) (90, 15) (93, 10)";
        EXPECT_FALSE (isNear (image.getPixelAt (90, 16), amber, 40)) << "below its tip";
        EXPECT_FALSE (isNear (image.getPixelAt (85, 11), amber, 40)) << "left of it";
    }

    juce::Label label;
    // Besides the bounds, 1 pixel in at the sides and 2 at top and bottom, the call sets the
    // label's font: 15 for a box 25 high.
    lf.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 2, 98, 21));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 15.0f);
}

TEST (VrekLookAndFeel, GroupPanels)
{
    VrekLookAndFeel lf;
    Styled<juce::GroupComponent> group (lf, 100, 60);
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff808080));
    group.setColour (juce::GroupComponent::textColourId, juce::Colours::white);
    // The size drawn is separate from the image size, which lets the last check ask for an empty
    // group without an empty image.
    const auto draw = [&] (int w, int h, const juce::String& title) {
        return renderImage (100, 60, [&] (juce::Graphics& g) { lf.drawGroupComponentOutline (g, w, h, title, juce::Justification::centredLeft, group); });
    };

    group.getProperties().set ("flat", true);
    EXPECT_EQ (draw (100, 60, {}).getPixelAt (50, 40).getARGB(), 0xff808080u);
    group.setEnabled (false);
    EXPECT_EQ (draw (100, 60, {}).getPixelAt (50, 40).getARGB(), 0xff404040u) << "brightness halved";
    group.setEnabled (true);

    // Bevelled, rounded: the outer panel shows along the edge, the inner one moved in by a unit.
    group.getProperties().set ("flat", false);
    group.getProperties().set ("roundRadius", 6);
    const auto bevel = draw (100, 60, {});
    EXPECT_EQ (bevel.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";
    // The outer panel runs from 0xff909090 down to 0xff747474, lighter at the top than the grey
    // 0xff808080 and darker below; the inner one has the milder range 0x86 to 0x79.
    EXPECT_TRUE (isNear (bevel.getPixelAt (0, 30), lerp (0xff909090, 0xff747474, 30.5f / 60.0f), 3));
    EXPECT_TRUE (isNear (bevel.getPixelAt (50, 30), lerp (0xff868686, 0xff797979, 30.5f / 60.0f), 3));

    // A clear outline colour leaves only the title.
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colours::transparentBlack);
    const auto titled = draw (100, 60, "Title");
    EXPECT_EQ (titled.getPixelAt (50, 40).getAlpha(), 0);
    EXPECT_GT (vantor_test::countPaintedPixels (titled.getClippedImage ({ 5, 4, 90, 18 })), 10);

    // The visible colour is put back first; otherwise a blank image would follow from the clear
    // outline and say nothing about the size.
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff808080));
    EXPECT_EQ (vantor_test::countPaintedPixels (draw (0, 0, {})), 0) << "a zero-size group draws nothing";
}

TEST (VrekLookAndFeel, XYPadUsesItsOwnColoursAndPutsTheRingOnThePoint)
{
    VrekLookAndFeel lf;
    Styled<corvant::XYPad> pad (lf, 120, 70, 1, 2);
    pad.getProperties().set ("dotRadius", 20); // pad area (10, 10, 100, 50)
    // Both overrides must be ignored. A red background would also push its pixels over the red
    // threshold used below, and a green thumb would leave no ring pixel to find.
    pad.setColour (XYComponent::thumbColourId, juce::Colours::green);
    pad.setColour (XYComponent::backgroundColourId, juce::Colours::red);

    // The centre of the ring's amber pixels (red channel high: the grid is amber at alpha 0x1a).
    const auto ringCentre = [&] (float x, float y) {
        pad.setXValue (x);
        pad.setYValue (y);
        const auto image = renderImage (120, 70, [&] (juce::Graphics& g) { pad.paintEntireComponent (g, false); });
        // The ring is symmetrical about its point, so the mean of its pixel centres is that point;
        // the margin around the pad area keeps it whole in the corners. A grid line has red 68 +
        // 0.1 x 187 = 87 over the background, below 0x90 (144), while the ring has 255.
        juce::Point<float> sum;
        int n = 0;
        for (int py = 0; py < 70; ++py)
            for (int px = 0; px < 120; ++px)
                if (image.getPixelAt (px, py).getRed() > 0x90)
                    sum += { (float) px + 0.5f, (float) py + 0.5f }, ++n;
        EXPECT_TRUE (isNear (image.getPixelAt (60, 35), juce::Colour (0xff444444), 0) || n == 0) << "own background";
        return n > 0 ? sum / (float) n : juce::Point<float> (-1.0f, -1.0f);
    };

    struct Case { float x, y, px, py; };
    // x maps to 10 + 100x and y to 60 - 50y, so y grows upwards: (0.3, 0.6) lands on (40, 30).
    for (const auto& c : { Case { 0.0f, 0.0f, 10.0f, 60.0f }, Case { 1.0f, 1.0f, 110.0f, 10.0f }, Case { 0.3f, 0.6f, 40.0f, 30.0f } })
    {
        const auto centre = ringCentre (c.x, c.y);
        EXPECT_NEAR (centre.x, c.px, 0.5f) << c.x;
        EXPECT_NEAR (centre.y, c.py, 0.5f) << c.y;
    }

    const auto image = renderImage (120, 70, [&] (juce::Graphics& g) { pad.paintEntireComponent (g, false); });
    EXPECT_EQ (image.getPixelAt (0, 35).getARGB(), 0xff000000u) << "outline";
    EXPECT_EQ (image.getPixelAt (9, 35).getARGB(), 0xff444444u) << "inside the first grid cell";
    EXPECT_NE (image.getPixelAt (5, 35).getARGB(), 0xff444444u) << "the first grid line at x = 5";
}

//==============================================================================
TEST (VrekLookAndFeel, SliderScaleAndThumbNumbers)
{
    VrekLookAndFeel lf;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);

    struct StepCase { double interval; float n; };
    // The count is range divided by interval and need not be whole: 1 / 0.15 = 6.6667. A dense
    // scale is thinned, 100 steps at 0.01 giving 100 / 8 = 12.5, and interval 0, a continuous
    // slider, gives 10.
    for (const auto& c : { StepCase { 0.0, 10.0f }, StepCase { 0.01, 12.5f }, StepCase { 0.5, 2.0f }, StepCase { 1.0, 1.0f }, StepCase { 0.15, 6.6667f } })
    {
        slider.setRange (0.0, 1.0, c.interval);
        EXPECT_NEAR (VrekSliderDrawing::getStepCount (slider), c.n, 1e-3f) << c.interval;
    }

    // The radii fit 0.4 of the smaller side with a limit of 20: 0.4 x 30 = 12, 0.4 x 100 = 40
    // becomes 20, and a slider without width gets 0.
    for (auto [w, h, r] : { std::tuple { 100, 100, 20 }, { 200, 30, 12 }, { 10, 10, 4 }, { 0, 50, 0 } })
    {
        slider.setSize (w, h);
        EXPECT_EQ (lf.getSliderThumbRadius (slider), r) << w << "x" << h;
    }
}

TEST (VrekLookAndFeel, FaderLayoutIsAThinTrackWithoutTextBox)
{
    VrekLookAndFeel lf;
    Styled<juce::Slider> horizontal (lf, 200, 30, juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    auto layout = lf.getSliderLayout (horizontal);
    // The track is 4 pixels thick and centred, 13 + 4 + 13 = 30, with 23 pixels free at each end:
    // 23 + 154 + 23 = 200.
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (23, 13, 154, 4));
    EXPECT_TRUE (layout.textBoxBounds.isEmpty());

    // The label at the bottom of a vertical fader shortens it; other styles fill the slider.
    Styled<juce::Slider> vertical (lf, 30, 220, juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    juce::Label label;
    label.setSize (30, 20);
    // Added as a child without being made visible, and its top is at 0: the layout subtracts its
    // height all the same. 220 - 20 = 200 leaves the horizontal layout with its axes swapped.
    vertical.addChildComponent (label, 0);
    EXPECT_EQ (lf.getSliderLayout (vertical).sliderBounds, juce::Rectangle<int> (13, 23, 4, 154));
    vertical.removeChildComponent (&label);

    vertical.setSliderStyle (juce::Slider::TwoValueVertical);
    EXPECT_EQ (lf.getSliderLayout (vertical).sliderBounds, vertical.getLocalBounds());
}

TEST (VrekLookAndFeel, FaderThumbGrooveAndBars)
{
    VrekLookAndFeel lf;
    Styled<juce::Slider> fader (lf, 200, 30, juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    const auto image = renderImage (200, 30, [&] (juce::Graphics& g) {
        // The arguments are the track from the layout test: 23 + 154 = 177 is its far end. The
        // thumb, 12 pixels across about y = 15, starts at row 9.
        lf.drawLinearSlider (g, 23, 13, 154, 4, 100.0f, 23.0f, 177.0f, juce::Slider::LinearHorizontal, fader);
    });

    EXPECT_TRUE (isNear (image.getPixelAt (100, 9), juce::Colours::black, 16)) << "the rim on top of the 12-pixel thumb at 100";
    EXPECT_TRUE (isNear (image.getPixelAt (100, 15), lerp (0xff5c5c5e, 0xff363638, 0.5f), 4)) << "the cap";
    EXPECT_EQ (image.getPixelAt (50, 14).getARGB(), 0xff000000u) << "the groove";
    EXPECT_EQ (image.getPixelAt (50, 5).getAlpha(), 0x1a) << "the background";
    EXPECT_EQ (image.getPixelAt (5, 15).getAlpha(), 0) << "outside the background";

    // Two- and three-value sliders keep the framework's drawing (with this look's colours).
    Styled<juce::Slider> range (lf, 200, 30, juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    const auto ours = renderImage (200, 30, [&] (juce::Graphics& g) {
        lf.drawLinearSlider (g, 10, 5, 180, 20, 100.0f, 40.0f, 150.0f, juce::Slider::TwoValueHorizontal, range);
    });
    const auto framework = renderImage (200, 30, [&] (juce::Graphics& g) {
        // The qualified call skips the override but runs on the same object, so both images use
        // this look's colours.
        lf.juce::LookAndFeel_V4::drawLinearSlider (g, 10, 5, 180, 20, 100.0f, 40.0f, 150.0f, juce::Slider::TwoValueHorizontal, range);
    });
    for (int x = 0; x < 200; x += 7)
        ASSERT_EQ (ours.getPixelAt (x, 15), framework.getPixelAt (x, 15)) << x;
    EXPECT_GT (vantor_test::countPaintedPixels (ours), 0);

    // Bars: the value shows only without a text box.
    for (bool textBox : { false, true })
    {
        Styled<juce::Slider> bar (lf, 100, 20, juce::Slider::LinearBar, textBox ? juce::Slider::TextBoxLeft : juce::Slider::NoTextBox);
        const auto drawn = renderImage (100, 20, [&] (juce::Graphics& g) {
            lf.drawLinearSlider (g, 0, 0, 100, 20, 50.0f, 0.0f, 100.0f, juce::Slider::LinearBar, bar);
        });
        // Column 25 lies left of the value at 50, column 75 right of it. With a text box both keep
        // the background colour.
        EXPECT_EQ (drawn.getPixelAt (25, 10).getARGB(), textBox ? 0xff444444u : 0xffffd454u);
        EXPECT_EQ (drawn.getPixelAt (75, 10).getARGB(), 0xff444444u);
        EXPECT_EQ (drawn.getPixelAt (0, 10).getARGB(), 0xff000000u);
    }
}

TEST (VrekLookAndFeel, KnobSizeFollowsInsetAndThePointerTakesTheOwnThumbColour)
{
    VrekLookAndFeel lf;
    Styled<juce::Slider> knob (lf, 100, 80, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange (0.0, 1.0, 1.0); // no ticks
    const auto params = knob.getRotaryParameters();
    const auto draw = [&] (float pos) {
        return renderImage (100, 80, [&] (juce::Graphics& g) {
            lf.drawRotarySlider (g, 0, 0, 100, 80, pos, params.startAngleRadians, params.endAngleRadians, knob);
        });
    };
    const auto firstPainted = [] (const juce::Image& image, int row) {
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, row).getAlpha() > 128)
                return x;
        return -1;
    };

    // The left edge gives the diameter, since the knob is centred at x = 50: 2 x (50 - 20) = 60
    // and 2 x (50 - 35) = 30. The top stays at y = 6 in both, 36 - 30 and 21 - 15. An inset of 0
    // behaves like 10.
    for (auto [inset, left, centreY] : { std::tuple { 0, 20, 36 }, { 10, 20, 36 }, { 30, 35, 21 } })
    {
        knob.getProperties().set ("inset", inset);
        EXPECT_NEAR (firstPainted (draw (0.5f), centreY), left, 1) << "inset " << inset;
    }

    // At 0 the pointer dot sits 0.3625 x 60 from the centre (50, 36), at 225 degrees.
    knob.getProperties().set ("inset", 10);
    knob.setColour (juce::Slider::thumbColourId, juce::Colours::white);
    // 21.75 pixels at 225 degrees is 15.4 left and 15.4 down, so the dot's centre is about (34.6,
    // 51.4).
    EXPECT_EQ (draw (0.0f).getPixelAt (34, 51).getARGB(), 0xffffffffu) << "contrast of the table's dark thumb";
    lf.setColour (juce::Slider::thumbColourId, juce::Colours::white);
    // The light and dark roles of look and knob are now swapped: if the dot contrasted with the
    // knob's override instead, both results would be the other way round.
    knob.setColour (juce::Slider::thumbColourId, juce::Colours::black);
    EXPECT_EQ (draw (0.0f).getPixelAt (34, 51).getARGB(), 0xff000000u);
}
