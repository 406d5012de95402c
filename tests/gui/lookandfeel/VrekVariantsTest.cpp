/*
 * Renders controls through six look-and-feel classes into off-screen images and compares pixels,
 * and asks the same classes and their drawing helpers for bounds, fonts, radii and outlines to
 * compare with fixed numbers. The `looks` table supplies fresh instances by index, and paintWith
 * attaches one to a component, paints it and detaches it again. A broad smoke test covers each
 * look with several controls and sizes, while the tests after it pin exact values for single
 * variants. Tests share no mutable state, but within a test a component or look can carry
 * properties, colours or a remembered font from one step to the next, so the order of steps counts
 * there.
 */
#include "VrekTestKit.h"

#include "gui/components/XYPad.h"
#include "gui/lookandfeel/VrekLookAndFeel.h"
#include "gui/lookandfeel/VrekLookAndFeelA.h"
#include "gui/lookandfeel/VrekLookAndFeelB.h"
#include "gui/lookandfeel/VrekLookAndFeelC.h"
#include "gui/lookandfeel/VrekLookAndFeelD.h"
#include "gui/lookandfeel/VrekLookAndFeelE.h"
#include "gui/lookandfeel/VrekKnobOutlines.h"
#include "gui/lookandfeel/VrekVariantSliderDrawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace brackvane_utilities;
using vantor_test::countPaintedPixels;
using vantor_test::renderImage;

namespace
{
// Pairs a label for failure messages with a factory. Each call of make builds a new look, so a
// font or typeface remembered by one instance cannot reach another test.
struct Look
{
    const char* name;
    std::function<std::unique_ptr<juce::LookAndFeel_V4>()> make;
};

// The order is relied on: the combo and fader tables pick entries by index, with looks[1] as A up
// to looks[5] as E. Inserting or moving a row would silently test another look against the old
// numbers.
const Look looks[] = {
    { "Vrek", [] { return std::make_unique<VrekLookAndFeel>(); } },   { "A", [] { return std::make_unique<VrekLookAndFeelA>(); } },
    { "B", [] { return std::make_unique<VrekLookAndFeelB>(); } },     { "C", [] { return std::make_unique<VrekLookAndFeelC>(); } },
    { "D", [] { return std::make_unique<VrekLookAndFeelD>(); } },     { "E", [] { return std::make_unique<VrekLookAndFeelE>(); } },
};

/** Paints the component with the look into an image of its size. */
juce::Image paintWith (juce::LookAndFeel& look, juce::Component& c, int w, int h)
{
    c.setLookAndFeel (&look);
    c.setBounds (0, 0, w, h);
    // Sent after the bounds are set, so that what the component rebuilds on a look change is built
    // for the final size.
    c.sendLookAndFeelChange();
    // The image is at least 1 x 1 because an image needs a positive size, while the component
    // keeps its real size. A 0 x 0 component is therefore still painted with empty bounds.
    auto image = renderImage (juce::jmax (1, w), juce::jmax (1, h), [&] (juce::Graphics& g) { c.paintEntireComponent (g, false); });
    // Detaches the look before returning, since a component must not keep pointing to a look that
    // dies first. In PadThumbs, for example, `b` is declared after `pad` and so is destroyed
    // before it.
    c.setLookAndFeel (nullptr);
    return image;
}

/** The typeface a look holding one typeface "Lato" of the style picks for the font; `held` gets
    the held one. */
template <typename LookType>
juce::Typeface::Ptr pickFace (const char* style, const juce::Font& font, juce::Typeface::Ptr& held)
{
    // Deriving from the look lets the test put a face straight into its typeface list. The
    // `this->` is needed because the base class depends on the template parameter.
    struct WithFace : LookType
    {
        explicit WithFace (const char* s)
        {
            auto* face = new juce::CustomTypeface();
            // Only the name and style matter here: no glyphs are added, as the face is compared by
            // pointer and not drawn.
            face->setCharacteristics ("Lato", s, 0.8f, 0);
            this->typefaces.add (face);
        }
        juce::Typeface::Ptr first() const { return this->typefaces[0]; }
    };

    WithFace look (style);
    // Takes a counted reference, so the face outlives the local look and its address cannot be
    // reused by another face before the caller compares the two.
    held = look.first();
    return look.getTypefaceForFont (font);
}
} // namespace

