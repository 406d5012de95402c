#pragma once

#include "MeterRefreshTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace brackvane::plugins
{

/** A level bar read from a function in decibels, mapped through a range: from the start, from
    the end or from the middle, upright when taller than wide. Refreshed by the shared meter timer;
    without value text a change repaints only the band the bar end moved across. */
class GainMeter : public juce::Component, private MeterRefreshTimer::Client
{
public:
    enum ColourIds { highColourId = 0x4000020, middleColourId = 0x4000021, lowColourId = 0x4000022, textColourId = 0x4000023 };
    enum FillMode { barFromStart = 0, barFromEnd = 1, barFromCentre = 2 };

    GainMeter (std::function<float()> levelSource, juce::NormalisableRange<float> range,
               std::shared_ptr<MeterRefreshTimer> timer = MeterRefreshTimer::getShared());
    ~GainMeter() override;

    void setFillMode (int mode) { fillMode = mode; repaint(); }
    void setShowsValueText (bool shows) { showsValueText = shows; repaint(); }

    void refreshLevel();
    int levelToPosition (float normalised) const;
    juce::Rectangle<float> getBarRectangle() const;
    float getLevel() const noexcept { return level; }
    const juce::NormalisableRange<float>& getRange() const noexcept { return levelRange; }

    /** "-INF dB", "+0.00 dB", "-3.50 dB". */
    static juce::String formatLevel (float decibels);

    /** Where the last level change asked to repaint. */
    juce::Rectangle<int> getLastRepaintArea() const noexcept { return lastRepaintArea; }

    void paint (juce::Graphics&) override;
    virtual void drawMeter (juce::Graphics&, juce::Rectangle<float> bar);

private:
    void refreshTick() override { refreshLevel(); }
    bool isUpright() const { return getHeight() > getWidth(); }
    juce::Colour colour (int id) const { return isColourSpecified (id) ? findColour (id) : getLookAndFeel().findColour (id); }

    std::function<float()> levelSource;
    std::shared_ptr<MeterRefreshTimer> refreshTimer;
    juce::NormalisableRange<float> levelRange;
    float level = 0.0f;
    bool showsValueText = false;
    int fillMode = barFromStart;
    juce::Rectangle<int> lastRepaintArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainMeter)
};

} // namespace brackvane::plugins
