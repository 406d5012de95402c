/*
 * Loads the compiled-in typefaces, answers font requests with them and paints the frame's
 * controls. The constructor fills the typefaces array once; font lookups then read it by slot, and
 * an empty slot falls through to the base class. Painting takes its colours from the component
 * through findColour, so a scheme changes the look by setting colours, and fades disabled parts by
 * scaling alpha. The knob and thumb images come from virtual getters of the derived scheme, and a
 * null image leaves out just that part of the drawing.
 */
#include "PluginLookAndFeel.h"

#include "DesktopLabel.h"

#include "utilities/EmbeddedResources.h"

#include <cmath>

namespace brackvane::plugins
{

namespace
{

// The compiled-in files, and the family and style each slot stands for. Faces that are not
// free are stood in for by free ones compiled under these names; fonts are matched by the
// family they ask for, so the mapping holds whatever face fills a slot.
struct TypefaceSlot { const char* resource; const char* family; const char* style; };

// The row order must follow TypefaceIndex: the constructor stores row i in typefaces[i], and the
// font lookup uses one enum value to index both arrays. Moving a row without its enum entry would
// hand out the wrong face.
const TypefaceSlot slots[PluginLookAndFeel::numTypefaces] = {
    { "NumansRegular_otf", "Numans", "Regular" },
    { "KnockoutHTF51Middleweight_otf", "Knockout", "Medium" },
    { "TitilliumWebRegular_ttf", "Titillium Web", "Regular" },
    { "TitilliumWebBold_ttf", "Titillium Web", "Bold" },
    { "TitilliumWebLight_ttf", "Titillium Web", "Light" },
    { "OpenSansRegular_ttf", "Open Sans", "Regular" },
    { "OpenSansBold_ttf", "Open Sans", "Bold" },
    { "RobotoMonoRegular_ttf", "Roboto Mono", "Regular" },
    { "RobotoMonoMedium_ttf", "Roboto Mono", "Medium" },
};

bool isEnabledWithParents (const juce::Component& c)
{
    return c.isEnabled();   // isEnabled already asks the parents
}

// A drag counts as hovering, so a knob stays lit when the pointer leaves it mid-drag; a disabled
// control is not lit at all.
bool isHovered (juce::Component& c)
{
    return c.isMouseOverOrDragging() && isEnabledWithParents (c);
}

// Callers pass plain differences such as pos - x as sizes, so zero and negative ones are expected
// here and draw nothing.
void fillIfNotEmpty (juce::Graphics& g, juce::Colour colour, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;

    g.setColour (colour);
    g.fillRect (x, y, w, h);
}

} // namespace

PluginLookAndFeel::PluginLookAndFeel()
{
    // The cache is shared by the whole process and may hold faces resolved earlier for the same
    // names; emptying it makes those fonts ask again.
    juce::Typeface::clearTypefaceCache();

    for (int i = 0; i < numTypefaces; ++i)
    {
        int size = 0;

        // A resource that is not found leaves its slot null, which every reader of the array here
        // tests for.
        if (auto* data = brackvane_utilities::lookUpEmbeddedResource (slots[i].resource, size))
            typefaces[(size_t) i] = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    // Without its face, each of the two fonts keeps the plain 14-high default from its member
    // initialiser, so both are usable either way.
    if (typefaces[openSansRegular] != nullptr)
        frameFont = juce::Font (typefaces[openSansRegular]);

    if (typefaces[robotoMonoMedium] != nullptr)
        monoFont = juce::Font (typefaces[robotoMonoMedium]);
}

PluginLookAndFeel::~PluginLookAndFeel() = default;

// The default family placeholders are tried first, then the named families that have a branch
// here. Each branch returns only when its slot holds a face, so a failed load ends in the base
// class lookup instead of a null typeface.
juce::Typeface::Ptr PluginLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    const auto style = font.getTypefaceStyle();
    // A substring test, so "Bold Italic" counts as bold too.
    const bool bold = style.contains ("Bold");

    auto pick = [this] (int index) { return typefaces[(size_t) index]; };

    // This is the placeholder name a font carries when no family was given, as with the juce::Font
    // (16.0f) of the group title below.
    if (name == juce::Font::getDefaultSansSerifFontName())
        if (auto t = pick (bold ? openSansBold : openSansRegular))
            return t;

    // The table has no bold monospaced face, so the medium weight serves for bold.
    if (name == juce::Font::getDefaultMonospacedFontName())
        if (auto t = pick (bold ? robotoMonoMedium : robotoMonoRegular))
            return t;

    if (name == slots[knockout].family && pick (knockout) != nullptr)
        return pick (knockout);

    if (name == slots[titilliumRegular].family)
    {
        // Light needs an exact match and is tested first, while bold needs only the substring:
        // "Bold Italic" gives the bold face, "Light Italic" the regular one.
        const int index = style == slots[titilliumLight].style ? titilliumLight : (bold ? titilliumBold : titilliumRegular);

        if (auto t = pick (index))
            return t;
    }

    return juce::LookAndFeel_V3::getTypefaceForFont (font);
}

// The three weights add up to 1, so white has brightness 1 and black 0. Pure green gives sqrt
// (0.691) = 0.83 and gets black text; pure red gives sqrt (0.241) = 0.49 and gets white. The
// background's own alpha plays no part.
juce::Colour PluginLookAndFeel::contrastingTextColour (juce::Colour background, float alpha)
{
    const auto r = background.getFloatRed(), g = background.getFloatGreen(), b = background.getFloatBlue();
    const auto brightness = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    const auto base = brightness >= 0.6f ? juce::Colours::black : juce::Colours::white;
    return base.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)));
}

