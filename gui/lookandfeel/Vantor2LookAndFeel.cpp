/*
 * Sets up the colours and embedded typefaces of a JUCE look-and-feel and paints its sliders,
 * buttons, group frames and smaller widgets. The framework's callbacks for sliders and buttons
 * read the interaction state from the component and pass it to an overload that does the drawing,
 * so both routes give the same picture for the same state. Geometry, state colours and whole
 * widgets shared with other code come from the drawing and corvant helpers; the knob, bevel,
 * embossing and group frame are built here. The constructor must fill the palette before the
 * colours copied from it. Group frames are painted through an image cache kept per group.
 */
#include "gui/lookandfeel/Vantor2LookAndFeel.h"

#include "gui/builder/GUIPropertyIds.h"
#include "gui/components/LabelSlider.h"
#include "gui/lookandfeel/LookAndFeelDrawing.h"
#include "utilities/GraphicsHelpers.h"

using corvant::ComponentState;
namespace drawing = corvant::lookandfeel;

// Both text buttons and groups get their font here, and linear sliders hand it on as a callback,
// so one property on a component changes its text wherever this function is used.
juce::Font getComponentFontForHeight (const juce::Component& component, float height)
{
    // A font property wins outright: the height argument is then ignored, including the 13-pixel
    // cap that getTextButtonFont applies.
    if (const auto* font = component.getProperties().getVarPointer (corvant::IDs::font))
        return juce::Font::fromString (font->toString());

    return drawing::getLookAndFeelFontForHeight (component.getLookAndFeel(), height);
}

// Colours come first, then the default sans-serif face, then the four named faces. A palette entry
// must be set before any line that copies it, because a copy does not follow later changes.
Vantor2LookAndFeel::Vantor2LookAndFeel()
{
    using brackvane_utilities::getContrastingColour;
    using juce::Colour;
    using namespace corvant;

    // In this order: entries that copy another read it as it stands at that moment.
    const auto copy = [this] (int id) { return findColour (id); };
    const auto set = [this] (int id, Colour c) { setColour (id, c); };
    const Colour orange (0xffff4d00);

    // The orange has full saturation and brightness, so the factors leave 0.2 and 0.1: a near
    // black that keeps a trace of the orange hue.
    set (paletteBackgroundColourId, orange.withMultipliedSaturation (0.2f).withMultipliedBrightness (0.1f));
    set (paletteTextColourId, Colour (0xffa9a9ab));
    set (paletteSecondaryTextColourId, copy (paletteTextColourId));
    set (paletteFrameColourId, Colour (0x7f222222));
    set (paletteArrowColourId, juce::Colours::white.withAlpha (0.75f));
    set (paletteGreenColourId, Colour (0xff16a085));
    set (paletteBlueColourId, Colour (0xff2980b9));
    set (paletteRedColourId, Colour (0xffc0392b));
    set (paletteFieldBackgroundColourId, Colour (0xff222222));
    set (paletteControlColourId, Colour (0xff2d333e));

    // Brightening moves each channel towards 255: the red channel 0x2d (45) becomes 255 - 210 /
    // 1.1, about 64. The text colour for the off state is derived from this result, so this line
    // has to stay ahead of it.
    set (juce::TextButton::buttonColourId, copy (paletteControlColourId).brighter (0.1f));
    set (juce::TextButton::buttonOnColourId, orange);
    // The label is a paler, less saturated version of its own button colour, so changing the
    // button colour above moves the text with it. The highest channel goes from about 79 to about
    // 182.
    set (juce::TextButton::textColourOffId,
         copy (juce::TextButton::buttonColourId).withMultipliedSaturation (0.2f).withMultipliedBrightness (2.3f));
    // The orange is already at full brightness, so the factor 2.3 is capped there and only the
    // drop in saturation shows, which gives a pale orange.
    set (juce::TextButton::textColourOnId,
         copy (juce::TextButton::buttonOnColourId).withMultipliedSaturation (0.2f).withMultipliedBrightness (2.3f));
    // Runs once the palette entries are in place and before the individual text and slider colours
    // that follow, which therefore win if both set the same id.
    drawing::setPaletteTextColours (*this);
    set (juce::TextEditor::highlightColourId, orange);
    set (juce::TextEditor::highlightedTextColourId, copy (paletteTextColourId));
    set (juce::CaretComponent::caretColourId, copy (paletteTextColourId));
    set (juce::Slider::backgroundColourId, copy (paletteControlColourId));
    set (juce::Slider::rotarySliderFillColourId, orange);
    set (juce::Slider::trackColourId, Colour (0x18ffffff));
    set (juce::Slider::thumbColourId, Colour (0xffd8d9db));
    set (neutralThumbColourId, Colour (0xff0a0b0d));
    set (juce::Slider::textBoxBackgroundColourId, Colour (0x00000000));
    set (juce::Slider::textBoxOutlineColourId, Colour (0x38ffffff));
    set (juce::Slider::textBoxTextColourId, juce::Colours::black);
    set (juce::ScrollBar::thumbColourId, Colour (0xff414042));
    // Comes last among the colours, so it sees the final value of each one set above.
    drawing::setDerivedControlColours (*this);

    // Drops typefaces the framework has already resolved, so fonts used earlier are looked up
    // again and can pick up the faces installed below.
    juce::Typeface::clearTypefaceCache();
    setDefaultSansSerifTypeface (drawing::createEmbeddedTypeface ("NumansRegular_otf"));

    // Takes the member by reference, so one call both fills the named pointer used for matching
    // and extends the list returned by getTypefaces.
    const auto add = [this] (juce::Typeface::Ptr& member, const char* resource)
    {
        member = drawing::createEmbeddedTypeface (resource);

        // A face that could not be created leaves its member null and is kept out of the list. The
        // list can thus hold fewer than four entries, and an index does not identify a particular
        // face.
        if (member != nullptr)
            typefaces.add (member);
    };

    add (knockout, "KnockoutHTF51Middleweight_otf");
    add (titilliumRegular, "TitilliumWebRegular_ttf");
    add (titilliumBold, "TitilliumWebBold_ttf");
    add (titilliumLight, "TitilliumWebLight_ttf");
}

