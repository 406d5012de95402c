/*
 * Draws tick marks at even pixel steps and labels some of them by converting their pixel position
 * back into a plot value. The ranges and plot size are asked from the owner on each call, so a
 * zoomed plot needs only a repaint, while the ruler's own size changes through setSize.
 */
#include "PlotRuler.h"

#include "GUIHelpers.h"

namespace corvant
{

namespace
{
    juce::String valueText (float value)
    {
        return juce::String::formatted ("%g", (double) value);
    }
}

PlotRuler::PlotRuler (const Owner& plot, int w, int h, int bandThickness, int rulerFlags)
    : owner (plot), width (w), height (h), thickness (bandThickness), flags (rulerFlags)
{
}

void PlotRuler::setSize (int newWidth, int newHeight) noexcept
{
    width = newWidth;
    height = newHeight;
}

float PlotRuler::pixelToValueX (float x) const
{
    const auto range = owner.getHorizontalRange();
    // The plot's usable width leaves out one margin on each side. With a plot 220 wide, a margin
    // of 10 and a range of 0 to 100, x = 50 gives 50 * 100 / 200 = 25.
    return range.getStart() + x * range.getLength() / (float) (owner.getPlotWidth() - 2 * owner.getPlotMargin());
}

float PlotRuler::pixelToValueY (float y) const
{
    const auto range = owner.getVerticalRange();
    // Pixels grow downwards while values grow upwards, hence the subtraction from the range's end.
    return range.getEnd() - y * range.getLength() / (float) (owner.getPlotHeight() - 2 * owner.getPlotMargin());
}

void PlotRuler::drawHorizontalRuler (juce::Graphics& g, bool atBottom) const
{
    const float d = (float) thickness;
    const float baseY = atBottom ? (float) height - d : d;
    const float bandTop = atBottom ? (float) height - d : 0.0f;
    // Ticks point from the base line into the band, away from the plot.
    const float tickEnd = atBottom ? baseY + tickLength : baseY - tickLength;

    g.fillRect (juce::Rectangle<float> (d, baseY, (float) width - 2.0f * d, 1.0f));

    const float step = chooseAxisStep ((float) width - 2.0f * d, owner.getHorizontalRange(), minimumTickSpacing);
    int tick = 0;

    // The extra pixel keeps the last tick when summed float steps land slightly past the end.
    for (float x = d; x <= (float) width - d + 1.0f; x += step, ++tick)
    {
        g.drawLine (x, baseY, x, tickEnd);

        // Conversion counts from the plot area's edge, so the band thickness is taken off x first.
        if (tick % 4 == 0)
            g.drawText (valueText (pixelToValueX (x - d)), juce::Rectangle<float> (x - 20.0f, bandTop, 40.0f, d),
                        juce::Justification::centred, true);
    }
}

void PlotRuler::drawVerticalRuler (juce::Graphics& g, bool onLeft) const
{
    const float d = (float) thickness;
    const float baseX = onLeft ? d : (float) width - d;
    const float bandLeft = onLeft ? 0.0f : (float) width - d;
    const float tickEnd = onLeft ? baseX - tickLength : baseX + tickLength;

    g.fillRect (juce::Rectangle<float> (baseX, d, 1.0f, (float) height - 2.0f * d));

    const float step = chooseAxisStep ((float) height - 2.0f * d, owner.getVerticalRange(), minimumTickSpacing);
    const auto justification = onLeft ? juce::Justification::centredRight : juce::Justification::centredLeft;
    int tick = 0;

    for (float y = d; y <= (float) height - d + 1.0f; y += step, ++tick)
    {
        g.drawLine (baseX, y, tickEnd, y);

        if (tick % 4 == 0)
            g.drawText (valueText (pixelToValueY (y - d)), juce::Rectangle<float> (bandLeft, y - 10.0f, d, 20.0f), justification, true);
    }
}

void PlotRuler::paintRulers (juce::Graphics& g) const
{
    // Flags of 17 (1 + 16) put the rulers at the left and bottom; 0 puts them at the right and
    // top.
    drawVerticalRuler (g, (flags & verticalRulerOnLeft) != 0);
    drawHorizontalRuler (g, (flags & horizontalRulerAtBottom) != 0);
}

} // namespace corvant