juce::Colour PluginLookAndFeel::withAlphaFactor (juce::Colour colour, float factor)
{
    // The cast selects the withAlpha overload that takes 0 to 255 rather than 0.0 to 1.0. Alpha
    // 200 with factor 0.5 gives 100; with factor 1.5 it would be 300 and is capped. Only the top
    // is limited, so the factor must not be negative.
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) colour.getAlpha() * factor)));
}

// Reads the numbers two at a time as x and y: "12 8 6 12 6 4" starts at (12, 8), draws lines to
// (6, 12) and (6, 4) and closes back to the start. An odd number at the end is dropped, and a
// token that is not a number reads as 0.
juce::Path makePolygon (const juce::String& text)
{
    juce::StringArray tokens;
    // Each space or comma separates on its own, so "12, 8" yields an empty token between the two.
    // It has to be removed, or the later x and y values would swap places.
    tokens.addTokens (text, " ,", {});
    tokens.removeEmptyStrings();

    juce::Path path;

    for (int i = 0; i + 1 < tokens.size(); i += 2)
    {
        const auto x = tokens[i].getFloatValue(), y = tokens[i + 1].getFloatValue();

        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    if (! path.isEmpty())
        path.closeSubPath();

    return path;
}

//==============================================================================
juce::Font PluginLookAndFeel::getPopupMenuFont() { return frameFont.withHeight (13.0f); }
juce::Font PluginLookAndFeel::getComboBoxFont (juce::ComboBox&) { return frameFont.withHeight (13.0f); }

void PluginLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label takes the full width, with no room kept for an arrow, because drawComboBox ignores
    // the button rectangle and draws none.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
}

void PluginLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The flags are compared as a whole, so only an editor centred both ways gets an outline; a
    // centred-left one has none.
    if (editor.getJustificationType().getFlags() == juce::Justification::centred)
        juce::LookAndFeel_V2::drawTextEditorOutline (g, width, height, editor);
}

void PluginLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // The hover tint below depends on this: it makes the box repaint when the mouse state changes.
    box.setRepaintsOnMouseActivity (true);

    auto background = box.findColour (juce::ComboBox::backgroundColourId);

    // Passing true includes child components, which matters because the label covers the whole box
    // and is what the pointer is over.
    if (box.isMouseOver (true))
        background = background.overlaidWith (withAlphaFactor (box.findColour (juce::ComboBox::buttonColourId), 0.3f));

    g.setColour (background);
    g.fillRect (0, 0, width, height);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
}

void PluginLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Keyboard focus shows as stronger colour: a saturation of 0.5 becomes 0.65, and 0.9 would
    // reach 1.17 and is capped at 1.
    const float saturationFactor = button.hasKeyboardFocus (true) ? 1.3f : 1.0f;
    auto base = backgroundColour.withSaturation (juce::jmin (1.0f, backgroundColour.getSaturation() * saturationFactor));

    if (! button.isEnabled())
        base = withAlphaFactor (base, 0.5f);

    // Pressed wins over highlighted and shifts the colour twice as far. This follows the fade for
    // disabled buttons, so the shift works on the faded colour.
    if (shouldDrawButtonAsDown)
        base = base.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        base = base.contrasting (0.1f);

    const auto width = (float) button.getWidth(), height = (float) button.getHeight();
    // The smaller share decides, so the corners stay in proportion on long buttons: 100 by 20
    // gives min (20, 3) = 3.
    const auto corner = juce::jmin (width * 0.2f, height * 0.15f);
    juce::Path shape;
    // The half-pixel inset puts the middle of the 1-pixel outline on pixel centres and keeps it
    // inside the button. The size is held at 0 for buttons under one pixel.
    shape.addRoundedRectangle (0.5f, 0.5f, juce::jmax (width - 1.0f, 0.0f), juce::jmax (height - 1.0f, 0.0f), corner, corner,
                               true, true, true, true);

    g.setColour (base);
    g.fillPath (shape);
    // Derived from the final fill, so the outline keeps its contrast in the pressed, highlighted
    // and disabled states.
    g.setColour (contrastingTextColour (base, 0.3f));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

//==============================================================================
void PluginLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                          juce::Slider& slider)
{
    // The track goes first so that the thumb lies on top of it.
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void PluginLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                    float minSliderPos, float maxSliderPos,
                                                    juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto fill = withAlphaFactor (slider.findColour (valueTextColourId), slider.isEnabled() ? 1.0f : 0.5f);
    const auto track = slider.findColour (juce::Slider::trackColourId);
    const int pos = (int) sliderPos, minPos = (int) minSliderPos, maxPos = (int) maxSliderPos;
    // Only the presence of the property counts, not its value: a property set to false still
    // switches this on. Here it affects the horizontal style alone.
    const bool fromCentre = slider.getProperties().contains ("fromCentre");

    switch (style)
    {
        case juce::Slider::LinearHorizontal:
        {
            const int cy = y + height / 2 - 1;
            fillIfNotEmpty (g, track, x, cy, width, 2);

            if (fromCentre)
            {
                // The fill spans from the middle to the thumb on either side. With x = 0 and width
                // = 100 the middle is 50: pos 30 fills 20 pixels from 30, and pos 70 fills 20
                // pixels from 50.
                const int m = x + width / 2;
                fillIfNotEmpty (g, fill, juce::jmin (m, pos), cy, std::abs (pos - m), 2);
            }
            else
            {
                fillIfNotEmpty (g, fill, x, cy, pos - x, 2);
            }
            break;
        }
        case juce::Slider::LinearVertical:
        {
            const int cx = x + width / 2 - 1;
            fillIfNotEmpty (g, track, cx, y, 2, height);
            // y grows downwards, so the filled part runs from the thumb to the lower end: y = 0,
            // height = 100 and pos = 30 fill 70 pixels.
            fillIfNotEmpty (g, fill, cx, pos, 2, y + height - pos);
            break;
        }
        case juce::Slider::TwoValueHorizontal:
        {
            const int cy = y + height / 2 - 1;
            fillIfNotEmpty (g, track, x, cy, width, 2);
            fillIfNotEmpty (g, fill, minPos, cy, maxPos - minPos, 2);
            break;
        }
        case juce::Slider::LinearBarVertical:
        {
            const int bx = x + width / 4 - 1;
            fillIfNotEmpty (g, track, bx, y, 4, height);
            // The minimum lies lower on screen and so has the larger y: minPos 80 and maxPos 20
            // fill 60 pixels from 20 down.
            fillIfNotEmpty (g, fill, bx, maxPos, 4, minPos - maxPos);
            break;
        }
        // Other styles get no track here, though drawLinearSlider still draws their thumb.
        default:
            break;
    }
}

void PluginLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                               juce::Slider& slider)
{
    auto* image = getThumbImage();

    if (image == nullptr)
        return;

    const auto d = 2.0f * (float) getSliderThumbRadius (slider);
    const auto opacity = slider.isEnabled() ? 1.0f : 0.5f;

    auto drawAt = [&] (float cx, float cy) {
        // The positions are thumb centres, so the square is moved back by half its side; the image
        // is fitted inside it with its proportions kept.
        const juce::Rectangle<float> square (cx - d * 0.5f, cy - d * 0.5f, d, d);
        image->drawWithin (g, square, juce::RectanglePlacement::centred, opacity);
    };

    const auto midY = (float) y + (float) height * 0.5f;

    if (style == juce::Slider::TwoValueHorizontal)
    {
        drawAt (minSliderPos, midY);
        drawAt (maxSliderPos, midY);
    }
    else if (style == juce::Slider::LinearVertical)
    {
        drawAt ((float) x + (float) width * 0.5f, sliderPos);
    }
    else
    {
        drawAt (sliderPos, midY);
    }
}

// "thumbSize" is a radius: the default 12 gives a 24-pixel thumb. JUCE's stock slider layout also
// insets the track by this value, so changing it moves the ends of the travel as well.
int PluginLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const auto& properties = slider.getProperties();
    return properties.contains ("thumbSize") ? (int) properties["thumbSize"] : 12;
}

void PluginLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Leaves a 2-pixel margin on the shorter side: 50 by 40 gives min (25, 20) - 2 = 18.
    const auto r = (float) (juce::jmin (width / 2, height / 2) - 2);
    const juce::Rectangle<float> ring ((float) x + (float) width * 0.5f - r, (float) y + (float) height * 0.5f - r, 2.0f * r, 2.0f * r);
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const bool enabled = slider.isEnabled();
    const bool hover = isHovered (slider);

    // The image needs a 7-pixel border on each side, so at 14 pixels or less in either direction
    // it is skipped and only the arcs are drawn.
    if (auto* knob = getKnobImage(); knob != nullptr && width - 14 > 0 && height - 14 > 0)
    {
        const juce::Rectangle<float> target ((float) (x + 7), (float) (y + 7), (float) (width - 14), (float) (height - 14));
        const auto cx = (float) (x + 7 + (width - 14) / 2), cy = (float) (y + 7 + (height - 14) / 2);
        // The fit must come before the rotation: the pivot (cx, cy) is in component coordinates,
        // which the image reaches only once it has been placed.
        const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                   .getTransformToFit (knob->getDrawableBounds(), target);
        knob->draw (g, enabled ? 1.0f : 0.3f, placement.followedBy (juce::AffineTransform::rotation (angle, cx, cy)));
    }

    // addPieSegment takes the hole as a share of the radius. For a 3-pixel ring at r = 18 that is
    // 15 / 18 = 0.83; the test avoids dividing by zero.
    const auto inner = r > 0.0f ? (r - 3.0f) / r : 0.0f;

    auto arc = [&] (float from, float to, juce::Colour colour) {
        juce::Path p;
        p.addPieSegment (ring, from, to, inner);
        g.setColour (colour);
        g.fillPath (p);
    };

    // Drawn before the value arc because the two can overlap: with "fromCentre" and a value below
    // the middle, the value arc lies over part of this one.
    arc (angle, rotaryEndAngle,
         withAlphaFactor (slider.findColour (juce::Slider::trackColourId), ! enabled ? 0.4f : (hover ? 1.0f : 0.9f)));

    const bool fromCentre = slider.getProperties().contains ("fromCentre");
    const auto start = fromCentre ? (rotaryStartAngle + rotaryEndAngle) * 0.5f : rotaryStartAngle;

    arc (start, angle,
         withAlphaFactor (slider.findColour (juce::Slider::rotarySliderFillColourId), ! enabled ? 0.4f : (hover ? 1.0f : 0.8f)));
}

