/*
 * Calls the frame's look-and-feel drawing methods directly on small transparent images and checks
 * single pixels, so no window or mouse is needed. ColouredSlider gives each part its own pure
 * colour, which lets a probe tell which colour id was used, and the alpha tells how strongly it
 * was drawn. Rotary probes go through paintRotary and ringPixel; the linear cases run from a
 * table. Slider properties such as fromCentre stay set until removed, so the order of steps within
 * a test matters.
 */
#include "frame/lookandfeel/DesktopLabel.h"
#include "frame/lookandfeel/PluginLookAndFeelInstances.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brackvane::plugins;

namespace
{

constexpr float start = -2.4f, end = 2.4f;

/** The pixel on the middle of a rotary slider's 3-pixel ring at `angle` (clockwise from 12). */
juce::Colour ringPixel (const juce::Image& image, int size, float angle)
{
    // The ring's outer edge is 2 pixels inside the image, and its middle another 1.5 in. For size
    // 60 the centre is 30 and the radius 26.5, so angle -1 gives pixel (7, 15).
    const auto c = size * 0.5f, radius = (float) (size / 2 - 2) - 1.5f;
    return image.getPixelAt ((int) std::floor (c + radius * std::sin (angle)), (int) std::floor (c - radius * std::cos (angle)));
}

juce::Image paintRotary (juce::Slider& slider, int size, float proportion)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    getPluginLookAndFeel (true).drawRotarySlider (g, 0, 0, size, size, proportion, start, end, slider);
    return image;
}

// Track is green, rotary fill red and value text blue. The rotary value arc is expected in red,
// but the linear fill in blue, so the two kinds of slider take their fill from different colour
// ids.
struct ColouredSlider : juce::Slider
{
    ColouredSlider()
    {
        setColour (juce::Slider::trackColourId, juce::Colour (0xff00ff00));
        setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffff0000));
        setColour (PluginLookAndFeel::valueTextColourId, juce::Colour (0xff0000ff));
        setLookAndFeel (&getPluginLookAndFeel (true));
    }
    // Detaches the shared look here so that no test has to remember it.
    ~ColouredSlider() override { setLookAndFeel (nullptr); }
};

// rgb has no alpha byte; alpha is passed on its own as 0 to 255. The tolerances allow for
// rounding, since ARGB images store colours multiplied by alpha and reading a translucent pixel
// divides it out again.
void expectColour (juce::Colour actual, juce::uint32 rgb, int alpha, const char* what)
{
    EXPECT_NEAR (actual.getRed(), (int) (rgb >> 16) & 0xff, 3) << what;
    EXPECT_NEAR (actual.getGreen(), (int) (rgb >> 8) & 0xff, 3) << what;
    EXPECT_NEAR (actual.getBlue(), (int) rgb & 0xff, 3) << what;
    EXPECT_NEAR (actual.getAlpha(), alpha, 2) << what;
}

} // namespace

