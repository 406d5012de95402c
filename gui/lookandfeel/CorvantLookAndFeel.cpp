/*
 * Gives the editor its colours, typefaces and flat control drawing. The constructor fills the
 * colour table, where later entries are derived from earlier ones, and then loads the embedded
 * faces that getTypefaceForFont hands out. For sliders and buttons, the framework's drawing calls
 * read the interaction state from the component and forward to an overload that takes it as an
 * argument and does the painting. The thumb radius links layout and painting of linear sliders, as
 * it sets the end margins, the strip thickness and the dot size. Group frames are painted through
 * an image cache.
 */
#include "gui/lookandfeel/CorvantLookAndFeel.h"

#include "gui/builder/GUIPropertyIds.h"
#include "gui/lookandfeel/LookAndFeelDrawing.h"
#include "utilities/GraphicsHelpers.h"

namespace corvant
{

CorvantLookAndFeel::CorvantLookAndFeel()
{
    using brackvane_utilities::getContrastingColour;
    using juce::Colour;

    // In this order: entries that copy another read it as it stands at that moment.
    const auto copy = [this] (int id) { return findColour (id); };
    const auto set = [this] (int id, Colour c) { setColour (id, c); };

    set (paletteBackgroundColourId, Colour (0xff020202));
    set (paletteTextColourId, Colour (0xffa9a9ab));
    set (paletteSecondaryTextColourId, copy (paletteTextColourId));
    set (paletteFrameColourId, juce::Colours::white.withAlpha (0.5f));
    set (paletteArrowColourId, juce::Colours::white.withAlpha (0.75f));
    set (paletteAccentColourId, Colour (0xfff39c12));
    set (paletteGreenColourId, Colour (0xff16a085));
    set (paletteBlueColourId, Colour (0xff2980b9));
    set (paletteRedColourId, Colour (0xffc0392b));
    set (paletteFieldBackgroundColourId, Colour (0xff222222));
    set (paletteControlColourId, Colour (0xef5f5f5f));

    // Halving the brightness turns the control grey of 95 into about 47 and keeps its alpha of
    // 0xef.
    set (juce::TextButton::buttonColourId, copy (paletteControlColourId).withMultipliedBrightness (0.5f));
    set (juce::TextButton::buttonOnColourId, copy (paletteAccentColourId));
    set (juce::TextButton::textColourOffId, copy (paletteTextColourId));
    // Reads the "on" colour back from the table, so it has to come after buttonOnColourId is set;
    // the text then contrasts with whatever accent is in use.
    set (juce::TextButton::textColourOnId, getContrastingColour (copy (juce::TextButton::buttonOnColourId), 1.0f));
    lookandfeel::setPaletteTextColours (*this);
    set (juce::TextEditor::highlightColourId, copy (paletteAccentColourId));
    set (juce::TextEditor::highlightedTextColourId, copy (paletteTextColourId));
    set (juce::CaretComponent::caretColourId, copy (paletteTextColourId));
    set (juce::Slider::backgroundColourId, copy (paletteControlColourId));
    set (juce::Slider::rotarySliderFillColourId, copy (paletteAccentColourId));
    set (juce::Slider::trackColourId, copy (paletteControlColourId));
    set (juce::Slider::thumbColourId, juce::Colours::white);
    // Fills the slider dot in place of the thumb colour when the geometry reports the neutral
    // position. The rim keeps the thumb colour, so the dot turns from solid white to black with a
    // white rim.
    set (neutralThumbColourId, juce::Colours::black);
    set (juce::Slider::textBoxOutlineColourId, juce::Colours::white.withAlpha (0.3f));
    set (juce::ScrollBar::thumbColourId, Colour (0xff414042));
    set (brackvane_utilities::XYComponent::backgroundColourId, copy (paletteFieldBackgroundColourId));
    set (brackvane_utilities::XYComponent::outlineColourId, copy (paletteFrameColourId));
    set (brackvane_utilities::XYComponent::gridColourId, juce::Colours::white.withAlpha (0.08f));
    set (brackvane_utilities::XYComponent::thumbColourId, copy (paletteAccentColourId));
    set (meterLowColourId, Colour (0xff008000));
    set (meterMidColourId, Colour (0xffffff00));
    set (meterHighColourId, Colour (0xffff0000));
    lookandfeel::setDerivedControlColours (*this);

    // The typeface cache is shared by the whole process and may hold faces resolved earlier;
    // emptying it makes fonts look their faces up again.
    juce::Typeface::clearTypefaceCache();

    const auto numans = lookandfeel::createEmbeddedTypeface ("NumansRegular_otf");
    setDefaultSansSerifTypeface (numans);

    // A face that cannot be created leaves its member null and stays out of the list. The list
    // therefore holds no nulls, but a face's index in it is not fixed.
    const auto add = [this] (juce::Typeface::Ptr& member, const char* resource)
    {
        member = lookandfeel::createEmbeddedTypeface (resource);

        if (member != nullptr)
            typefaces.add (member);
    };

    if (numans != nullptr)
        typefaces.add (numans);

    add (knockout, "KnockoutHTF51Middleweight_otf");
    add (titilliumRegular, "TitilliumWebRegular_ttf");
    add (titilliumBold, "TitilliumWebBold_ttf");
    add (titilliumLight, "TitilliumWebLight_ttf");
    add (days, "Days_otf");
    add (openSansSemibold, "OpenSansSemibold_ttf");
    add (poppins, "PoppinsRegular_ttf");
}

CorvantLookAndFeel::~CorvantLookAndFeel()
{
    // The faces go in the reverse order of their creation, then the list.
    for (auto* member : { &poppins, &openSansSemibold, &days, &titilliumLight, &titilliumBold, &titilliumRegular, &knockout })
        *member = nullptr;

    // The pointers are reference counted, so clearing a member above drops just one reference; a
    // face that is also in the list is held until this point.
    typefaces.clear();
}

juce::Typeface::Ptr CorvantLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    // Null members are passed over, so a font that names a face which could not be created falls
    // through to the lookups below.
    for (auto* face : { &knockout, &days, &openSansSemibold, &poppins })
        if (*face != nullptr && name == (*face)->getName())
            return *face;