Vantor2LookAndFeel::~Vantor2LookAndFeel()
{
    // The faces go in the reverse order of their creation, then the list.
    for (auto* member : { &titilliumLight, &titilliumBold, &titilliumRegular, &knockout })
        *member = nullptr;

    // The list holds a second reference to each face, so this object lets go of the faces
    // completely only here, not when the members are set to null.
    typefaces.clear();
}

// The tests run from specific to general: an exact name, then the family faces, then the
// framework. A null face means no match and passes the font on to the next test.
juce::Typeface::Ptr Vantor2LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // The null test is needed because the constructor leaves the member null when the face could
    // not be created.
    if (knockout != nullptr && font.getTypefaceName() == knockout->getName())
        return knockout;

    if (auto face = drawing::chooseFamilyFace (font, titilliumRegular, titilliumBold, titilliumLight))
        return face;

    // Fonts that ask for the default sans-serif end up here and get the face set in the
    // constructor.
    return juce::LookAndFeel::getTypefaceForFont (font);
}

void Vantor2LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                        bool isMouseDown)
{
    drawing::drawPillScrollbar (g, bar, x, y, width, height, isScrollbarVertical, thumbStartPosition, thumbSize, isMouseOver,
                                isMouseDown);
}

//==============================================================================
namespace
{
    // Inner radius of the value rings as a share of the outer one: with a radius of 50 pixels the
    // hole has 43.5, leaving a ring 6.5 pixels thick.
    constexpr float ringInner = 0.87f;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // Expresses the state through transparency. Used for slider tracks and for the filled strip of
    // linear sliders, where what lies behind may show through.
    juce::Colour faded (const juce::Component& c, int id, ComponentState state)
    {
        return corvant::applyComponentStateAlpha (state, corvant::lookUpComponentColour (&c, id));
    }