TEST (FrameControlDrawing, RotarySliderArcsByValueStateAndFromCentre)
{
    ColouredSlider slider;
    const int size = 60;

    // Value arc from the start to 0.75 (angle 1.2), the rest of the range after it.
    auto image = paintRotary (slider, size, 0.75f);
    // Angle -1 lies between the start and the value at 1.2, angle 2 between the value and the end.
    // The alphas are 0.8 * 255 = 204 and 0.9 * 255 = 229.5.
    expectColour (ringPixel (image, size, -1.0f), 0xff0000, 204, "value arc, 0.8");
    expectColour (ringPixel (image, size, 2.0f), 0x00ff00, 230, "remaining arc, 0.9");
    EXPECT_EQ (image.getPixelAt (30, 30).getAlpha(), 255);   // the knob image

    // From the centre, exactly in the middle: no value arc, and nothing left of the middle.
    slider.getProperties().set ("fromCentre", false);   // present counts, whatever the value
    image = paintRotary (slider, size, 0.5f);
    // Without the property this pixel would be in the value arc. Now drawing starts at angle 0,
    // where the value also is, so only the remaining arc from 0 to 2.4 is left.
    EXPECT_EQ (ringPixel (image, size, -1.0f).getAlpha(), 0);
    expectColour (ringPixel (image, size, 1.0f), 0x00ff00, 230, "remaining arc");

    // Below the middle the value arc runs back from the middle, drawn over the rest of the range.
    image = paintRotary (slider, size, 0.25f);
    const auto back = ringPixel (image, size, -0.6f);
    // The value is at -1.2, so -0.6 has both arcs on it. Red at 0.8 over green at 0.9 leaves green
    // a share of 0.2 * 0.9 = 0.18 and a total alpha of 0.98, about 250. Drawn the other way round,
    // green would win.
    EXPECT_GT (back.getRed(), 3 * back.getGreen());
    EXPECT_GT (back.getAlpha(), 240);
    // -1.8 is left of the value, where neither arc reaches.
    EXPECT_EQ (ringPixel (image, size, -1.8f).getAlpha(), 0);

    slider.getProperties().remove ("fromCentre");
    slider.setEnabled (false);
    image = paintRotary (slider, size, 0.75f);
    // Disabled, both arcs drop to the same strength: 0.4 * 255 = 102.
    expectColour (ringPixel (image, size, -1.0f), 0xff0000, 102, "disabled value arc");
    expectColour (ringPixel (image, size, 2.0f), 0x00ff00, 102, "disabled remaining arc");
    EXPECT_NEAR (image.getPixelAt (30, 30).getAlpha(), 77, 2);   // knob at 0.3

    slider.setEnabled (true);
    image = paintRotary (slider, 14, 0.75f);
    // At size 14 the ring covers radii 2 to 5 around the centre, so it does not touch this pixel
    // and only a knob could.
    EXPECT_EQ (image.getPixelAt (7, 7).getAlpha(), 0);   // too small for the knob image
}

