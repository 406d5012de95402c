/*
 * Draws the controls that the product knob looks have in common and supplies the geometry for
 * their rotary knobs. A derived look first calls makeGeometry, then passes the result to fillArc
 * for the track and value rings, with valueArcStart choosing where the value ring begins. Optional
 * behaviour comes from named properties on the slider, so a component opts in without a subclass.
 * The free functions at the end map values between ranges and do not clamp.
 */
#include "KnobVariantLookAndFeel.h"

#include <cmath>

namespace brackvane::plugins
{

KnobVariantLookAndFeel::KnobVariantLookAndFeel()
{
    // The first two hex digits are the alpha. Track and value share the colour 4dc3ff, and the
    // track's alpha of 0x33 is 51 of 255, one fifth.
    setColour (comboTextColourId, juce::Colour (0xccffffff));
    setColour (comboOutlineColourId, juce::Colour (0x664dc3ff));
    setColour (comboBackgroundColourId, juce::Colour (0xff181b28));
    setColour (knobTrackColourId, juce::Colour (0x334dc3ff));
    setColour (knobValueColourId, juce::Colour (0xff4dc3ff));
    setColour (knobBodyColourId, juce::Colour (0xff0c0e16));
    setColour (knobRingColourId, juce::Colour (0xff2a2f42));
    setColour (knobCapColourId, juce::Colour (0xff1d2131));
    setColour (knobPointerColourId, juce::Colour (0xffe0e0e0));
    setColour (smallKnobBodyColourId, juce::Colour (0xff10131d));
    setColour (smallKnobRingColourId, juce::Colour (0xff30354a));
    setColour (smallKnobCapColourId, juce::Colour (0xff23273a));
    setColour (smallKnobPointerColourId, juce::Colour (0xffd0d0d0));
    setColour (variantMeterLowColourId, juce::Colour (0xff16a085));
}

void KnobVariantLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                                       bool isOpen, bool isMouseOver)
{
    juce::Path triangle;
    if (isOpen)
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f);
    else
        triangle.addTriangle (0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f);

    // The triangle gets the middle third of the height, inset by 2 pixels at each side: a 20 by 30
    // area gives a 16 by 10 target. The lower limit of zero keeps narrow areas from giving a
    // negative width.
    const juce::Rectangle<float> target (area.getX() + 2.0f, area.getY() + area.getHeight() / 3.0f,
                                         juce::jmax (0.0f, area.getWidth() - 4.0f), juce::jmax (0.0f, area.getHeight() / 3.0f));

    if (target.isEmpty())
        return;

    g.setColour (withAlphaFactor (ownColour (textColourId), isMouseOver ? 1.0f : 0.75f));
    g.fillPath (triangle, triangle.getTransformToScaleToFit (target, true, juce::Justification::centred));
}

void KnobVariantLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                          bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> tickBounds (x, y, w, h);
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (tickBounds, 4.0f, 1.0f);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        const auto tick = getTickShape (0.75f);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickBounds.reduced (4, 5), false));
    }
}

void KnobVariantLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // A height of 16 gives a 12-point font and a 13.2-pixel box, so the text below starts at 13 +
    // 10 = 23. From a height of 20 the font stays at 15.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);

    // setOpacity alters the current colour, so it must come after setColour.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

void KnobVariantLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar&, int width, int height, double progress,
                                              const juce::String&)
{
    const auto colour = ownColour (progressColourId);
    g.setColour (colour);
    g.drawRect (0, 0, width, height, 1);
    g.setColour (colour.withAlpha ((juce::uint8) 128));
    // At width 200, progress 0.25 fills 50 pixels, and progress above 1 stops at 200.
    g.fillRect (0, 0, juce::jmin (width, (int) (width * progress)), height);
}

void KnobVariantLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const float factor = box.isEnabled() ? 1.0f : 0.4f;

    g.setColour (ownColour (comboBackgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (withAlphaFactor (ownColour (comboOutlineColourId), factor));
    g.drawRect (0, 0, width, height, 1);
    g.setColour (withAlphaFactor (ownColour (comboTextColourId), factor));
    g.setFont (juce::Font (11.0f));
    g.drawFittedText (box.getText(), 0, 0, width, height, juce::Justification::centred, 1, 0.1f);
}

KnobVariantLookAndFeel::KnobGeometry KnobVariantLookAndFeel::makeGeometry (juce::Slider& slider, int x, int y, int width, int height,
                                                                           float proportion, float startAngle, float endAngle,
                                                                           int margin)
{
    KnobGeometry k;
    k.small = slider.getProperties().contains ("small");
    const int limit = k.small ? 42 : 50;
    // The slider's own size sets the diameter, and the drawing area only its centre. A 60 by 40
    // slider with margin 4 gives min (50, 56, 36) = 36. A slider smaller than the margin gives a
    // negative diameter, which fillArc rejects through the radius.
    const int d = juce::jmin (limit, slider.getWidth() - margin, slider.getHeight() - margin);
    k.d = (float) d;
    k.r = k.d * 0.5f;
    k.cx = (float) (x + (width - d) / 2) + k.r;
    k.cy = (float) (y + (height - d) / 2) + k.r;
    k.left = k.cx - k.r;
    k.top = k.cy - k.r;
    k.angle = startAngle + proportion * (endAngle - startAngle);
    k.enabled = slider.isEnabled();
    k.hover = slider.isMouseOverOrDragging() && k.enabled;
    return k;
}

// The mere presence of "fromCentre" moves the start away from the minimum; its value is not read.
// "centreValue" counts only together with it and goes through the slider's own value mapping, so a
// skewed slider still gets the matching angle.
float KnobVariantLookAndFeel::valueArcStart (juce::Slider& slider, float startAngle, float endAngle)
{
    const auto& properties = slider.getProperties();

    if (! properties.contains ("fromCentre"))
        return startAngle;

    if (properties.contains ("centreValue"))
        return startAngle + (float) slider.valueToProportionOfLength ((double) properties["centreValue"]) * (endAngle - startAngle);

    return (startAngle + endAngle) * 0.5f;
}

void KnobVariantLookAndFeel::fillArc (juce::Graphics& g, const KnobGeometry& k, float from, float to, float thickness, juce::Colour colour)
{
    if (k.r <= 0.0f)
        return;

    juce::Path arc;
    // The last argument is the inner radius as a share of the outer: radius 25 and thickness 1.5
    // give 23.5 / 25 = 0.94.
    arc.addPieSegment (k.left, k.top, k.d, k.d, from, to, (k.r - thickness) / k.r);
    g.setColour (colour);
    g.fillPath (arc);
}

float mapToRange (float x, juce::Range<float> source, juce::Range<float> target)
{
    // Mapping 5 from 0..10 to 100..200 gives 150. The source range must not be empty, as its
    // length is the divisor.
    return target.getStart() + (target.getEnd() - target.getStart()) * (x - source.getStart()) / (source.getEnd() - source.getStart());
}

float normaliseInRange (float x, juce::Range<float> range)
{
    return (x - range.getStart()) / (range.getEnd() - range.getStart());
}

float normaliseLog10 (float x, juce::Range<float> range)
{
    // For 100 between 10 and 1000 this is (2 - 1) / (3 - 1) = 0.5. The value and both ends must be
    // above zero, and the ends must differ.
    return (std::log10 (x) - std::log10 (range.getStart())) / (std::log10 (range.getEnd()) - std::log10 (range.getStart()));
}

} // namespace brackvane::plugins
