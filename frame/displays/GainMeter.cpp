/*
 * Polls a level function on each timer tick and draws the result as a bar. refreshLevel maps the
 * decibels to 0..1, keeps them in level and asks for a repaint only on a change. levelToPosition
 * gives the pixel where the bar ends, which serves both the repaint band and the scale's labels.
 * On painting, getBarRectangle computes the bar from level and hands it to drawMeter, which a
 * subclass can replace.
 */
#include "GainMeter.h"

#include "frame/lookandfeel/PluginLookAndFeel.h"

namespace brackvane::plugins
{

GainMeter::GainMeter (std::function<float()> source, juce::NormalisableRange<float> range, std::shared_ptr<MeterRefreshTimer> timer)
    : levelSource (std::move (source)), refreshTimer (std::move (timer)), levelRange (std::move (range))
{
    // Without a timer nothing polls the source, and the owner has to call refreshLevel itself.
    if (refreshTimer != nullptr)
        refreshTimer->addClient (this);
}

GainMeter::~GainMeter()
{
    // Every entry that refers to this meter goes; the timer runs on for the others.
    if (refreshTimer != nullptr)
        refreshTimer->removeAllEntriesOf (this);
}

juce::String GainMeter::formatLevel (float decibels)
{
    // Levels of -100 dB and below count as silence.
    if (decibels <= -100.0f)
        return "-INF dB";

    // Only the plus sign is added here, since a negative number brings its own: 3.5 gives "+3.50
    // dB".
    return (decibels >= 0.0f ? "+" : "") + juce::String (decibels, 2) + " dB";
}

void GainMeter::refreshLevel()
{
    // Limited first, so that a level outside the range shows as an empty or full scale.
    const auto raw = juce::jlimit (levelRange.start, levelRange.end, levelSource());
    const auto newLevel = juce::jlimit (0.0f, 1.0f, levelRange.convertTo0to1 (raw));

    if (newLevel == level)
        return;

    // Both positions are needed before level is overwritten, because the old one is computed from
    // it.
    const int oldPosition = levelToPosition (level), newPosition = levelToPosition (newLevel);
    level = newLevel;

    if (showsValueText)
    {
        // The text is centred over the whole meter, so repainting just a band would leave parts of
        // the old digits.
        lastRepaintArea = getLocalBounds();
    }
    else
    {
        // One pixel is added on each side because positions are truncated while the bar has
        // fractional edges. At height 100, going from 0.5 to 0.75 moves the end from 50 to 25, and
        // the band starts at 24 and is 27 high.
        const int lowest = juce::jmin (oldPosition, newPosition), distance = std::abs (newPosition - oldPosition);
        lastRepaintArea = isUpright() ? juce::Rectangle<int> (0, lowest - 1, getWidth(), distance + 2)
                                      : juce::Rectangle<int> (lowest - 1, 0, distance + 2, getHeight());
    }

    repaint (lastRepaintArea);
}

int GainMeter::levelToPosition (float v) const
{
    if (fillMode < barFromStart || fillMode > barFromCentre)
        return 0;

    // Upright positions count down from the top: at height 200, level 0.25 gives 150. The moving
    // end of the bar lies here in all three fill modes, so one formula serves them.
    return isUpright() ? (int) ((1.0f - v) * (float) getHeight()) : (int) (v * (float) getWidth());
}

juce::Rectangle<float> GainMeter::getBarRectangle() const
{
    const auto w = (float) getWidth(), h = (float) getHeight(), v = level;
    const bool upright = isUpright();

    switch (fillMode)
    {
        case barFromStart:
            return upright ? juce::Rectangle<float> (0.0f, h - juce::jmin (h, v * h), w, juce::jmin (h, v * h))
                           : juce::Rectangle<float> (0.0f, 0.0f, juce::jmin (w, v * w), h);
        case barFromEnd:
            return upright ? juce::Rectangle<float> (0.0f, 0.0f, w, juce::jmin (h, h - v * h))
                           : juce::Rectangle<float> (w - juce::jmin (w, w - v * w), 0.0f, juce::jmin (w, w - v * w), h);
        case barFromCentre:
            // The bar grows from the middle towards the level. Upright at height 200, 0.25 fills
            // 50 pixels down from 100, and 0.75 fills the 50 pixels from 50 to 100.
            if (v < 0.5f)
                return upright ? juce::Rectangle<float> (0.0f, h / 2.0f, w, juce::jmax (0.0f, (0.5f - v) * h))
                               : juce::Rectangle<float> (v * w, 0.0f, juce::jmax (0.0f, (0.5f - v) * w), h);
            return upright ? juce::Rectangle<float> (0.0f, (1.0f - v) * h, w, (v - 0.5f) * h)
                           : juce::Rectangle<float> (w / 2.0f, 0.0f, juce::jmax (0.0f, (v - 0.5f) * w), h);
        default:
            // An unknown mode gives an empty bar, in line with drawMeter, which then draws no
            // track either.
            return {};
    }
}

void GainMeter::paint (juce::Graphics& g)
{
    drawMeter (g, getBarRectangle());
}

void GainMeter::drawMeter (juce::Graphics& g, juce::Rectangle<float> bar)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // JUCE does not paint what lies behind an opaque component, so the meter has to fill its own
    // background. The gradient spans the parent's height in the meter's coordinates, so it
    // continues without a seam where the parent paints the same one.
    if (isOpaque())
    {
        if (auto* parent = getParentComponent())
        {
            const auto parentArea = getLocalArea (parent, parent->getLocalBounds()).toFloat();
            g.setGradientFill (juce::ColourGradient (findColour (PluginLookAndFeel::backgroundTopColourId, true), 0.0f, parentArea.getY(),
                                                     findColour (PluginLookAndFeel::backgroundBottomColourId, true), 0.0f,
                                                     parentArea.getBottom(), false));
            g.fillAll();
        }
    }