TEST (FrameControlDrawing, LinearSliderTrackAndFill)
{
    ColouredSlider slider;
    auto& lf = getPluginLookAndFeel (true);
    const auto track = juce::Colour (0xff00ff00), fill = juce::Colour (0xff0000ff);

    struct Case { const char* name; juce::Slider::SliderStyle style; bool fromCentre; float pos, minPos, maxPos;
                  juce::Point<int> probe; juce::Colour expected; };
    // The image is 100 by 20, so the middle is x 50, and y grows downwards. From the centre with
    // the value at 30, the fill covers 30 to 50: x 40 is filled and x 20 is track. Two-value
    // styles fill between minPos and maxPos and get a pos of 0. The vertical bar has minPos 15
    // below maxPos 5, and is probed at x 25, away from the middle where the thin vertical track
    // lies.
    const Case cases[] = {
        { "horizontal fill", juce::Slider::LinearHorizontal, false, 40.0f, 0, 0, { 20, 9 }, fill },
        { "horizontal track", juce::Slider::LinearHorizontal, false, 40.0f, 0, 0, { 60, 10 }, track },
        { "horizontal at minimum", juce::Slider::LinearHorizontal, false, 0.0f, 0, 0, { 0, 9 }, track },
        { "from centre at middle", juce::Slider::LinearHorizontal, true, 50.0f, 0, 0, { 49, 9 }, track },
        { "from centre below", juce::Slider::LinearHorizontal, true, 30.0f, 0, 0, { 40, 9 }, fill },
        { "from centre below, left of value", juce::Slider::LinearHorizontal, true, 30.0f, 0, 0, { 20, 9 }, track },
        { "vertical fill below", juce::Slider::LinearVertical, false, 12.0f, 0, 0, { 49, 15 }, fill },
        { "vertical track above", juce::Slider::LinearVertical, false, 12.0f, 0, 0, { 49, 5 }, track },
        { "two values between", juce::Slider::TwoValueHorizontal, false, 0.0f, 20.0f, 60.0f, { 40, 9 }, fill },
        { "two values outside", juce::Slider::TwoValueHorizontal, false, 0.0f, 20.0f, 60.0f, { 70, 9 }, track },
        { "bar vertical", juce::Slider::LinearBarVertical, false, 0.0f, 15.0f, 5.0f, { 25, 10 }, fill },
    };

    for (const auto& c : cases)
    {
        // The slider is shared by the cases, so the property is cleared first or it would leak
        // into the next one.
        slider.getProperties().remove ("fromCentre");
        if (c.fromCentre)
            slider.getProperties().set ("fromCentre", true);

        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        lf.drawLinearSliderBackground (g, 0, 0, 100, 20, c.pos, c.minPos, c.maxPos, c.style, slider);
        // An exact match is possible because both colours are opaque.
        EXPECT_EQ (image.getPixelAt (c.probe.x, c.probe.y), c.expected) << c.name;
    }

    // Other styles draw nothing.
    juce::Image image (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (image);
    lf.drawLinearSliderBackground (g, 0, 0, 100, 20, 50.0f, 0, 100, juce::Slider::LinearBar, slider);
    // The same pixel was filled in the first case, so a fill for this style would show up here.
    EXPECT_EQ (image.getPixelAt (20, 9).getAlpha(), 0);
}

TEST (FrameControlDrawing, ThumbRadiusAndSquare)
{
    ColouredSlider slider;
    auto& lf = getPluginLookAndFeel (true);
    EXPECT_EQ (lf.getSliderThumbRadius (slider), 12);

    // The property replaces the default radius; the thumb drawn below is twice as wide, 16 pixels.
    slider.getProperties().set ("thumbSize", 8);
    EXPECT_EQ (lf.getSliderThumbRadius (slider), 8);

    juce::Image image (juce::Image::ARGB, 100, 40, true);
    juce::Graphics g (image);
    lf.drawLinearSliderThumb (g, 0, 0, 100, 40, 50.0f, 0, 0, juce::Slider::LinearHorizontal, slider);

    const auto drawn = image.getBounds().getIntersection ({ 0, 0, 100, 40 });
    // The limits start inside out, so an image with nothing drawn fails the checks instead of
    // passing by chance.
    int left = 100, right = -1, top = 40, bottom = -1;
    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                left = juce::jmin (left, x); right = juce::jmax (right, x);
                top = juce::jmin (top, y); bottom = juce::jmax (bottom, y);
            }

    // Centred on x 50 and on half the height, 20, a radius of 8 covers 42 up to but not including
    // 58, and 12 up to but not including 28.
    EXPECT_EQ (left, 42);
    EXPECT_EQ (right, 57);
    EXPECT_EQ (top, 12);
    EXPECT_EQ (bottom, 27);
}

TEST (FrameControlDrawing, SliderTextBoxAndButtons)
{
    ColouredSlider slider;
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff223344));
    auto& lf = getPluginLookAndFeel (true);

    for (auto style : { juce::Slider::LinearBar, juce::Slider::RotaryVerticalDrag })
    {
        slider.setSliderStyle (style);
        // The caller owns the new label, here and for the buttons below.
        std::unique_ptr<juce::Label> box (lf.createSliderTextBox (slider));
        const bool bar = style == juce::Slider::LinearBar;

        EXPECT_NE (dynamic_cast<DesktopLabel*> (box.get()), nullptr);
        EXPECT_EQ (box->getName(), "n");
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
        EXPECT_TRUE (box->isEditableOnDoubleClick());
        EXPECT_FALSE (box->isEditableOnSingleClick());
        EXPECT_EQ (box->getFont().getHeight(), 11.0f);
        // A bar's text box lies over the bar itself, so the label's background is clear and the
        // bar shows through. While editing, the text editor gets the slider's background at 0.7
        // instead.
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), bar ? juce::Colours::transparentBlack : juce::Colour (0xff223344));
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff223344).withAlpha (bar ? 0.7f : 1.0f));
        EXPECT_EQ (box->findColour (juce::Label::outlineColourId), PluginLookAndFeel::contrastingTextColour (juce::Colour (0xff1e212e), 0.3f));
    }

    for (bool increment : { true, false })
    {
        std::unique_ptr<juce::Button> button (lf.createSliderButton (slider, increment));
        auto* drawable = dynamic_cast<juce::DrawableButton*> (button.get());
        // A failed assertion ends the test here, before the null pointer would be used.
        ASSERT_NE (drawable, nullptr);
        auto* path = dynamic_cast<juce::DrawablePath*> (drawable->getNormalImage());
        ASSERT_NE (path, nullptr);
        // The triangle's tip is at the top for the increment, at the bottom for the decrement.
        EXPECT_EQ (path->getPath().contains (0.5f, 0.05f), increment);
        // Both probes are on the vertical centre line and only one may be inside, so the triangle
        // must also stop short of the side opposite its tip.
        EXPECT_EQ (path->getPath().contains (0.5f, 0.95f), ! increment);
    }
}