    if (auto face = lookandfeel::chooseFamilyFace (font, titilliumRegular, titilliumBold, titilliumLight))
        return face;

    return juce::LookAndFeel::getTypefaceForFont (font);
}

void CorvantLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                        bool isMouseDown)
{
    lookandfeel::drawPillScrollbar (g, bar, x, y, width, height, isScrollbarVertical, thumbStartPosition, thumbSize, isMouseOver,
                                    isMouseDown);
}

//==============================================================================
namespace
{
    // Inner radius of the rings as a share of the outer one, which leaves a band 22 % of the
    // radius thick. The dot's size and position are derived from it too, so changing it moves and
    // resizes the dot along with the ring.
    constexpr float ringInner = 0.78f;

    juce::Colour faded (const juce::Component& c, int id, ComponentState state)
    {
        return applyComponentStateAlpha (state, lookUpComponentColour (&c, id));
    }

    juce::Colour brightened (const juce::Component& c, int id, ComponentState state)
    {
        return applyComponentStateBrightness (state, lookUpComponentColour (&c, id));
    }

    // Only the disabled state changes this ring, to half alpha; the mouse has no effect on it.
    juce::Colour blackRing (ComponentState state)
    {
        return state == ComponentState::disabled ? multiplyAlpha (juce::Colours::black, 0.5f) : juce::Colours::black;
    }
} // namespace

void CorvantLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    drawRotarySlider (g, x, y, width, height, sliderPos, startAngle, endAngle, slider, getComponentState (&slider));
}

