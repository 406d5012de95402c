#include "frame/displays/SpectroscopeGrid.h"

#include <gtest/gtest.h>

using namespace brackvane::plugins;

namespace
{

std::vector<float> lineCentres (const juce::RectangleList<float>& lines, bool horizontal)
{
    std::vector<float> centres;
    for (const auto& r : lines)
        centres.push_back (horizontal ? r.getCentreY() : r.getCentreX());
    std::sort (centres.begin(), centres.end());
    return centres;
}

juce::String labelText (const juce::GlyphArrangement& glyphs)
{
    juce::String text;
    for (const auto& glyph : glyphs)
        text += juce::String::charToString (glyph.getCharacter());
    return text;
}

} // namespace

TEST (SpectroscopeGrid, DecibelSteps)
{
    struct Case { float range, step; };
    const Case cases[] = { { 5.0f, 1.0f }, { 5.99f, 1.0f }, { 6.0f, 2.0f }, { 36.0f, 12.0f }, { 40.0f, 12.0f }, { 72.0f, 18.0f }, { 100.0f, 18.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (SpectroscopeGrid::getDecibelStep (c.range), c.step) << c.range;
}

TEST (SpectroscopeGrid, LevelLinesSitOnMultiplesOfTheStepFromZero)
{
    SpectroscopeGrid grid;
    grid.setLevelRange (0.01f, 1.0f);   // -40 to 0 dB: a 12 dB step
    grid.setSize (300, 80);
    grid.updateLayers();
    EXPECT_EQ (lineCentres (grid.getLevelLayer().lines, true), (std::vector<float> { 0.25f, 24.0f, 48.0f, 72.0f }));
    EXPECT_EQ (labelText (grid.getLevelLayer().labels), "0-12-24-36");

    grid.setLevelRange (0.001f, 0.1f);  // -60 to -20 dB: no line upwards from 0, the first one at -12 is off the top
    grid.updateLayers();
    EXPECT_EQ (lineCentres (grid.getLevelLayer().lines, true), (std::vector<float> { 8.0f, 32.0f, 56.0f, 79.75f }));
    EXPECT_EQ (labelText (grid.getLevelLayer().labels), "-12-24-36-48-60");

    grid.setDecibelScale (false);       // linear, 0 to 1 over 100 pixels: a 0.5 step
    grid.setLevelRange (0.0f, 1.0f);
    grid.setSize (300, 100);
    EXPECT_EQ (lineCentres (grid.getLevelLayer().lines, true), (std::vector<float> { 0.25f, 50.0f, 99.75f }));
    EXPECT_EQ (labelText (grid.getLevelLayer().labels), "0.00.51.0");

    grid.setSize (300, 600);            // the step rounds down to 0: no level layer
    EXPECT_TRUE (grid.getLevelLayer().lines.isEmpty());
    EXPECT_EQ (grid.getLevelLayer().labels.getNumGlyphs(), 0);
}

TEST (SpectroscopeGrid, FrequencyLinesAndLabels)
{
    SpectroscopeGrid grid;
    grid.setLevelLabelMode (5);
    grid.setFrequencyRange (20.0f, 20000.0f);
    grid.setFrequencyMarks ({ 10.0f, 100.0f, 1000.0f, 1200.0f, 1210.0f, 10000.0f, 20000.0f, 40000.0f });
    grid.setSize (600, 100);
    grid.updateLayers();

    // 10 (first) and 40000 (last) never; 20000 is the window's end; 1210 is within 7 pixels of 1200.
    const auto xs = lineCentres (grid.getFrequencyLayer().lines, false);
    ASSERT_EQ (xs.size(), 4u);
    EXPECT_NEAR (xs[0], 600.0f * (2.0f - std::log10 (20.0f)) / 3.0f, 0.01f);
    EXPECT_NEAR (xs[3], 600.0f * (4.0f - std::log10 (20.0f)) / 3.0f, 0.01f);

    // The 1.2k label would overlap 1k and is left out; its line stays. No "Hz": 20000 is not drawn.
    EXPECT_EQ (labelText (grid.getFrequencyLayer().labels), "1001k10k");

    grid.setFrequencyMarks ({ 10.0f, 100.0f, 1000.0f, 10000.0f, 40000.0f });
    grid.setMargins ({ 0.0f, 200.0f, 0.0f, 0.0f });   // lines are clipped to the margins, labels are not
    grid.updateLayers();
    EXPECT_EQ (labelText (grid.getFrequencyLayer().labels), "1001k10kHz");
    EXPECT_EQ (grid.getFrequencyLayer().lines.getNumRectangles(), 2);
}

TEST (SpectroscopeGrid, OpaqueOnlyWithAnOpaqueBackground)
{
    SpectroscopeGrid grid;
    grid.setColour (SpectroscopeGrid::backgroundColourId, juce::Colour (0xff101010));
    EXPECT_TRUE (grid.isOpaque());
    grid.setColour (SpectroscopeGrid::backgroundColourId, juce::Colour (0x80101010));
    EXPECT_FALSE (grid.isOpaque());
}
