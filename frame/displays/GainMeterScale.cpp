/*
 * Writes each level's number where the meter's bar would end at that level, using the meter's own
 * range and levelToPosition. The scale picks its layout from its own shape and the meter from its
 * own, so both need the same orientation.
 */
#include "GainMeterScale.h"

#include "frame/lookandfeel/PluginLookAndFeel.h"

namespace brackvane::plugins
{

void GainMeterScale::paint (juce::Graphics& g)
{
    g.setFont (10.0f);
    g.setColour (findColour (PluginLookAndFeel::scaleTextColourId));
    const int w = getWidth(), h = getHeight();
    const auto& range = meter->getRange();

    for (const auto level : levels)
    {
        const auto p = meter->levelToPosition (range.convertTo0to1 (juce::jlimit (range.start, range.end, level)));
        const juce::String text ((double) level);

        if (h > w)
        {
            // The position is in the meter's coordinates; converting it keeps the label in line
            // when the two components have different origins.
            const int y = getLocalPoint (meter, juce::Point<int> (0, p)).y;
            g.drawText (text, 0, y - 10, w, 20, juce::Justification::centred);
        }
        else if (p < 5)
        {
            // Near an end a centred label would be partly cut off, so it is aligned to the edge
            // instead.
            g.drawText (text, 0, 0, w, h, juce::Justification::centredLeft);
        }
        else if (p > w - 5)
        {
            g.drawText (text, 0, 0, w, h, juce::Justification::centredRight);
        }
        else
        {
            const int x = getLocalPoint (meter, juce::Point<int> (p, 0)).x;
            g.drawText (text, x - 100, 0, 200, h, juce::Justification::centred);
        }
    }
}

} // namespace brackvane::plugins