// Every look builds and draws each control in each state and style, also at degenerate sizes.
TEST (VrekVariants, EveryLookDrawsEveryControl)
{
    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.name);
        // Declared before the controls, so it is destroyed after them.
        auto lf = look.make();
        EXPECT_EQ (lf->getDefaultScrollbarWidth(), 10);
        // A cast across to the pad's drawing interface, which is not part of LookAndFeel_V4. Null
        // would mean that the look cannot draw the pad.
        EXPECT_NE (dynamic_cast<XYComponent::LookAndFeelMethods*> (lf.get()), nullptr);
        EXPECT_NE (lf->getTypefaceForFont (juce::Font (12.0f)), nullptr);

        juce::TextButton text ("Text");
        juce::ToggleButton toggle ("Toggle");
        juce::ComboBox box;
        box.addItem ("One", 1);
        box.setSelectedId (1);
        juce::GroupComponent group ("g", "Group");
        group.getProperties().set ("roundRadius", 4);
        corvant::XYPad pad (1, 2);

        // Four combinations of on and enabled with four paintings each give 16 images per look.
        for (bool on : { false, true })
            for (bool enabled : { true, false })
            {
                text.setToggleState (on, juce::dontSendNotification);
                toggle.setToggleState (on, juce::dontSendNotification);
                text.setEnabled (enabled);
                toggle.setEnabled (enabled);
                // Wide and tall sizes are both needed because the body geometry depends on the
                // shape: B fills an 80 x 24 button but insets the body of a 40 x 60 one.
                EXPECT_GT (countPaintedPixels (paintWith (*lf, text, 80, 24)), 0);
                EXPECT_GT (countPaintedPixels (paintWith (*lf, text, 30, 60)), 0);
                EXPECT_GT (countPaintedPixels (paintWith (*lf, toggle, 30, 60)), 0);
                EXPECT_GT (countPaintedPixels (paintWith (*lf, toggle, 80, 24)), 0);
            }

        EXPECT_GT (countPaintedPixels (paintWith (*lf, box, 100, 24)), 0);
        EXPECT_GT (countPaintedPixels (paintWith (*lf, group, 120, 80)), 0);
        EXPECT_GT (countPaintedPixels (paintWith (*lf, pad, 120, 80)), 0);

        using S = juce::Slider;
        // Eight styles with three intervals give 24 sliders per look. Interval 0 is continuous,
        // 0.01 gives 100 steps, and 0.15 gives 6.67 steps, so the last mark does not fall on the
        // end of the range.
        for (auto style : { S::RotaryHorizontalVerticalDrag, S::LinearHorizontal, S::LinearVertical, S::LinearBar, S::LinearBarVertical,
                            S::TwoValueHorizontal, S::ThreeValueVertical, S::IncDecButtons })
            for (double interval : { 0.0, 0.01, 0.15 })
            {
                S slider (style, S::NoTextBox);
                slider.setRange (0.0, 1.0, interval);
                // 0.3 is a multiple of both nonzero intervals (30 x 0.01 and 2 x 0.15), so
                // snapping leaves the value alike in all three rounds.
                slider.setValue (0.3);
                slider.getProperties().set ("center", 0.5);
                slider.getProperties().set ("inset", 2);
                slider.getProperties().set ("showValueText", true);
                EXPECT_GT (countPaintedPixels (paintWith (*lf, slider, 120, 60)), 0) << style << " " << interval;
                EXPECT_GT (countPaintedPixels (paintWith (*lf, slider, 40, 160)), 0) << style << " " << interval;
                // The result is dropped on purpose: at such sizes there may be nothing to see, so
                // the call only has to return.
                paintWith (*lf, slider, 0, 0);
                paintWith (*lf, slider, 3, 2);
            }

        // The list type is spelled out because the five pointers have different types and no
        // common one would be deduced.
        for (auto* c : std::initializer_list<juce::Component*> { &text, &toggle, &box, &group, &pad })
        {
            paintWith (*lf, *c, 0, 0);
            paintWith (*lf, *c, 2, 1);
        }
    }
}