// Paints back to front: track ring, value ring, dot, thin black ring, then the value text. For a
// 100 x 100 box at the origin the centre is (50, 50), the outer radius 44 and the ring box starts
// at 6. The band then runs from radius 34.32 to 44.
void CorvantLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float startAngle, float endAngle, juce::Slider& slider, ComponentState state)
{
    const auto angles = lookandfeel::getRotaryAngles (sliderPos, lookandfeel::getSliderCenter (slider), startAngle, endAngle);

    // The centre comes from the width alone: a box wider than tall still gets 0.44 x width rings.
    const float side = (float) juce::jmin (width, height);
    const float r0 = (float) width * 0.5f;
    const float cx = (float) x + r0, cy = (float) y + r0;
    const float radius = r0 * 0.88f;
    const float bx = cx - radius, by = cy - radius;

    juce::Path track;
    track.addPieSegment (bx, by, 2.0f * radius, 2.0f * radius, startAngle, endAngle, ringInner);
    g.setColour (faded (slider, juce::Slider::trackColourId, state));
    g.fillPath (track);

    juce::Path arc;
    // Uses the same box and inner proportion as the track, so the value arc lies exactly over it.
    // It spans low to high, which need not begin at startAngle.
    arc.addPieSegment (bx, by, 2.0f * radius, 2.0f * radius, angles.low, angles.high, ringInner);
    g.setColour (faded (slider, juce::Slider::rotarySliderFillColourId, state));
    g.fillPath (arc);

    // Dot and black ring are laid out at twelve o'clock and then turned about the centre. Rotary
    // angles count clockwise from twelve, so the pointer angle can serve as the rotation
    // unchanged.
    const auto rotation = juce::AffineTransform::rotation (angles.pointer, cx, cy);

    // The dot's top offset uses the ring box's left edge as it always has; its ring follows it.
    const float dotRadius = radius * 0.8f * (1.0f - ringInner);
    // In the 100 x 100 example the dot's radius is 44 x 0.8 x 0.22 = 7.74 and its top 6 - 7.74 +
    // 0.78 x 6 = 2.94. Its centre is then at y = 10.68, close to the middle of the band at 10.84.
    juce::Path dot;
    dot.addEllipse (cx - dotRadius, (by - dotRadius) + ringInner * bx, 2.0f * dotRadius, 2.0f * dotRadius);
    dot.applyTransform (rotation);
    // The two ids come from different enums; the casts give both branches of the conditional the
    // same type.
    g.setColour (brightened (slider, angles.neutral ? (int) neutralThumbColourId : (int) juce::Slider::thumbColourId, state));
    g.fillPath (dot);
    g.setColour (brightened (slider, juce::Slider::thumbColourId, state));
    g.strokePath (dot, juce::PathStrokeType (dotRadius * 0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // This radius equals the outer edge of the dot's rim. The rim is half a dot radius wide and
    // centred on the dot's edge, so it reaches 1.25 x 0.8 = 1 times this value, 9.68 in the
    // example. Changing the 0.8 or the rim width opens a gap or an overlap between the two.
    const float ringRadius = radius * (1.0f - ringInner);
    juce::Path ring;
    ring.addEllipse (cx - ringRadius, (by - ringRadius) + ringInner * bx, 2.0f * ringRadius, 2.0f * ringRadius);
    ring.applyTransform (rotation);
    g.setColour (blackRing (state));
    g.strokePath (ring, juce::PathStrokeType (1.0f));

    if (lookandfeel::shouldShowValueText (slider))
    {
        // The text height is 23 % of the shorter side but at least 13: a side of 100 gives 23, a
        // side of 50 gives 13 instead of 11.5. With side 100 at the origin the first box is (10,
        // 38.5, 80, 23), centred, and the second is the bottom 40 %, (0, 60, 100, 40).
        const float h = juce::jmax (0.23f * side, 13.0f);
        const auto fx = (float) x, fy = (float) y, fw = (float) width;
        lookandfeel::drawRotaryValueText (g, slider, state, h, { fx + 0.1f * fw, fy + (side - h) * 0.5f, 0.8f * fw, h },
                                          { fx, fy + side - 0.4f * side, fw, 0.4f * side });
    }
}

void CorvantLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider, getComponentState (&slider));
}

void CorvantLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider, ComponentState state)
{
    // The callbacks use the overloads that take a state, so the state passed in reaches the
    // background and thumb rather than the slider's live one. They capture locals by reference and
    // are valid only during this call.
    lookandfeel::drawLinearSlider (
        g, x, y, width, height, sliderPos, style, slider, state,
        [&] { drawLinearSliderBackground (g, x, y, width, height, style, slider, state); },
        [&] { drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider, state); },
        [&slider] (float fontHeight)
        {
            // A font stored as text in the slider's properties wins, and the height offered by the
            // caller is then ignored.
            if (const auto* font = slider.getProperties().getVarPointer (IDs::font))
                return juce::Font::fromString (font->toString());

            return juce::Font (fontHeight);
        });
}

void CorvantLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                                     float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    drawLinearSliderBackground (g, x, y, width, height, style, slider, getComponentState (&slider));
}

void CorvantLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                     juce::Slider::SliderStyle style, juce::Slider& slider, ComponentState state)
{
    // Half the strip's thickness, rounded down: a thumb radius of 10 gives 6 and so a strip 12
    // pixels thick. In a vertical slider area 40 wide at x = 0 the strip covers x from 14 to 26. A
    // radius of 1 gives 0, and the strip disappears.
    const int k = (int) ((float) getSliderThumbRadius (slider) * 0.6f);
    g.setColour (faded (slider, juce::Slider::trackColourId, state));

    if (style == juce::Slider::LinearVertical)
        g.fillRect ((int) ((float) width * 0.5f + (float) x) - k, y, 2 * k, height);
    else if (style == juce::Slider::LinearHorizontal)
        g.fillRect (x, (int) ((float) height * 0.5f + (float) y) - k, width, 2 * k);
    else
        g.fillRect (slider.getLocalBounds());
}

void CorvantLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                                juce::Slider& slider)
{
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider,
                           getComponentState (&slider));
}

void CorvantLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                                juce::Slider& slider, ComponentState state)
{
    // Other styles get the framework's thumb. That path does not receive `state`, so a state
    // forced by the caller has no effect there.
    if (style != juce::Slider::LinearVertical && style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const int t = getSliderThumbRadius (slider);
    const auto geometry = lookandfeel::getLinearThumbGeometry (x, y, width, height, sliderPos, slider);

    g.setColour (faded (slider, juce::Slider::rotarySliderFillColourId, state));
    // The same 0.6 of the thumb radius, rounded down, as in drawLinearSliderBackground; change
    // both together so that the value strip keeps matching the track.
    g.fillRect (geometry.strip ((int) ((float) t * 0.6f)));

    // With a thumb radius of 10, u is 7: the dot is 14 across and its 3.5 wide rim reaches out to
    // 8.75, inside the black ring at 10. That ring has the full thumb radius, for which
    // getSliderLayout leaves room at the ends.
    const int u = (int) ((float) t * 0.75f);
    const auto thumb = juce::Rectangle<float> (2.0f * (float) u, 2.0f * (float) u).withCentre (geometry.thumb);
    const int thumbId = geometry.neutral ? (int) neutralThumbColourId : (int) juce::Slider::thumbColourId;
    // The lookup depends on the orientation. For a horizontal slider, findColour with inheritance
    // goes on to the parents when neither the slider nor a look-and-feel set on it specifies the
    // id.
    const auto thumbColour = geometry.vertical ? lookUpComponentColour (&slider, thumbId) : slider.findColour (thumbId, true);

    g.setColour (applyComponentStateBrightness (state, thumbColour));
    g.fillEllipse (thumb);
    g.setColour (brightened (slider, juce::Slider::thumbColourId, state));
    g.drawEllipse (thumb, (float) u * 0.5f);

    g.setColour (blackRing (state));
    g.drawEllipse (juce::Rectangle<float> (2.0f * (float) t, 2.0f * (float) t).withCentre (geometry.thumb), 1.0f);
}

// Layout, strips and thumb all take the radius from this virtual method, so an override changes
// them together.
int CorvantLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return lookandfeel::getThumbRadius (slider);
}

// The slider takes ownership of the returned button, as it does of the label from
// createSliderTextBox, so each call has to supply a new object.
juce::Button* CorvantLookAndFeel::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    return lookandfeel::createSliderArrowButton (slider, isIncrement);
}

juce::Label* CorvantLookAndFeel::createSliderTextBox (juce::Slider&)
{
    return lookandfeel::createSliderValueBox();
}

juce::Font CorvantLookAndFeel::getSliderPopupFont (juce::Slider& slider)
{
    return getComponentFont (&slider, 13.0f);
}