    // Expresses the state through brightness instead, for the value arc, knob body and pointer
    // dot, which keep the alpha handling separate from the faded parts.
    juce::Colour brightened (const juce::Component& c, int id, ComponentState state)
    {
        return corvant::applyComponentStateBrightness (state, corvant::lookUpComponentColour (&c, id));
    }

    // The cast comes before the shift because an 8-bit value would be promoted to a signed int,
    // and an alpha of 0x80 or more would then reach the sign bit. An alpha of 0x59 gives
    // 0x59000000.
    juce::Colour black (juce::uint8 alpha) { return juce::Colour ((juce::uint32) alpha << 24); }
    juce::Colour white (juce::uint8 alpha) { return juce::Colour (((juce::uint32) alpha << 24) | 0xffffffu); }

    /** A ring one pixel wide just inside the box, filled with a vertical gradient. */
    void fillInnerRing (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour top, juce::Colour bottom)
    {
        const float size = box.getWidth();

        // An empty box would make the proportion below divide by zero.
        if (size <= 0.0f)
            return;

        juce::Path ring;
        // The last argument is the hole's share of the box: for 40 pixels it is 38 / 40 = 0.95, so
        // the radii are 20 and 19 and the ring is one pixel wide.
        ring.addPieSegment (box, 0.0f, twoPi, (size - 2.0f) / size);
        g.setGradientFill (juce::ColourGradient (top, box.getCentreX(), box.getY(), bottom, box.getCentreX(), box.getBottom(), false));
        g.fillPath (ring);
    }

    /** The modelled knob: body with a light top, dark rim, faint highlight ring. */
    void drawKnob (juce::Graphics& g, juce::Rectangle<float> box, float rimInner, float highlightRadius, juce::Colour body)
    {
        // Both gradient points share the same x, so the shading runs straight down, from lighter
        // at the top to darker at the bottom.
        g.setGradientFill (juce::ColourGradient (body.brighter (0.1f), box.getX(), box.getY(), body.darker (0.15f), box.getX(),
                                                 box.getBottom(), false));
        g.fillEllipse (box);

        juce::Path rim;
        // The rim is translucent black over the body, so it darkens whatever body colour the state
        // produced instead of needing a colour of its own.
        rim.addPieSegment (box, 0.0f, twoPi, rimInner);
        g.setGradientFill (juce::ColourGradient (black (0x59), box.getCentreX(), box.getY(), black (0x61), box.getCentreX(),
                                                 box.getBottom(), false));
        g.fillPath (rim);

        const auto centre = box.getCentre();
        // The white fades from alpha 0x33 at the top to 0x03 at the bottom, as if the knob were
        // lit from above.
        fillInnerRing (g, juce::Rectangle<float> (2.0f * highlightRadius, 2.0f * highlightRadius).withCentre (centre), white (0x33),
                       white (0x03));
    }
} // namespace

void Vantor2LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    drawRotarySlider (g, x, y, width, height, sliderPos, startAngle, endAngle, slider, corvant::getComponentState (&slider));
}