TEST (VrekVariants, ButtonBodyAndTextAreas)
{
    using juce::Rectangle;
    // Inset bodies are centred across the width and within the top three quarters of the height,
    // leaving the bottom quarter for text. For A at 40 x 60 the top part is 45 high, so a body
    // 22.5 high starts at (45 - 22.5) / 2 = 11.25.
    struct Case { VrekVariant variant; float w, h; Rectangle<float> body; float font; };
    const Case cases[] = {
        { VrekVariant::A, 40, 60, { 5, 11.25f, 30, 22.5f }, 15 },
        { VrekVariant::B, 40, 60, { 5, 11.25f, 30, 22.5f }, 11.25f },
        { VrekVariant::B, 80, 24, { 0, 0, 80, 24 }, 17 },
        { VrekVariant::C, 80, 20, { 0, 0, 80, 20 }, 15 },
        { VrekVariant::D, 40, 60, { 11, 13.5f, 18, 18 }, 9 },
        { VrekVariant::D, 80, 24, { 0, 0, 80, 24 }, 14.4f },
        { VrekVariant::E, 100, 20, { 12.5f, 3.75f, 75, 7.5f }, 5 },
        { VrekVariant::E, 40, 80, { 5, 15, 30, 30 }, 15 },
    };

    for (const auto& c : cases)
    {
        // Exact comparison works because the expected coordinates are multiples of a quarter,
        // which floats hold exactly. The font heights include 14.4, which they do not, hence the
        // float comparison below.
        EXPECT_EQ (VrekControlDrawing::getButtonBodyArea (c.variant, c.w, c.h), c.body) << (int) c.variant << " " << c.w;
        EXPECT_FLOAT_EQ (VrekControlDrawing::getButtonFontHeight (c.variant, c.w, c.h), c.font) << (int) c.variant << " " << c.w;
    }

    // The text strip is the bottom quarter: 20 / 4 = 5 high from y 15 here, and 60 / 4 = 15 high
    // from y 45 in the next line, where the strip is taller than the 11.25 font.
    EXPECT_EQ (VrekControlDrawing::getButtonTextArea (VrekVariant::E, 100, 20, 5), Rectangle<float> (0, 15, 100, 5));
    EXPECT_EQ (VrekControlDrawing::getButtonTextArea (VrekVariant::C, 40, 60, 11.25f), Rectangle<float> (0, 45, 40, 15));
}

