/*
 * Draws a slider as a ribbed cylinder that seems to turn with the value. Positions along the
 * travel are fractions from 0 to 1: ribPositions() places the ribs, projectBand() bends a stretch
 * into pixels and paintBand() fills it. The shadow is kept as an image that rebuildWell() renews
 * after a resize or inset change, and paint() only draws it.
 */
#include "Wheel.h"

#include <cmath>

namespace corvant
{

namespace
{
juce::Colour scaleChannels (juce::Colour c, float f)
{
    auto channel = [f] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) v * f); };
    return juce::Colour::fromRGBA (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour lighten (juce::Colour c, float f)
{
    // Divides the distance to white by f, so f above 1 lightens: 145 with f = 1.1 goes from 110
    // below white to 100 below, giving 155.
    auto channel = [f] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0.0f, 255.0f, 255.0f - (255.0f - (float) v) / f); };
    return juce::Colour::fromRGBA (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
} // namespace

Wheel::Wheel (Morvex::Controller* controllerToUse, int parameterIndex)
    : PSlider (controllerToUse, parameterIndex)
{
}

void Wheel::setInset (float newInset)
{
    // The cached shadow depends on the inset, so a repaint alone would show the old one. The other
    // proportions are read afresh in paint().
    if (setAndRepaint (inset, newInset))
        resized();
}

bool Wheel::setAndRepaint (float& member, float value)
{
    if (value == member)
        return false;

    member = value;
    repaint();
    return true;
}

void Wheel::setCornerRadius (float value) { setAndRepaint (cornerRadius, value); }
void Wheel::setWheelProportion (float value) { setAndRepaint (wheelProportion, value); }
void Wheel::setIndicatorProportion (float value) { setAndRepaint (indicatorProportion, value); }
void Wheel::setTickProportion (float value) { setAndRepaint (tickProportion, value); }
void Wheel::setTickSpacing (float value) { setAndRepaint (tickSpacing, value); }

float Wheel::project (float u, float proportion, float length)
{
    // Maps 0, 0.5 and 1 to the start, middle and end, and squeezes what lies near the ends. With
    // proportion 1, u = 0.25 lands at about 0.146 of the length; larger proportions come closer to
    // linear. Below 1 the mapping no longer rises throughout.
    const float e = juce::MathConstants<float>::pi / proportion;
    return (std::sin ((u - 0.5f) * e) * 0.5f / std::sin (e * 0.5f) + 0.5f) * length;
}

float Wheel::shading (float u, float proportion)
{
    // Brightness is 1 in the middle and falls with the square of the distance: the ends get 0 for
    // proportion 1 and 0.75 for 2.
    const float d = (2.0f * u - 1.0f) / proportion;
    return 1.0f - d * d;
}

std::vector<float> Wheel::ribPositions (float value, float indicator, float spacing)
{
    std::vector<float> ribs;

    // Written as a negation so that NaN is refused too; a zero or negative spacing would keep the
    // loops below from ending.
    if (! (spacing > 0.01f))
        return ribs;

    // Ribs are counted from the indicator's edges, so they travel with the value. Value 0.5,
    // indicator 0.1 and spacing 0.2 give 0.25 and 0.05 here, then 0.75 and 0.95 above.
    for (float q = value - indicator * 0.5f - spacing; q > 0.0f; q -= spacing)
        ribs.push_back (q);

    for (float q = value + indicator * 0.5f + spacing; q < 1.0f; q += spacing)
        ribs.push_back (q);

    return ribs;
}

juce::Range<float> Wheel::projectBand (float lo, float hi, float length) const
{
    const bool vertical = isVertical();
    // Vertical wheels flip the position so that higher values lie nearer the top. This swaps the
    // two ends, hence the ordering below.
    const float a = project (vertical ? 1.0f - lo : lo, wheelProportion, length);
    const float b = project (vertical ? 1.0f - hi : hi, wheelProportion, length);
    return { juce::jmin (a, b), juce::jmin (a, b) + std::abs (a - b) };
}

