#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane::plugins
{

/** The grid behind a spectrum: vertical lines at chosen frequencies labelled in Hz and k,
    horizontal lines at level steps with their numbers. Lines and labels are laid out once per
    size or setting change into two layers; painting only draws them. */
class SpectroscopeGrid : public juce::Component
{
public:
    enum ColourIds { backgroundColourId = 0x4000010, gridLineColourId = 0x4000011, textColourId = 0x4000012 };

    struct GridLayer
    {
        juce::RectangleList<float> lines;
        juce::GlyphArrangement labels;
    };

    SpectroscopeGrid();

    void setFrequencyRange (float minHz, float maxHz) { minFrequency = minHz; maxFrequency = maxHz; changed(); }
    void setLevelRange (float minGain, float maxGain) { minLevel = minGain; maxLevel = maxGain; changed(); }
    void setDecibelScale (bool shouldUse) { decibelScale = shouldUse; changed(); }
    void setLogFrequency (bool shouldUse) { logFrequency = shouldUse; changed(); }
    void setShowGridLines (bool shouldShow) { showGridLines = shouldShow; changed(); }
    void setFrequencyMarks (juce::Array<float> marks) { frequencyMarks = std::move (marks); changed(); }
    void setLabelFont (juce::Font newFont) { font = newFont; changed(); }
    void setLineThickness (float thickness) { lineThickness = thickness; changed(); }
    void setMargins (juce::BorderSize<float> newMargins) { margins = newMargins; changed(); }
    void setLevelLabelMode (int mode) { levelLabelMode = mode; changed(); }
    void setFrequencyLabelMode (int mode) { frequencyLabelMode = mode; changed(); }

    /** dB steps 1 to 6, then multiples of 6: the first with fewer than six steps over the range. */
    static float getDecibelStep (float range);
    std::pair<float, float> getDecibelRange() const;

    void updateLayers();
    const GridLayer& getFrequencyLayer() const noexcept { return frequencyLayer; }
    const GridLayer& getLevelLayer() const noexcept { return levelLayer; }

    void paint (juce::Graphics&) override;
    virtual void drawGrid (juce::Graphics&, const GridLayer& frequencyAxis, const GridLayer& levelAxis);
    void resized() override;
    void colourChanged() override { updateOpacity(); }
    void lookAndFeelChanged() override { updateOpacity(); }

private:
    void changed() { dirty = true; repaint(); }
    void updateOpacity() { setOpaque (findColour (backgroundColourId).getAlpha() == 255); }
    GridLayer createLevelLayer() const;
    GridLayer createFrequencyLayer() const;
    void addLevelLines (GridLayer&, float lo, float hi, float from, float to, float step) const;
    juce::Rectangle<float> insideMargins() const;

    float minFrequency = 20.0f, maxFrequency = 20000.0f;
    float minLevel = 0.001f, maxLevel = 1.0f;
    bool decibelScale = true, logFrequency = true, showGridLines = true, dirty = true;
    juce::Array<float> frequencyMarks { 10.0f, 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f };
    GridLayer frequencyLayer, levelLayer;
    juce::Font font { 10.0f };
    float lineThickness = 1.0f;
    juce::BorderSize<float> margins;
    int levelLabelMode = 0, frequencyLabelMode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectroscopeGrid)
};

} // namespace brackvane::plugins