TEST (VrekVariants, ComboFontsAndPopupFonts)
{
    struct Case { const Look& look; int height; float comboFont; juce::Rectangle<int> label; };
    // The box is 100 wide, so side insets of 1 or 4 leave 98 or 92. The label starts at y 2 in
    // each row; A also keeps 2 free below (30 - 4 = 26), while the others reach the bottom edge
    // (30 - 2 = 28).
    const Case cases[] = { { looks[1], 30, 15, { 1, 2, 98, 26 } }, { looks[2], 30, 17, { 4, 2, 92, 28 } }, { looks[3], 10, 9, { 4, 2, 92, 8 } },
                           { looks[4], 30, 12, { 1, 2, 98, 28 } }, { looks[5], 12, 10, { 1, 2, 98, 10 } } };

    for (const auto& c : cases)
    {
        auto lf = c.look.make();
        juce::ComboBox box;
        box.setSize (100, c.height);
        juce::Label label;
        // This one call sets both the label's bounds and its font, so it has to come before the
        // label checks.
        lf->positionComboBoxText (box, label);
        EXPECT_FLOAT_EQ (lf->getComboBoxFont (box).getHeight(), c.comboFont) << c.look.name;
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), c.comboFont) << c.look.name;
        EXPECT_EQ (label.getBounds(), c.label) << c.look.name;
    }

    EXPECT_FLOAT_EQ (VrekLookAndFeelA().getPopupMenuFont().getHeight(), 18.0f);
    EXPECT_FLOAT_EQ (VrekLookAndFeelC().getPopupMenuFont().getHeight(), 17.0f);

    // B's popup menus take the font of the last combo box it drew.
    VrekLookAndFeelB b;
    // Has to be checked before the drawing below, because drawing changes what this look returns.
    EXPECT_EQ (b.getPopupMenuFont(), juce::Font());
    juce::ComboBox box;
    box.setSize (100, 12);
    renderImage (100, 12, [&] (juce::Graphics& g) { b.drawComboBox (g, 100, 12, false, 0, 0, 0, 0, box); });
    EXPECT_FLOAT_EQ (b.getPopupMenuFont().getHeight(), 10.0f);
}

TEST (VrekVariants, TypefaceRulesPerLook)
{
    const juce::Font latoBook ("Lato", "Book", 12.0f), latoBold ("Lato", "Bold", 12.0f), other ("Other", "Regular", 12.0f);
    juce::Typeface::Ptr held;

    // Both operands refer to the same `held`, which pickFace fills before the comparison runs, so
    // the order in which the arguments are evaluated does not matter.
    EXPECT_EQ (pickFace<VrekLookAndFeelB> ("Regular", latoBook, held), held) << "B: keys without Regular and Book match";
    // Bold stays in the key, so "Lato" with Bold does not match the held Regular face and B picks
    // another one.
    EXPECT_NE (pickFace<VrekLookAndFeelB> ("Regular", latoBold, held), held);
    EXPECT_EQ (pickFace<VrekLookAndFeelC> ("Regular", latoBold, held), held) << "C: the name alone when no style matches";
    EXPECT_EQ (pickFace<VrekLookAndFeelD> ("Bold", latoBold, held), held);
    EXPECT_EQ (pickFace<VrekLookAndFeelA> ("Bold", latoBook, held), held) << "A: the name decides";
    EXPECT_EQ (pickFace<VrekLookAndFeelE> ("Bold", latoBook, held), held);

    for (const auto& look : looks)
    {
        auto lf = look.make();
        ASSERT_NE (lf->getTypefaceForFont (other), nullptr) << look.name << ": the framework's face";
    }
}