juce::Button* PluginLookAndFeel::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    // The slider that asked for the button takes ownership of it.
    auto* button = new juce::DrawableButton ({}, juce::DrawableButton::ImageOnButtonBackground);
    button->setEdgeIndent (5);

    juce::Path triangle;
    // Mirrors the triangle for the decrement button: the tip moves from y = 0 to y = 1 and the
    // base from 0.9 to 0.1.
    const auto yOf = [isIncrement] (float y) { return isIncrement ? y : 1.0f - y; };
    triangle.startNewSubPath (0.0f, yOf (0.9f));
    triangle.lineTo (0.5f, yOf (0.0f));
    triangle.lineTo (1.0f, yOf (0.9f));
    triangle.closeSubPath();

    juce::DrawablePath image;
    image.setPath (triangle);
    image.setFill (slider.findColour (juce::TextButton::textColourOffId));
    // The button copies the drawable, so the local one may go out of scope. The colour is fixed at
    // this moment; a later change needs a new button.
    button->setImages (&image);
    return button;
}

juce::Label* PluginLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new DesktopLabel ("n", {});
    label->setJustificationType (juce::Justification::centred);
    // A double click starts editing, a single click does not, and losing focus keeps the typed
    // text.
    label->setEditable (false, true, false);
    label->setWantsKeyboardFocus (true);
    label->setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    label->setFont (juce::Font ("Arial", 11.0f, juce::Font::plain));

    const auto style = slider.getSliderStyle();
    // A bar slider has its text on top of the bar, so the label's background must be transparent
    // there or it would hide the value.
    const bool bar = style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;

    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::Label::backgroundColourId,
                      bar ? juce::Colours::transparentBlack : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, contrastingTextColour (slider.findColour (juce::TextButton::buttonColourId), 0.3f));
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId)
                          .withAlpha (style == juce::Slider::LinearBar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    return label;
}

void PluginLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                                   const juce::Justification& position, juce::GroupComponent& group)
{
    const juce::Font f (16.0f);
    const auto a = f.getAscent();
    const auto w = (float) juce::jmax (0, width - 6);
    const auto halfRest = juce::jmax (0.0f, (float) height - a - 3.0f) * 0.5f;
    // The inset is 5 but shrinks to half the usable width or height in a tiny group, so that w -
    // cs2 cannot go negative.
    const auto cs = juce::jmin (5.0f, w * 0.5f, halfRest);
    const auto cs2 = 2.0f * cs;

    float tw = 0.0f;

    // The title gets 8 pixels beyond its measured width but no more than the room left: a width of
    // 106 gives w = 100 and a limit of 100 - 10 - 8 = 82. A longer title is cut with an ellipsis
    // by drawText.
    if (text.isNotEmpty())
        tw = juce::jlimit (0.0f, juce::jmax (0.0f, w - cs2 - 8.0f), std::ceil ((float) f.getStringWidthFloat (text)) + 8.0f);

    float tx;

    if (position.testFlags (juce::Justification::horizontallyCentred))
        tx = cs + (w - cs2 - tw) * 0.5f;
    else if (position.testFlags (juce::Justification::right))
        tx = w - cs - tw - 4.0f;
    else
        tx = cs + 4.0f;

    const auto alpha = group.isEnabled() ? 1.0f : 0.5f;

    g.setColour (withAlphaFactor (group.findColour (juce::GroupComponent::outlineColourId), alpha));
    // Fills the whole panel, not just its edge, with the outline colour.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 10.0f);

    if (text.isEmpty())
        return;

    g.setColour (withAlphaFactor (group.findColour (juce::GroupComponent::textColourId), alpha));
    g.setFont (f);
    // Slants the title to the right by moving each point left by a quarter of its y. At the text's
    // middle, y = 11, that is 2.75 pixels, which the 3 added to tx roughly balances. It changes
    // all later drawing on g, so it comes last.
    g.addTransform (juce::AffineTransform (1.0f, -0.25f, 0.0f, 0.0f, 1.0f, 0.0f));
    g.drawText (text, juce::roundToInt (tx + 3.0f), 3, juce::roundToInt (tw), 16, juce::Justification::centred, true);
}

} // namespace brackvane::plugins
