/*
 * Lays out the lines and labels of both axes as two cached layers and draws them in paint. The
 * setters only mark the cache dirty; updateLayers then rebuilds both layers at the next paint or
 * resize. Positions come from the same decibel and frequency mapping as the Spectroscope curve, so
 * the two line up when they share size, ranges and scale settings.
 */
#include "SpectroscopeGrid.h"

#include "SpectrumMapping.h"

namespace brackvane::plugins
{

SpectroscopeGrid::SpectroscopeGrid()
{
    setInterceptsMouseClicks (false, false);
}

float SpectroscopeGrid::getDecibelStep (float range)
{
    // The step grows by 1 up to 6 and then by 6. A range of 60 dB passes 6, since 36 still fits,
    // and stops at 12, since 72 does not.
    float step = 1.0f;

    while (step * 6.0f <= range)
        step += step < 6.0f ? 1.0f : 6.0f;

    return step;
}

std::pair<float, float> SpectroscopeGrid::getDecibelRange() const
{
    const auto lo = gainToDecibelsFloor100 (minLevel);
    return { lo, juce::jmax (lo, gainToDecibelsFloor100 (maxLevel)) };
}

juce::Rectangle<float> SpectroscopeGrid::insideMargins() const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    return { margins.getLeft(), margins.getTop(), w - (margins.getLeft() + margins.getRight()), h - (margins.getTop() + margins.getBottom()) };
}

// The sign of step sets the direction: upwards until v passes to, or downwards for a negative
// step. A step of 0 must not come in with from at or above to, because v would never move.
void SpectroscopeGrid::addLevelLines (GridLayer& layer, float lo, float hi, float from, float to, float step) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto justification = levelLabelMode == 0 ? juce::Justification::left : juce::Justification::right;

    for (float v = from; step > 0.0f ? v <= to : v >= to; v += step)
    {
        // Lines are centred on their value, so half the thickness is taken off below.
        const auto y = h - (v - lo) / (hi - lo) * h;

        if (showGridLines && w > 0.0f && lineThickness > 0.0f)
            layer.lines.add (0.0f, y - lineThickness / 2.0f, w, lineThickness);

        if (levelLabelMode != 5)
            layer.labels.addJustifiedText (font, juce::String (v, decibelScale ? 0 : 1), 2.0f, y + font.getHeight(), w - 4.0f, justification);
    }
}

SpectroscopeGrid::GridLayer SpectroscopeGrid::createLevelLayer() const
{
    GridLayer layer;

    if (decibelScale)
    {
        const auto [lo, hi] = getDecibelRange();
        const auto step = getDecibelStep (hi - lo);
        // Counting outwards from 0 dB keeps a line on 0 whatever the range. The second pass starts
        // at -step so that 0 is not added twice.
        addLevelLines (layer, lo, hi, 0.0f, hi, step);
        addLevelLines (layer, lo, hi, -step, lo, -step);
    }
    else
    {
        const auto lo = minLevel, hi = maxLevel;
        // Aims at a line about every 50 pixels, rounded down to tenths. A range of 1 over 200
        // pixels gives 0.25 and so 0.2; over 600 pixels it gives 0.08 and so 0, and no lines are
        // added.
        const auto step = std::floor ((hi - lo) / ((float) getHeight() / 50.0f) * 10.0f) / 10.0f;

        if (step > 0.0f)
            addLevelLines (layer, lo, hi, lo, hi, step);
    }

    // Only the lines are cut at the margins; labels may extend into them.
    layer.lines.clipTo (insideMargins());
    return layer;
}

SpectroscopeGrid::GridLayer SpectroscopeGrid::createFrequencyLayer() const
{
    GridLayer layer;
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Frequency labels keep clear of a strip at the left edge, one and a half times as wide as
    // "0dB".
    const auto minLabelX = 1.5f * font.getStringWidthFloat ("0dB");

    float baseline;
    if (frequencyLabelMode == 2)
        baseline = font.getHeight();
    else if (frequencyLabelMode == 3)
        baseline = h - font.getHeight() * 0.5f;
    else
    {
        // In the other modes the labels sit just under the line for a gain of 1. With -60 to 12
        // dB, q is 60 / 72; at a height of 300 that line is at 50 and the baseline one font height
        // lower.
        float q;
        if (decibelScale)
        {
            const auto [lo, hi] = getDecibelRange();
            q = (0.0f - lo) / (hi - lo);
        }
        else
        {
            q = (1.0f - minLevel) / (maxLevel - minLevel);
        }
        baseline = h - q * h + font.getHeight();
    }

    float lastLineX = 0.0f, lastLabelEnd = 0.0f;

    // The first and last marks are never drawn, so a list needs at least three entries to show
    // anything.
    for (int i = 1; i < frequencyMarks.size() - 1; ++i)
    {
        const auto f = frequencyMarks[i];

        if (! (minFrequency <= f && f < maxFrequency))
            continue;

        const auto x = w * frequencyProportion (f, minFrequency, maxFrequency, logFrequency) - lineThickness / 2.0f;

        // Marks less than 7 pixels after the last accepted one lose both line and label, even when
        // the lines are hidden.
        if (x < lastLineX + 7.0f)
            continue;

        if (showGridLines && lineThickness > 0.0f && h > 0.0f)
            layer.lines.add (x, 0.0f, lineThickness, h);

        if (frequencyLabelMode != 5 && x >= minLabelX)
        {
            auto text = f < 1000.0f ? juce::String ((double) f) : juce::String ((double) f / 1000.0) + "k";

            // The last mark that can be drawn carries the unit; with the default marks that is
            // 10000, whose label ends in "kHz".
            if (i == frequencyMarks.size() - 2)
                text << "Hz";

            const auto textWidth = font.getStringWidthFloat (text);

            if (lastLabelEnd < x - textWidth / 2.0f)
            {
                layer.labels.addCurtailedLineOfText (font, text, x - textWidth / 2.0f, baseline, 1.0e10f, false);
                // The text ends at x + textWidth / 2, so this reserves a further half width as a
                // gap. A 20 pixel label at 100 covers 90 to 110, and the next must start beyond
                // 120.
                lastLabelEnd = x + textWidth;
            }
        }

        lastLineX = x;
    }

    layer.lines.clipTo (insideMargins());
    return layer;
}

void SpectroscopeGrid::updateLayers()
{
    if (! dirty)
        return;

    dirty = false;
    frequencyLayer = createFrequencyLayer();
    levelLayer = createLevelLayer();
}

void SpectroscopeGrid::resized()
{
    // Every position depends on the size, so a resize invalidates both layers even if no setting
    // changed.
    dirty = true;
    updateLayers();
}

void SpectroscopeGrid::paint (juce::Graphics& g)
{
    updateLayers();
    drawGrid (g, frequencyLayer, levelLayer);
}

void SpectroscopeGrid::drawGrid (juce::Graphics& g, const GridLayer& frequencyAxis, const GridLayer& levelAxis)
{
    const auto background = findColour (backgroundColourId), lines = findColour (gridLineColourId), text = findColour (textColourId);

    if (background.getAlpha() != 0)
        g.fillAll (background);

    if (lines.getAlpha() != 0)
    {
        g.setColour (lines);
        g.fillRectList (frequencyAxis.lines);
        g.fillRectList (levelAxis.lines);
    }

    if (text.getAlpha() != 0)
    {
        g.setColour (text);
        frequencyAxis.labels.draw (g);
        levelAxis.labels.draw (g);
    }
}

} // namespace brackvane::plugins