TEST (VrekVariants, SliderNumbers)
{
    using namespace VrekVariantSliderDrawing;

    // End index and major marks: 12.5 rounds to 12 (halves to even); 6.67 rounds up in B and C only.
    for (auto v : { VrekVariant::B, VrekVariant::C, VrekVariant::D })
        EXPECT_EQ (getEndIndex (v, 12.5f), 12);
    // 20 / 3 is 1 / 0.15, the uneven step count that the drawing test also uses.
    EXPECT_EQ (getEndIndex (VrekVariant::B, 20.0f / 3.0f), 7);
    EXPECT_EQ (getEndIndex (VrekVariant::D, 20.0f / 3.0f), 6);
    // Index 6 is not the end for C, which rounds 6.67 up to 7, but it is for D in the next line,
    // which ends at 6.
    EXPECT_FALSE (isMajorIndex (VrekVariant::C, 6, 20.0f / 3.0f, 0.0f));
    EXPECT_TRUE (isMajorIndex (VrekVariant::D, 6, 20.0f / 3.0f, 0.0f));
    // The centre 0.5 lies at 0.5 x 6.67 = 3.33, whose nearest index is 3.
    EXPECT_TRUE (isMajorIndex (VrekVariant::D, 3, 20.0f / 3.0f, 0.5f)) << "the index at the centre";

    // Thumb radii of a 100 x 100 slider.
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (100, 100);
    struct RadiusCase { VrekVariant v; int horizontal, vertical; };
    // D alone has different radii for the two directions. B's 12 is 0.12 x 100, below the cap of
    // 16 that the fader layouts reach at a length of 200.
    for (auto c : { RadiusCase { VrekVariant::A, 20, 20 }, RadiusCase { VrekVariant::B, 12, 12 }, RadiusCase { VrekVariant::C, 16, 16 },
                    RadiusCase { VrekVariant::D, 28, 24 }, RadiusCase { VrekVariant::E, 20, 20 } })
    {
        // getThumbRadius reads the direction from the slider, so the style has to be set before
        // each call.
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        EXPECT_EQ (getThumbRadius (c.v, slider), c.horizontal) << (int) c.v;
        slider.setSliderStyle (juce::Slider::LinearVertical);
        EXPECT_EQ (getThumbRadius (c.v, slider), c.vertical) << (int) c.v;
    }

    // E's meter: 64 bars at 5, 8, ... 194, those left of the thumb at 100 active.
    const auto bars = getMeterBars ({ 0, 0, 200, 20 }, 100.0f, false);
    // The band is the area reduced by 5 on each side: 200 x 20 becomes 190 x 10.
    EXPECT_EQ (bars.band, juce::Rectangle<float> (5, 5, 190, 10));
    // Bar i starts at 5 + 3i. The last one before 100 is i = 31 at 98, which makes 32 active bars;
    // the remaining 32 start at 101, and the last of them is at 101 + 31 x 3 = 194.
    EXPECT_EQ (bars.active.getNumRectangles(), 32);
    EXPECT_EQ (bars.inactive.getNumRectangles(), 32);
    EXPECT_EQ (bars.inactive.getRectangle (31).getX(), 194.0f);
    const auto upright = getMeterBars ({ 0, 0, 20, 200 }, 100.0f, true);
    EXPECT_EQ (upright.active.getNumRectangles() + upright.inactive.getNumRectangles(), 64);
    EXPECT_EQ (upright.active.getNumRectangles(), 32) << "bars below the thumb";
}

TEST (VrekVariants, FaderLayouts)
{
    struct Case { const Look& look; juce::Slider::SliderStyle style; int w, h; juce::Rectangle<int> bounds; };
    using S = juce::Slider;
    // Insets are equal at both ends, and thin tracks are centred across. For A, 23 + 154 + 23 =
    // 200 along the track, and 13 + 4 / 2 = 15 is the middle of the height 30. B keeps the full
    // cross size and only gives up its radius of 16 at each end.
    const Case cases[] = {
        { looks[1], S::LinearHorizontal, 200, 30, { 23, 13, 154, 4 } },   // A as the base look
        { looks[2], S::LinearVertical, 30, 200, { 0, 16, 30, 168 } },     // B: r 16
        { looks[2], S::LinearHorizontal, 200, 30, { 16, 0, 168, 30 } },   // B: r 16 (0.12 x 200 capped)
        { looks[4], S::LinearHorizontal, 200, 60, { 14, 28, 172, 4 } },   // D: r 28, e 14
        { looks[5], S::LinearHorizontal, 200, 30, { 23, 12, 154, 6 } },   // E: thickness up to 8
        { looks[5], S::Rotary, 200, 30, { 0, 0, 200, 30 } },
    };

    for (const auto& c : cases)
    {
        auto lf = c.look.make();
        S slider (c.style, S::NoTextBox);
        slider.setSize (c.w, c.h);
        const auto layout = lf->getSliderLayout (slider);
        if (c.style != S::Rotary)
        {
            EXPECT_EQ (layout.sliderBounds, c.bounds) << c.look.name;
        }
        // The sliders are built with NoTextBox, so no space may be set aside for one.
        EXPECT_TRUE (layout.textBoxBounds.isEmpty()) << c.look.name;
    }
}