    const bool upright = isUpright();
    // The gradient runs from the high end, top or right, to the low end across the whole meter and
    // not just the bar. A given place therefore keeps its colour while the bar moves.
    const juce::Point<float> p1 = upright ? juce::Point<float> (0.0f, 0.0f) : juce::Point<float> (w, 0.0f);
    const juce::Point<float> p2 = upright ? juce::Point<float> (0.0f, h) : juce::Point<float> (0.0f, 0.0f);

    auto gradient = [&] (juce::uint8 alpha, int first, int second, int middle, double middleAt) {
        juce::ColourGradient result (colour (first).withAlpha (alpha), p1, colour (second).withAlpha (alpha), p2, false);
        // A middle of 0 means a gradient of two colours only.
        if (middle != 0)
            result.addColour (middleAt, colour (middle).withAlpha (alpha));
        return result;
    };

    juce::ColourGradient barFill, trackFill;

    switch (fillMode)
    {
        case barFromStart:
            // The offset is measured from the high end, so the middle colour sits at level 0.84.
            // The track uses the same colours at a much lower alpha.
            barFill = gradient (0xcc, highColourId, lowColourId, middleColourId, 0.16);
            trackFill = gradient (0x0d, highColourId, lowColourId, middleColourId, 0.16);
            break;
        case barFromEnd:
            // This bar hangs from the high end, so it starts in the middle colour and nears the
            // high colour as it grows with a falling level.
            barFill = gradient (0xcc, middleColourId, highColourId, 0, 0.0);
            trackFill = gradient (0x0d, highColourId, highColourId, 0, 0.0);
            break;
        case barFromCentre:
            barFill = gradient (0xcc, highColourId, highColourId, middleColourId, 0.5);
            trackFill = gradient (0x0d, highColourId, highColourId, middleColourId, 0.5);
            break;
        default:
            break;
    }

    // For an unknown mode both gradients are still without colours, and there is nothing to fill
    // with.
    if (trackFill.getNumColours() > 0)
    {
        g.setGradientFill (trackFill);
        g.fillAll();
        g.setGradientFill (barFill);
        g.fillRect (bar);
    }

    if (showsValueText)
    {
        g.setColour (colour (textColourId));
        g.setFont (10.0f);
        // Reads the source again, because level holds only the limited 0..1 value and not the
        // decibels.
        g.drawText (formatLevel (levelSource()), juce::Rectangle<float> (0.0f, 0.0f, w, h), juce::Justification::centred, true);
    }
}

} // namespace brackvane::plugins