void Vantor2LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float startAngle, float endAngle, juce::Slider& slider, ComponentState state)
{
    // Gives the ends of the value arc, the angle of the pointer and whether the neutral colour
    // applies, taking the slider's centre value into account.
    const auto angles = drawing::getRotaryAngles (sliderPos, drawing::getSliderCenter (slider), startAngle, endAngle);

    // A label slider's knob stays above its labels.
    int knobHeight = height;

    // The name label's top edge replaces the given height, so the knob has only the space above
    // that label.
    if (auto* labelSlider = dynamic_cast<corvant::LabelSlider*> (&slider))
        knobHeight = labelSlider->getNameLabel().getY();

    // The knob is centred across the width but sits against the top. With a width of 80 and a
    // label at 60, d is 60, r is 30 and the centre lies at x + 40, y + 30.
    const float d = (float) juce::jmin (width, knobHeight);
    const float r = d * 0.5f;
    const float cx = (float) x + (float) width * 0.5f, cy = (float) y + r;
    const juce::Rectangle<float> ringBox (cx - r, cy - r, d, d);

    juce::Path track;
    // The track covers the whole sweep, and the value arc is then painted over part of the same
    // ring. Both need the same box and inner share to line up.
    track.addPieSegment (ringBox, startAngle, endAngle, ringInner);
    g.setColour (faded (slider, juce::Slider::trackColourId, state).darker (0.6f));
    g.fillPath (track);

    juce::Path arc;
    arc.addPieSegment (ringBox, angles.low, angles.high, ringInner);
    g.setColour (brightened (slider, juce::Slider::rotarySliderFillColourId, state));
    g.fillPath (arc);

    // For r = 50 the knob radius r2 is 40 and the highlight radius r3 is 34. The ring's hole has a
    // radius of 43.5, so a gap of 3.5 pixels stays between ring and knob.
    const float r2 = r * 0.8f, r3 = r2 * 0.85f;
    drawKnob (g, ringBox.withSizeKeepingCentre (2.0f * r2, 2.0f * r2), 0.85f, r3,
              brightened (slider, juce::Slider::backgroundColourId, state));

    // Here k is the distance of the dot from the centre and q its radius. With r3 = 34, k is 24.5
    // and q about 3.1, so the dot stays inside the highlight ring.
    const float k = r3 * 0.75f - 1.0f;
    const float q = k * 0.65f * 0.13f + 1.0f;
    juce::Path pointer;
    // The dot is built straight above the centre, which is angle zero for JUCE's arcs too, so the
    // rotation below can use the pointer angle unchanged.
    pointer.addEllipse (cx - q, cy - k - q, 2.0f * q, 2.0f * q);
    // The two ids belong to different enums, so both are cast to int to give the conditional one
    // type.
    g.setColour (brightened (slider, angles.neutral ? (int) corvant::neutralThumbColourId : (int) juce::Slider::thumbColourId, state));
    g.fillPath (pointer, juce::AffineTransform::rotation (angles.pointer, cx, cy));

    if (drawing::shouldShowValueText (slider))
    {
        // The text height is 19% of the diameter but at least 12 pixels: a diameter of 100 gives
        // 19, and below about 63 the minimum applies.
        const float h = juce::jmax (0.19f * d, 12.0f);
        const float boxWidth = 0.73f * (float) width - 1.0f;
        // Centres the box on the knob: for a width and diameter of 100 it is 72 wide and 19 high,
        // starting at x + 14, y + 40.5. The second box passed below lies just under it.
        const juce::Rectangle<float> numberBox ((float) x + ((float) width - boxWidth) * 0.5f, (float) y + (d - h) * 0.5f, boxWidth, h);
        drawing::drawRotaryValueText (g, slider, state, h, numberBox, numberBox.translated (0.0f, 1.02f * h));
    }
}

void Vantor2LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider,
                      corvant::getComponentState (&slider));
}

void Vantor2LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider, ComponentState state)
{
    // The callbacks use the overloads that take a state, so the state given here reaches track and
    // thumb instead of being read from the slider again. They capture the arguments by reference
    // and are valid only during this call.
    drawing::drawLinearSlider (
        g, x, y, width, height, sliderPos, style, slider, state,
        [&] { drawLinearSliderBackground (g, x, y, width, height, style, slider, state); },
        [&] { drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider, state); },
        [&slider] (float fontHeight) { return getComponentFontForHeight (slider, fontHeight); });
}

// The three slider positions are unnamed because the track looks the same at each value; only the
// thumb drawing depends on them.
void Vantor2LookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                                     float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    drawLinearSliderBackground (g, x, y, width, height, style, slider, corvant::getComponentState (&slider));
}