juce::Colour Wheel::shade (juce::Colour colour, float k)
{
    return colour.withMultipliedBrightness (k);
}

void Wheel::resized()
{
    PSlider::resized();
    rebuildWell();
}

void Wheel::rebuildWell()
{
    if (! (inset > 0.0f) || getWidth() <= 0 || getHeight() <= 0)
    {
        // An invalid image tells paint() that there is no shadow to draw.
        wellShadow = {};
        return;
    }

    // Re-laying out the slider (a new style, the same bounds) keeps a well that still fits.
    if (wellShadow.isValid() && wellBounds == getLocalBounds() && wellInset == inset && wellVertical == isVertical())
        return;

    wellBounds = getLocalBounds();
    wellInset = inset;
    wellVertical = isVertical();

    const float i = inset, w = (float) juce::jmax (getWidth() - 4, 0), h = (float) juce::jmax (getHeight() - 4, 0);
    const float pi = juce::MathConstants<float>::pi;
    juce::Path outline;

    if (isVertical())
    {
        outline.startNewSubPath (i + 2.0f, 2.0f);
        outline.lineTo (w + 2.0f - i, 2.0f);
        // Angles run clockwise from the top, so this half ellipse bulges to the right and the
        // later one to the left. At width 40 and inset 6 the centres are at x = 32 and 8, and the
        // outline reaches 38 and 2.
        outline.addCentredArc (w + 2.0f - i, h * 0.5f + 2.0f, i, h * 0.5f, 0.0f, 0.0f, pi);
        outline.lineTo (i + 2.0f, h + 2.0f);
        outline.addCentredArc (i + 2.0f, h * 0.5f + 2.0f, i, h * 0.5f, 0.0f, pi, 2.0f * pi);
    }
    else
    {
        outline.startNewSubPath (w + 2.0f, i + 2.0f);
        outline.lineTo (w + 2.0f, h + 2.0f - i);
        outline.addCentredArc (w * 0.5f + 2.0f, h + 2.0f - i, w * 0.5f, i, 0.0f, pi * 0.5f, pi * 1.5f);
        outline.lineTo (2.0f, h + 2.0f - i);
        outline.addCentredArc (w * 0.5f + 2.0f, i + 2.0f, w * 0.5f, i, 0.0f, pi * 1.5f, pi * 2.5f);
    }

    outline.closeSubPath();

    // Component-sized and cleared to transparent, so paint() can draw it at the origin without
    // covering what surrounds the shadow.
    wellShadow = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::Graphics g (wellShadow);
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x90), 4, {}).drawForPath (g, outline);
}

void Wheel::paintBand (juce::Graphics& g, juce::Rectangle<float> body, float lo, float hi, juce::Colour start,
                       juce::Colour middle, juce::Colour end, bool withMiddle)
{
    const bool vertical = isVertical();
    const auto extent = projectBand (lo, hi, vertical ? body.getHeight() : body.getWidth());

    // An empty band would also give the gradient two identical end points.
    if (extent.getLength() <= 0.0f)
        return;

    const auto band = vertical ? juce::Rectangle<float> (body.getX(), extent.getStart(), body.getWidth(), extent.getLength())
                               : juce::Rectangle<float> (extent.getStart(), body.getY(), extent.getLength(), body.getHeight());
    // Shares one coordinate with the start point, so the colours change only along the travel. The
    // start colour lies at the top or left.
    const auto endPoint = vertical ? band.getBottomLeft() : band.getTopRight();
    juce::ColourGradient gradient (start, band.getPosition(), end, endPoint, false);

    if (withMiddle)
        gradient.addColour (0.5, middle);

    g.setGradientFill (gradient);
    g.fillRect (band);
}