TEST (VrekVariants, PadThumbs)
{
    // E: a ring of radius dotRadius - 2 and a dot around the point (60, 35) of a 120 x 70 pad.
    VrekLookAndFeelE e;
    corvant::XYPad pad (1, 2);
    pad.setXValue (0.5f);
    pad.setYValue (0.5f);
    // Paints anew on each call, so a property set on the pad between two checks shows in the next
    // one.
    const auto red = [&] (int x, int y) { return paintWith (e, pad, 120, 70).getPixelAt (x, y).getRed(); };

    EXPECT_EQ (paintWith (e, pad, 120, 70).getPixelAt (60, 35).getARGB(), 0xffffd454u) << "the dot";
    // 68 is 8 right of the point, so the ring at dotRadius - 2 implies a radius of 10 when the
    // property is not set. The next check, 18 away, must find only the darker background.
    EXPECT_GT (red (68, 35), 110) << "the ring at radius 8 without a dotRadius";
    EXPECT_LT (red (78, 35), 100);
    pad.getProperties().set ("dotRadius", 20); // pad area (10, 10, 100, 50): the point stays
    EXPECT_GT (red (78, 35), 110) << "the ring at radius 18";
    // With the ring moved out to 18, the spot 8 from the point lies in the dark gap between dot
    // and ring.
    EXPECT_LT (red (68, 35), 100);

    // B: the pad's own colours count, and the ball is dark around a light centre.
    VrekLookAndFeelB b;
    // A colour set on the component itself takes precedence over the look's. The pad also still
    // carries the dotRadius of 20 from above.
    pad.setColour (XYComponent::backgroundColourId, juce::Colours::navy);
    const auto ball = paintWith (b, pad, 120, 70);
    EXPECT_EQ (ball.getPixelAt (112, 8).getARGB(), juce::Colours::navy.getARGB()) << "between grid lines";
    // Navy has a brightness of about 0.5, so a value under 0.35 shows that the ball covers the
    // background here. Navy has no red either, so the red in the next check must come from the
    // dot.
    EXPECT_LT (ball.getPixelAt (60 + 7, 35).getBrightness(), 0.35f) << "inside the ball";
    EXPECT_GT (ball.getPixelAt (60, 35).getRed(), 0x90) << "the thumb dot";
}