void Vantor2LookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                     juce::Slider::SliderStyle style, juce::Slider& slider, ComponentState state)
{
    // Integer division: a thumb radius of 10 gives k = 3 and a track 6 pixels wide. The thumb
    // drawing computes k the same way so that its strip matches the track.
    const int k = getSliderThumbRadius (slider) / 3;
    g.setColour (faded (slider, juce::Slider::trackColourId, state));

    // The strip runs k past both ends of the range, so the centres of its round caps fall on the
    // end positions. With k = 3 and a height of 100 it starts at y - 3 and is 106 long.
    if (style == juce::Slider::LinearVertical)
        g.fillRoundedRectangle (juce::Rectangle<int> ((int) ((float) width * 0.5f + (float) x) - k, y - k, 2 * k, height + 2 * k).toFloat(),
                                (float) k);
    else if (style == juce::Slider::LinearHorizontal)
        g.fillRoundedRectangle (juce::Rectangle<int> (x - k, (int) ((float) height * 0.5f + (float) y) - k, width + 2 * k, 2 * k).toFloat(),
                                (float) k);
    else
        g.fillRect (slider.getLocalBounds());
}

void Vantor2LookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                                juce::Slider& slider)
{
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider,
                           corvant::getComponentState (&slider));
}

void Vantor2LookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                                juce::Slider& slider, ComponentState state)
{
    // Other styles, such as those with two or three thumbs, use the framework's older drawing,
    // which receives the minimum and maximum positions but not the state.
    if (style != juce::Slider::LinearVertical && style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const int t = getSliderThumbRadius (slider);
    const int k = t / 3;
    const auto geometry = drawing::getLinearThumbGeometry (x, y, width, height, sliderPos, slider);

    g.setColour (faded (slider, juce::Slider::rotarySliderFillColourId, state));
    // The filled strip goes down before the knob, which then covers the end of it at the thumb
    // position.
    g.fillRoundedRectangle (geometry.strip (k, k).toFloat(), (float) k);

    const auto box = juce::Rectangle<float> (2.0f * (float) t, 2.0f * (float) t).withCentre (geometry.thumb);
    const float s = (float) t - 1.0f;
    // The rim share works out to one pixel: for t = 10 it is 18 / 20 = 0.9, an inner radius of 9,
    // the same as the highlight radius s.
    drawKnob (g, box, (2.0f * (float) t - 2.0f) / (2.0f * (float) t), s, brightened (slider, juce::Slider::backgroundColourId, state));

    g.setColour (brightened (slider, geometry.neutral ? (int) corvant::neutralThumbColourId : (int) juce::Slider::thumbColourId, state));
    // The dot is drawn last, on top of the knob, and scales with it: for t = 10, s is 9 and the
    // dot's radius about 2.6.
    const float dot = s / 3.5f;
    g.fillEllipse (juce::Rectangle<float> (2.0f * dot, 2.0f * dot).withCentre (geometry.thumb));
}

int Vantor2LookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // Track and thumb drawing both ask here, so a change of radius resizes strip and knob
    // together.
    return drawing::getThumbRadius (slider);
}

juce::Button* Vantor2LookAndFeel::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    // The slider that asks for the button takes ownership of it.
    return drawing::createSliderArrowButton (slider, isIncrement);
}

juce::Label* Vantor2LookAndFeel::createSliderTextBox (juce::Slider&)
{
    // As with the buttons, the slider owns the label it receives.
    return drawing::createSliderValueBox();
}

juce::Font Vantor2LookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return juce::Font (13.0f);
}

//==============================================================================
void Vantor2LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                               bool, bool)
{
    // Passing true counts focus on a child component as focus on the button. The framework's own
    // highlight and down flags are ignored in favour of the component state.
    drawButtonBackground (g, button, backgroundColour, corvant::getComponentState (&button), button.hasKeyboardFocus (true));
}