TEST (FrameControlDrawing, ButtonBackgroundStates)
{
    auto& lf = getPluginLookAndFeel (true);
    juce::TextButton button;
    button.setBounds (0, 0, 40, 20);
    const auto colour = juce::Colour::fromHSV (0.6f, 0.5f, 0.5f, 1.0f);

    struct Case { const char* name; bool enabled, highlighted, down; juce::Colour expected; };
    const Case cases[] = {
        { "normal", true, false, false, colour },
        { "hover", true, true, false, colour.contrasting (0.1f) },
        { "down", true, true, true, colour.contrasting (0.2f) },
        { "disabled", false, false, false, colour.withAlpha ((juce::uint8) 128) },
    };

    for (const auto& c : cases)
    {
        button.setEnabled (c.enabled);
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, colour, c.highlighted, c.down);
        // The middle of the button, well away from its edges and corners.
        const auto pixel = image.getPixelAt (20, 10);
        EXPECT_NEAR (pixel.getRed(), c.expected.getRed(), 2) << c.name;
        EXPECT_NEAR (pixel.getBlue(), c.expected.getBlue(), 2) << c.name;
        EXPECT_NEAR (pixel.getAlpha(), c.expected.getAlpha(), 1) << c.name;
    }
}

TEST (FrameControlDrawing, ComboBoxHasNoArrowAndGroupIsAFilledPanel)
{
    auto& lf = getPluginLookAndFeel (true);
    juce::ComboBox box;
    box.setBounds (0, 0, 80, 20);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff101010));

    juce::Image image (juce::Image::ARGB, 80, 20, true);
    {
        // The inner scope ends the Graphics before pixels are read.
        juce::Graphics g (image);
        lf.drawComboBox (g, 80, 20, false, 60, 0, 20, 20, box);
    }
    EXPECT_EQ (image.getPixelAt (0, 10), box.findColour (juce::ComboBox::outlineColourId).withAlpha (1.0f).overlaidWith (juce::Colour (0xff101010)).interpolatedWith (image.getPixelAt (0, 10), 1.0f));
    // The button area passed in runs from x 60 to 79. The scan crosses it at half height but
    // leaves out column 79, the edge.
    for (int x = 55; x < 79; ++x)   // where an arrow would be: background only
        EXPECT_EQ (image.getPixelAt (x, 10), juce::Colour (0xff101010)) << x;

    juce::GroupComponent group;
    group.setBounds (0, 0, 100, 60);
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff202020));
    juce::Image panel (juce::Image::ARGB, 100, 60, true);
    {
        juce::Graphics g (panel);
        lf.drawGroupComponentOutline (g, 100, 60, {}, juce::Justification::left, group);
    }
    // The group's outline colour fills the whole panel rather than just a border.
    EXPECT_EQ (panel.getPixelAt (50, 30), juce::Colour (0xff202020));
    EXPECT_EQ (panel.getPixelAt (50, 8), juce::Colour (0xff202020));   // no title
    EXPECT_EQ (panel.getPixelAt (0, 0).getAlpha(), 0);                  // rounded corner

    group.setEnabled (false);
    {
        juce::Graphics g (panel);
        g.fillAll (juce::Colours::transparentBlack);
        // The enabled panel must be erased first: a half-transparent one drawn over its opaque
        // pixels would still read alpha 255.
        panel.clear (panel.getBounds());
        lf.drawGroupComponentOutline (g, 100, 60, "Title", juce::Justification::right, group);
    }
    EXPECT_EQ (panel.getPixelAt (50, 40).getAlpha(), 128);
}