juce::Slider::SliderLayout CorvantLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();

    // Bars and rotary sliders keep the framework's layout, including its text box; the code below
    // leaves the text box empty.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical || slider.isRotary())
        return juce::LookAndFeel_V2::getSliderLayout (slider);

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = {};

    if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical)
    {
        int h = slider.getHeight();

        // Only the first child is examined, and having no children is fine because the cast of a
        // null pointer gives null. The label's height comes off the bottom, since the slider area
        // is still measured from the top.
        if (auto* label = dynamic_cast<juce::Label*> (slider.getChildComponent (0)))
            h -= label->getHeight();

        // The dot is centred on the slider position, so it needs one radius of space beyond each
        // end. With a radius of 10, a 200 x 40 horizontal slider without a label gets (10, 0, 180,
        // 40). A 40 x 200 vertical one with a 20 high label gets (0, 10, 40, 160).
        const int t = getSliderThumbRadius (slider);
        layout.sliderBounds = style == juce::Slider::LinearVertical ? juce::Rectangle<int> (0, t, slider.getWidth(), h - 2 * t)
                                                                    : juce::Rectangle<int> (t, 0, slider.getWidth() - 2 * t, h);
    }

    return layout;
}

//==============================================================================
void CorvantLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                               bool, bool)
{
    // The state is read from the button in place of the two mouse flags. Passing true also counts
    // focus held by a child component.
    drawButtonBackground (g, button, backgroundColour, getComponentState (&button), button.hasKeyboardFocus (true));
}

void CorvantLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, juce::Colour backgroundColour,
                                               ComponentState state, bool focused)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    // The height normally decides: a 100 x 30 button gets a corner of 4.5. On a narrow one the
    // width takes over, so 10 x 30 gets 2.
    const float corner = juce::jmin (w * 0.2f, h * 0.15f);
    const float outline = lookandfeel::getOutlineWidth (button);

    g.setColour (lookandfeel::getButtonBaseColour (backgroundColour, state, focused));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);

    juce::Path stroke;
    // A stroke is centred on its path, so the path is inset by half the outline width to keep the
    // whole line inside the button: an outline of 2 starts at 1 and is w - 2 wide. The lower limit
    // of 0 stops a button smaller than its outline from giving a negative size.
    stroke.addRoundedRectangle (outline * 0.5f, outline * 0.5f, juce::jmax (w - outline, 0.0f), juce::jmax (h - outline, 0.0f), corner);
    g.setColour (lookandfeel::getButtonOutlineColour (button, juce::Colour (0x1affffff)));
    g.strokePath (stroke, juce::PathStrokeType (outline, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font CorvantLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // A font stored on the button is used as it is, whatever the button's height. Otherwise the
    // size is three quarters of the height up to 13, so a height of 16 gives 12 and a height of 20
    // gives 13.
    if (const auto* font = button.getProperties().getVarPointer (IDs::font))
        return juce::Font::fromString (font->toString());

    return juce::Font (juce::jmin ((float) buttonHeight * 0.75f, 13.0f));
}

int CorvantLookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    // Measures with the font method that drawButtonText also uses, so a font stored on the button
    // counts in both the width and the drawing.
    return lookandfeel::getWidthToFitText (button, getTextButtonFont (button, buttonHeight), buttonHeight);
}

void CorvantLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawButtonText (g, button, getComponentState (&button));
}

void CorvantLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, ComponentState state)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    const auto indents = lookandfeel::getButtonTextIndents (button, font, 2);
    const int textWidth = button.getWidth() - indents.left - indents.right;

    // The indents can use up the whole width of a narrow button, which leaves no room for text.
    if (textWidth <= 0)
        return;

    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    g.setFont (font);
    g.setColour (multiplyAlpha (colour, state == ComponentState::disabled ? 0.5f : 1.0f));
    // The top indent is taken off at the bottom as well, which keeps the text vertically centred;
    // it may wrap to two lines.
    g.drawFittedText (button.getButtonText(), indents.left, indents.top, textWidth, button.getHeight() - 2 * indents.top,
                      juce::Justification::centred, 2);
}

//==============================================================================
juce::Font CorvantLookAndFeel::getPopupMenuFont()
{
    return juce::Font (13.0f);
}

juce::Component* CorvantLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // This is null unless the caller named a parent, and the menu then opens in a desktop window
    // of its own.
    return options.getParentComponent();
}

juce::Font CorvantLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The size passed on is 85 % of the box height, limited to 15: a height of 16 gives 13.6, a
    // height of 20 gives 15 instead of 17.
    return getComponentFont (&box, juce::jmin (15.0f, 0.85f * (float) box.getHeight()));
}

void CorvantLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                             const juce::String& filename, juce::Image* icon, const juce::String& fileSizeDescription,
                                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected, int,
                                             juce::DirectoryContentsDisplayComponent& display)
{
    lookandfeel::drawFileBrowserRow (*this, g, width, height, filename, icon, fileSizeDescription, fileTimeDescription, isDirectory,
                                     isItemSelected, display);
}

void CorvantLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour, bool isOpen,
                                                   bool isMouseOver)
{
    lookandfeel::drawTreeTriangle (*this, g, area, isOpen, isMouseOver);
}

void CorvantLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName, int,
                                                int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags)
{
    lookandfeel::drawTableHeaderColumn (g, columnName, width, height, isMouseOver, isMouseDown, columnFlags);
}

//==============================================================================
void CorvantLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int w, int h, const juce::String& text,
                                                    const juce::Justification& position, juce::GroupComponent& group)
{
    // paintGroupOutline can be handed over as a plain function pointer because it is static; it
    // must not come to depend on the look-and-feel instance.
    drawGroupOutlineCached<CachedGroup> (g, w, h, text, position, group, &paintGroupOutline);
}

void CorvantLookAndFeel::CachedGroup::draw (juce::Graphics& g, int w, int h, const juce::String& title,
                                            const juce::Justification& position, juce::GroupComponent& group)
{
    // The lambda has to paint into the context it is given and not into `g`, because drawCached
    // may point it at the image it keeps.
    drawCached (g, w, h, title, position, [&] (juce::Graphics& target) { paintGroupOutline (target, w, h, title, position, group); });
}

void CorvantLookAndFeel::paintGroupOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                            const juce::Justification& position, juce::GroupComponent& group)
{
    const auto w = (float) width, h = (float) height;
    const float f = lookandfeel::getGroupAlphaFactor (group);
    const auto outline = group.findColour (juce::GroupComponent::outlineColourId);

    // A fully transparent outline colour turns off the glow and the shade together; the title is
    // still drawn.
    if (outline.getAlpha() != 0)
    {
        juce::Path frame;
        frame.addRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);

        // The gradient's centre lies 500 above the group and its edge 80 below the top, a radius
        // of 580. At the middle of the top edge the glow is 500 / 580 = 86 % of the way along, so
        // its alpha factor is about 0.48 f. From 80 down it stays at 0.4 f. These distances are
        // fixed, so a taller group gets more of the flat colour rather than a stretched glow.
        const juce::Point<float> centre (w * 0.5f, -500.0f), edge (w * 0.5f, 80.0f);
        juce::ColourGradient glow (multiplyAlpha (outline, f), centre, multiplyAlpha (outline, 0.4f * f), edge, true);
        g.setGradientFill (glow);
        g.fillPath (frame);

        // Inside a one-pixel rim the same glow sits under a shade that starts at 70 % of the radius.
        frame.applyTransform (juce::AffineTransform::scale ((w - 2.0f) / w, (h - 2.0f) / h, w * 0.5f, h * 0.5f));
        // The 70 % stop is at distance 406, still above the group, so the shade is already visible
        // at its top: (0.86 - 0.7) / 0.3 is about 0.54 of the final alpha of 0.6, or 0.32 black.
        // It reaches the full 0.6 at 80 below the top.
        juce::ColourGradient shade (juce::Colour (0x00000000), centre, juce::Colour (0x99000000), edge, true);
        shade.addColour (0.7, juce::Colour (0x00000000));
        g.setGradientFill (shade);
        g.fillPath (frame);
    }

    juce::Font font (18.0f);

    // A font stored on the group replaces the default completely, including its size of 18.
    if (const auto* property = group.getProperties().getVarPointer (IDs::font))
        font = juce::Font::fromString (property->toString());

    lookandfeel::drawGroupTitle (g, w, text, position, group, font, f);
}

juce::Colour CorvantLookAndFeel::applyDisabledAlpha (juce::Component& component, juce::Colour colour)
{
    return component.isEnabled() ? colour : multiplyAlpha (colour, 0.5f);
}

juce::Colour CorvantLookAndFeel::findComponentColour (juce::Component& component, int colourId)
{
    // Goes through the virtual applyDisabledAlpha, so a subclass that overrides the dimming
    // changes the result here too.
    return applyDisabledAlpha (component, lookUpComponentColour (&component, colourId));
}

} // namespace corvant