void Vantor2LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, juce::Colour backgroundColour,
                                               ComponentState state, bool focused)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto base = drawing::getButtonBaseColour (backgroundColour, state, focused);
    const float ow = drawing::getOutlineWidth (button);

    g.setGradientFill (juce::ColourGradient (base.brighter (0.15f), w * 0.5f, 0.0f, base, w * 0.5f, h, false));
    g.fillRect (0.0f, 0.0f, w, h);

    const auto outline = drawing::getButtonOutlineColour (button, base);
    g.setColour (outline.brighter (0.75f).withMultipliedAlpha (0.2f));
    // The line is always one pixel wide; ow only places it. With ow = 1 its centre is at 0.5,
    // which fills the first pixel row exactly instead of blurring over two.
    g.drawLine (0.0f, ow * 0.5f, w, ow * 0.5f);

    // A light line on top and dark lines on the other three sides make the button look raised.
    g.setColour (outline.darker (0.75f).withMultipliedAlpha (0.2f));
    g.drawLine (0.0f, h - ow * 0.5f, w, h - ow * 0.5f);
    // The left line starts below the top line and ends before the bottom one, because the colours
    // are translucent and would add up where lines overlap. For a height of 20 and ow = 1 it runs
    // from 1 to 18.
    g.drawLine (ow * 0.5f, ow, ow * 0.5f, h - 2.0f * ow);
    g.drawLine (w - ow * 0.5f, 0.0f, w - ow * 0.5f, h - ow * 0.5f);
}

juce::Font Vantor2LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // A height of 16 gives 12-pixel text, while 24 would give 18 and is held at 13.
    return getComponentFontForHeight (button, juce::jmin ((float) buttonHeight * 0.75f, 13.0f));
}

int Vantor2LookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    // Measures with the same font that drawButtonText uses, so the width fits the text as it is
    // drawn.
    return drawing::getWidthToFitText (button, getTextButtonFont (button, buttonHeight), buttonHeight);
}

void Vantor2LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawButtonText (g, button, corvant::getComponentState (&button));
}

void Vantor2LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, ComponentState state)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    const auto indents = drawing::getButtonTextIndents (button, font, 0);
    const int textWidth = button.getWidth() - indents.left - indents.right;

    // On a button narrower than its indents there is no room for text, and the area must not get a
    // negative width.
    if (textWidth <= 0)
        return;

    g.setFont (font);
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    // The top indent is taken off twice, so the area stays centred vertically: a height of 30 with
    // an indent of 4 leaves 22.
    drawEmbossedText (g, button.getButtonText(), colour, state != ComponentState::disabled,
                      juce::Rectangle<int> (indents.left, indents.top, textWidth, button.getHeight() - 2 * indents.top).toFloat(),
                      juce::Justification::centred, true);
}

void Vantor2LookAndFeel::drawEmbossedText (juce::Graphics& g, const juce::String& text, juce::Colour colour, bool enabled,
                                           juce::Rectangle<float> area, juce::Justification justification, bool useEllipsesIfTooBig)
{
    const auto draw = [&] (juce::Colour c, juce::Rectangle<float> where)
    {
        g.setColour (c);
        g.drawText (text, where, justification, useEllipsesIfTooBig);
    };

    // Disabled text gets no offset copies, so it looks flat as well as faint.
    if (! enabled)
    {
        draw (corvant::multiplyAlpha (colour, 0.5f), area);
        return;
    }

    // The copies go first so that the text covers them and only their edges stay visible above and
    // below the letters.
    draw (corvant::multiplyAlpha (juce::Colours::black, 0.25f), area.translated (0.0f, -0.75f));
    draw (corvant::multiplyAlpha (juce::Colours::white, 0.25f), area.translated (0.0f, 0.85f));
    draw (colour, area);
}

//==============================================================================
juce::Font Vantor2LookAndFeel::getPopupMenuFont()
{
    return juce::Font (13.0f);
}

juce::Component* Vantor2LookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Null when the caller set no parent; the framework then opens the menu in a window of its
    // own.
    return options.getParentComponent();
}

void Vantor2LookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                             const juce::String& filename, juce::Image* icon, const juce::String& fileSizeDescription,
                                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected, int,
                                             juce::DirectoryContentsDisplayComponent& display)
{
    drawing::drawFileBrowserRow (*this, g, width, height, filename, icon, fileSizeDescription, fileTimeDescription, isDirectory,
                                 isItemSelected, display);
}

void Vantor2LookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour, bool isOpen,
                                                   bool isMouseOver)
{
    drawing::drawTreeTriangle (*this, g, area, isOpen, isMouseOver);
}

void Vantor2LookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName, int,
                                                int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags)
{
    drawing::drawTableHeaderColumn (g, columnName, width, height, isMouseOver, isMouseDown, columnFlags);
}