void Wheel::paint (juce::Graphics& g)
{
    const bool vertical = isVertical();
    const float width = (float) getWidth(), height = (float) getHeight();
    const float across = vertical ? inset : 0.0f, along = vertical ? 0.0f : inset;

    const juce::Rectangle<float> outer (across, along, juce::jmax (width - 2.0f * across, 0.0f), juce::jmax (height - 2.0f * along, 0.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x33));
    // The body sits one pixel further in, so a radius larger by one keeps the rounded corners
    // concentric.
    g.fillRoundedRectangle (outer, cornerRadius > 0.0f ? cornerRadius + 1.0f : 0.0f);

    const juce::Rectangle<float> body (outer.getX() + 1.0f, outer.getY() + 1.0f, juce::jmax (outer.getWidth() - 2.0f, 0.0f),
                                       juce::jmax (outer.getHeight() - 2.0f, 0.0f));

    if (wellShadow.isValid())
        g.drawImageAt (wellShadow, 0, 0);

    const float k = isEnabled() ? 1.0f : 0.5f;
    const auto track = shade (findColour (juce::Slider::trackColourId), k);
    const auto thumb = shade (findColour (juce::Slider::thumbColourId), k);
    const float p = wheelProportion;

    const auto bodyEnd = vertical ? body.getBottomLeft() : body.getTopRight();
    // Shading is symmetric, so its value at 0 serves both ends; the top or left end is lifted a
    // little, from 0.75 to 0.8 with proportion 2.
    juce::ColourGradient surface (shade (track, 0.8f * shading (0.0f, p) + 0.2f), body.getPosition(),
                                  shade (track, shading (0.0f, p)), bodyEnd, false);
    surface.addColour (0.35, shade (track, shading (0.35f, p)));
    surface.addColour (0.5, track);
    surface.addColour (0.65, shade (track, shading (0.65f, p)));
    g.setGradientFill (surface);
    g.fillRoundedRectangle (body, cornerRadius);

    const float v = (float) getValue();
    juce::Graphics::ScopedSaveState clip (g);
    // Ribs and the indicator can reach past 0 or 1 near the ends, and their projection would then
    // leave the body.
    g.reduceClipRegion (body.getSmallestIntegerContainer());

    for (const float q : ribPositions (v, indicatorProportion, tickSpacing))
    {
        const auto c = shade (track, shading (q, p));
        paintBand (g, body, q - tickProportion, q + tickProportion, scaleChannels (c, 1.0f / 1.2f), c, lighten (c, 1.1f), false);
    }

    // Darkens the two long sides. The stops move inwards with the corner radius: radius 5 on a 30
    // pixel wide body puts them at 0.1 and 0.9.
    if (cornerRadius > 0.0f)
    {
        const float size = vertical ? body.getWidth() : body.getHeight();
        const auto from = body.getPosition(), to = vertical ? body.getTopRight() : body.getBottomLeft();
        juce::ColourGradient edge (juce::Colours::black.withAlpha (0.3f), from, juce::Colours::black.withAlpha (0.3f), to, false);

        if (size > 0.0f)
        {
            const double stop = juce::jlimit (0.0, 1.0, 0.6 * cornerRadius / size);
            const auto grey = juce::Colour (0xff808080).withMultipliedAlpha (0.3f);
            edge.addColour (stop, grey);
            edge.addColour (1.0 - stop, grey);
        }

        g.setGradientFill (edge);
        g.fillRoundedRectangle (body, cornerRadius);
    }

    // Painted last, over the ribs and the edge darkening. The band is centred on the value, so at
    // 0 or 1 half of it is clipped away.
    const float half = indicatorProportion * 0.5f;
    const auto indicator = shade (thumb, shading (v, p));
    paintBand (g, body, v - half, v + half, scaleChannels (indicator, 1.0f / 1.7f), indicator, scaleChannels (indicator, 1.0f / 1.3f), true);
}

} // namespace corvant
