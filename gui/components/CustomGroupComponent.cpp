/*
 * Draws a titled group box whose sides can be joined to what lies next to it. Setters store a
 * value and ask for a repaint; paint then fills the box, strokes the outline and writes the title
 * on top. Both gradients are stored with end points as proportions of the component and become
 * pixels at each paint, so a resize needs no new gradient. The edge flags act twice on the
 * outline: getOutlineArea pushes joined sides outwards and makeOutline squares their corners.
 */
#include "CustomGroupComponent.h"

#include <algorithm>

namespace corvant
{

namespace
{
// A vertical gradient from top to bottom without any colours, so a new group paints neither fill
// nor outline until one is set.
juce::ColourGradient proportional()
{
    juce::ColourGradient gradient;
    gradient.point1 = { 0.0f, 0.0f };
    gradient.point2 = { 0.0f, 1.0f };
    return gradient;
}

bool showsAnything (const juce::ColourGradient& gradient)
{
    // One visible stop is enough. Gradients that are empty or fully transparent are skipped, so
    // one without stops does not reach setGradientFill.
    for (int i = 0; i < gradient.getNumColours(); ++i)
        if (gradient.getColour (i).getAlpha() != 0)
            return true;

    return false;
}

// Scales brightness and, on request, saturation, leaving alpha alone: a factor of 0.5 takes a
// brightness of 0.8 to 0.4. The cap at 1 matters only for factors above 1.
juce::Colour dim (juce::Colour c, float a, bool saturationToo)
{
    if (saturationToo)
        c = c.withSaturation (std::min (1.0f, c.getSaturation() * a));

    return c.withBrightness (std::min (1.0f, c.getBrightness() * a));
}
} // namespace

CustomGroupComponent::CustomGroupComponent()
    : lineGradient (proportional()), fillGradient (proportional())
{
}

void CustomGroupComponent::setConnectedEdges (int flags)
{
    if (flags != connectedEdges)
    {
        connectedEdges = flags;
        repaint();
    }
}

void CustomGroupComponent::setRoundRadius (float radius)
{
    if (radius != roundRadius)
    {
        roundRadius = radius;
        repaint();
    }
}

void CustomGroupComponent::setLineWidth (float width)
{
    if (width != lineWidth)
    {
        lineWidth = width;
        repaint();
    }
}

void CustomGroupComponent::setTitleInset (juce::Point<int> inset)
{
    if (inset != titleInset)
    {
        titleInset = inset;
        repaint();
    }
}

void CustomGroupComponent::setLineGradient (const juce::ColourGradient& gradient)
{
    // The gradient setters do not compare with the old value, unlike the setters above, and
    // repaint on every call.
    lineGradient = gradient;
    repaint();
}

void CustomGroupComponent::setFillGradient (const juce::ColourGradient& gradient)
{
    fillGradient = gradient;
    repaint();
}

void CustomGroupComponent::setFont (const juce::Font& newFont)
{
    if (newFont != font)
    {
        font = newFont;
        repaint();
    }
}

juce::Rectangle<float> CustomGroupComponent::getOutlineArea() const
{
    // A stroke is centred on its path, so half a line width of inset keeps free sides wholly
    // inside the component.
    const float h = lineWidth / 2, r = roundRadius;
    const float innerW = std::max (0.0f, (float) getWidth() - lineWidth);
    const float innerH = std::max (0.0f, (float) getHeight() - lineWidth);
    const float x = (connectedEdges & leftEdge) != 0 ? h - r : h;
    const float y = (connectedEdges & topEdge) != 0 ? h - r : h;
    float w = std::max (0.0f, h + innerW - x);
    float ht = std::max (0.0f, h + innerH - y);

    // The right and bottom sides grow by size alone, as x and y are settled: in the example the
    // width becomes 114 and the right side 107.
    if ((connectedEdges & rightEdge) != 0)
        w = std::max (0.0f, w + r);

    if ((connectedEdges & bottomEdge) != 0)
        ht = std::max (0.0f, ht + r);

    return { x, y, w, ht };
}

juce::Path CustomGroupComponent::makeOutline (juce::Rectangle<float> area) const
{
    const bool l = (connectedEdges & leftEdge) != 0, r = (connectedEdges & rightEdge) != 0;
    const bool t = (connectedEdges & topEdge) != 0, b = (connectedEdges & bottomEdge) != 0;
    juce::Path path;
    // A corner is round only if neither side meeting there is joined; joining just the left side
    // squares both left corners.
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), roundRadius, roundRadius,
                              ! (l || t), ! (r || t), ! (l || b), ! (r || b));
    return path;
}

// Takes a copy, so the stored gradient keeps its proportions for the next paint. In a 200 by 50
// group the end point (0, 1) becomes (0, 50).
juce::ColourGradient CustomGroupComponent::scaled (juce::ColourGradient gradient, float dimming) const
{
    for (int i = 0; i < gradient.getNumColours(); ++i)
        gradient.setColour (i, dim (gradient.getColour (i), dimming, false));

    const auto w = (float) getWidth(), h = (float) getHeight();
    gradient.point1 = { w * gradient.point1.x, h * gradient.point1.y };
    gradient.point2 = { w * gradient.point2.x, h * gradient.point2.y };
    return gradient;
}

void CustomGroupComponent::paint (juce::Graphics& g)
{
    const bool disabled = ! isEnabled() || (getParentComponent() != nullptr && ! getParentComponent()->isEnabled());
    const float a = disabled ? 0.5f : 1.0f;

    if (showsAnything (fillGradient))
    {
        // The fill stays within the inset box and does not follow the outline past joined sides;
        // only its corners change with them.
        const float h = lineWidth / 2;
        g.setGradientFill (scaled (fillGradient, a));
        g.fillPath (makeOutline ({ h, h, std::max (0.0f, (float) getWidth() - lineWidth), std::max (0.0f, (float) getHeight() - lineWidth) }));
    }

    if (showsAnything (lineGradient))
    {
        g.setGradientFill (scaled (lineGradient, a));
        g.strokePath (makeOutline (getOutlineArea()),
                      juce::PathStrokeType (lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const auto fontHeight = font.getHeight() > 0.0f ? font.getHeight() : font.getAscent() + font.getDescent();
    // The inset counts on both sides: width 100 and inset 8 leave 84 pixels, and an inset of half
    // the width or more leaves no title.
    const juce::Rectangle<int> title (titleInset.x, titleInset.y, getWidth() - 2 * titleInset.x, juce::roundToInt (fontHeight + 2.0f));

    if (getText().isEmpty() || title.getWidth() <= 0 || ! g.clipRegionIntersects (title))
        return;

    g.setColour (dim (findColour (textColourId), a, true));
    g.setFont (font);
    // Only the horizontal part of the label position is used; vertically the text stays at the top
    // of its strip.
    const auto horizontal = getTextLabelPosition().getOnlyHorizontalFlags();
    g.drawText (getText(), title, juce::Justification (horizontal | juce::Justification::top), true);
}

} // namespace corvant