TEST (VrekVariants, KnobOutlinesHaveTheirGeometry)
{
    // The rims and the gear are centred on the origin (-13.905 + 27.81 / 2 = 0), but the fluted
    // cap lies far from it, around (31.8, 474.6). Code that places the cap has to allow for that
    // offset.
    struct Case { const char* name; const juce::Path& path; juce::Rectangle<float> bounds; };
    const Case cases[] = {
        { "fluted cap", VrekKnobOutlines::getFlutedCap(), { 14.038f, 457.006f, 35.557f, 35.251f } },
        { "large rim", VrekKnobOutlines::getNotchedRimLarge(), { -13.905f, -13.905f, 27.81f, 27.81f } },
        { "small rim", VrekKnobOutlines::getNotchedRimSmall(), { -11.95f, -11.95f, 23.9f, 23.9f } },
        { "gear cap", VrekKnobOutlines::getGearCap(), { -13.0f, -12.955f, 26.0f, 25.91f } },
    };

    for (const auto& c : cases)
    {
        const auto b = c.path.getBounds();
        EXPECT_NEAR (b.getX(), c.bounds.getX(), 0.02f) << c.name;
        EXPECT_NEAR (b.getY(), c.bounds.getY(), 0.02f) << c.name;
        EXPECT_NEAR (b.getWidth(), c.bounds.getWidth(), 0.02f) << c.name;
        EXPECT_NEAR (b.getHeight(), c.bounds.getHeight(), 0.02f) << c.name;
        // The winding rule decides how overlapping parts of an outline fill, which the bounds
        // alone would not reveal.
        EXPECT_TRUE (c.path.isUsingNonZeroWinding()) << c.name;
    }

    // Notch floors sit one unit in; the gear's roots lie between its teeth.
    const auto& rim = VrekKnobOutlines::getNotchedRimLarge();
    // Angles run clockwise from the top, and y grows downwards, so a point at angle a and radius r
    // is (r sin a, -r cos a). The floor of the top notch lies between radius 12.9, which is
    // filled, and 13.1, which is not.
    EXPECT_TRUE (rim.contains (0.0f, -12.9f));
    EXPECT_FALSE (rim.contains (0.0f, -13.1f)) << "inside the notch at 0 degrees";
    // 0.2618 radians are 15 degrees, which puts the point at about (3.60, -13.43), in the full
    // rim.
    EXPECT_TRUE (rim.contains (std::sin (0.2618f) * 13.9f, -std::cos (0.2618f) * 13.9f)) << "between notches, at 15 degrees";
    const auto& gear = VrekKnobOutlines::getGearCap();
    EXPECT_FALSE (gear.contains (0.0f, -11.5f)) << "a root at 0 degrees";
    // 0.31416 radians are 18 degrees. The tooth is filled out to 12.5 at least, while the root at
    // the top is already empty at 11.5.
    EXPECT_TRUE (gear.contains (std::sin (0.31416f) * 12.5f, -std::cos (0.31416f) * 12.5f)) << "a tooth at 18 degrees";
}

TEST (VrekVariants, ButtonBodiesFollowTheStateGiven)
{
    // B's body takes state colours; D's takes the highlight and down flags instead.
    VrekLookAndFeelB b;
    juce::TextButton button;
    button.setSize (80, 24);
    // Draws the body alone, without text, and reads the middle pixel of the 80 x 24 button. State
    // and flags are passed in separately, so each can be varied while the button itself stays
    // unchanged.
    const auto centre = [&] (VrekVariant v, corvant::ComponentState state, bool highlighted, bool down) {
        return renderImage (80, 24, [&] (juce::Graphics& g) {
            VrekControlDrawing::drawVariantButtonBody (g, v, VrekPalette { b, button, state }, button, { 80, 24 }, highlighted, down);
        }).getPixelAt (40, 12).getBrightness();
    };

    using corvant::ComponentState;
    const float normal = centre (VrekVariant::B, ComponentState::normal, false, false);
    // Disabled halves the brightness and pressed raises it by a fifth, relative to the normal body
    // drawn by the same code, so the checks hold for other base colours too.
    EXPECT_NEAR (centre (VrekVariant::B, ComponentState::disabled, false, false), 0.5f * normal, 0.02f);
    EXPECT_NEAR (centre (VrekVariant::B, ComponentState::pressed, false, false), 1.2f * normal, 0.02f);
    // One step of an 8-bit channel is about 0.004, so 0.005 allows a single rounding step and no
    // real change.
    EXPECT_NEAR (centre (VrekVariant::B, ComponentState::normal, true, true), normal, 0.005f) << "flags unused";

    const float flat = centre (VrekVariant::D, ComponentState::normal, false, false);
    EXPECT_NEAR (centre (VrekVariant::D, ComponentState::pressed, false, false), flat, 0.005f) << "state unused";
    EXPECT_LT (centre (VrekVariant::D, ComponentState::normal, true, false), flat);
    // Together with the line above, this fixes the order for D: plain is brightest, highlighted is
    // darker and down is darkest.
    EXPECT_LT (centre (VrekVariant::D, ComponentState::normal, false, true), centre (VrekVariant::D, ComponentState::normal, true, false));
}