//==============================================================================
void Vantor2LookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int w, int h, const juce::String& text,
                                                    const juce::Justification& position, juce::GroupComponent& group)
{
    // Passes the cache type and the plain painting function. That function is static, so it can be
    // handed over as a pointer without an instance.
    corvant::drawGroupOutlineCached<CachedGroup> (g, w, h, text, position, group, &paintGroupOutline);
}

void Vantor2LookAndFeel::CachedGroup::draw (juce::Graphics& g, int w, int h, const juce::String& title,
                                            const juce::Justification& position, juce::GroupComponent& group)
{
    // The painting must go to the context handed to the lambda, not to g, because the cache
    // chooses where the frame is rendered.
    drawCached (g, w, h, title, position, [&] (juce::Graphics& target) { paintGroupOutline (target, w, h, title, position, group); });
}

void Vantor2LookAndFeel::paintGroupOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                            const juce::Justification& position, juce::GroupComponent& group)
{
    const auto font = getComponentFontForHeight (group, 18.0f);
    const auto w = (float) width, h = (float) height;
    const float f = drawing::getGroupAlphaFactor (group);
    const auto outline = group.findColour (juce::GroupComponent::outlineColourId);

    // A fully transparent outline switches off the frame and its top lines together; the title
    // below is still drawn.
    if (outline.getAlpha() != 0)
    {
        const auto& properties = group.getProperties();
        // A group without the property gets radius zero, which means a square frame with the lit
        // top edge.
        const auto radius = (float) (double) properties.getWithDefault (corvant::IDs::roundRadius, 0.0);

        juce::Path frame;

        if (radius > 0.0f)
            frame.addRoundedRectangle (0.0f, 0.0f, w, h, radius);
        else
            frame.addRectangle (0.0f, 0.0f, w, h);

        // The gradient fills the whole area of the group, not just its border, and falls to half
        // brightness at the bottom. The factor f scales the alpha of both ends.
        g.setGradientFill (juce::ColourGradient (corvant::multiplyAlpha (outline, f), 0.0f, 0.0f,
                                                 corvant::multiplyAlpha (outline.withMultipliedBrightness (0.5f), f), 0.0f, h, false));
        g.fillPath (frame);

        // A square frame gets a lit top edge: the accent's three shades, else one outline line.
        if (radius == 0.0f && w > 0.0f)
        {
            // The default colour is fully transparent, so a group without an accent takes the
            // branch with the single outline line.
            const auto accent = corvant::getHexColourProperty (properties, corvant::IDs::accentColour, juce::Colour());

            if (accent.getAlpha() > 0)
            {
                const float shades[] = { 1.0f, 0.8f, 0.6f };

                for (int line = 0; line < 3; ++line)
                {
                    // Each row from the top is darker than the one above: an accent channel of 200
                    // is drawn as 200, 160 and 120.
                    g.setColour (accent.withMultipliedBrightness (shades[line]));
                    g.drawHorizontalLine (line, 0.0f, w);
                }
            }
            else
            {
                // This replaces the outline's alpha rather than scaling it: with f = 1 even a half
                // transparent outline gives a solid line.
                g.setColour (outline.withAlpha (f));
                g.drawHorizontalLine (0, 0.0f, w);
            }
        }
    }

    drawing::drawGroupTitle (g, w, text, position, group, font, f);
}

//==============================================================================
juce::Colour Vantor2LookAndFeel::applyDisabledAlpha (juce::Component& component, juce::Colour colour)
{
    // The alpha is scaled, not set, so a colour that is already translucent gets fainter still:
    // 0x80 becomes about 0x40.
    return component.isEnabled() ? colour : corvant::multiplyAlpha (colour, 0.5f);
}

juce::Colour Vantor2LookAndFeel::findComponentColour (juce::Component& component, int colourId)
{
    // The call is virtual, so a subclass that overrides applyDisabledAlpha also changes the
    // colours returned here.
    return applyDisabledAlpha (component, corvant::lookUpComponentColour (&component, colourId));
}
