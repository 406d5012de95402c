#pragma once

#include "BufferGenerator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <vector>

namespace brackvane::plugins
{

/** A spectrum curve: one held peak per bin, held 50 ms and then falling 24 dB per second,
    drawn as a line with a faint area under it or as one bar per bin.

    Spectra arrive on the generator's thread (bufferGenerated); the message thread rebuilds the
    paths on the timer and repaints only what changed. Nothing is allocated on the generator's
    thread unless the bin count changes. */
class Spectroscope : public juce::Component, public juce::Timer, private BufferGenerator::Listener
{
public:
    enum ColourIds { lineColourId = 0x4000000 };

    struct DrawData
    {
        const juce::Path* linePath;
        const juce::Path* areaPath;
        juce::PathStrokeType strokeType;
    };

    /** Milliseconds, as juce::Time::getMillisecondCounter counts them; replaceable for tests. */
    using Clock = std::function<juce::uint32()>;

    explicit Spectroscope (BufferGenerator& generator);
    ~Spectroscope() override;

    void setNumBins (int numBins, double sampleRate);
    void setFrequencyRange (float minHz, float maxHz) { minFrequency = minHz; maxFrequency = maxHz; needsRebuild = true; }
    void setLevelRange (float minGain, float maxGain) { minLevel = minGain; maxLevel = maxGain; needsRebuild = true; }
    void setDecibelScale (bool shouldUse) { decibelScale = shouldUse; needsRebuild = true; }
    void setLogFrequency (bool shouldUse) { logFrequency = shouldUse; needsRebuild = true; }
    void setBarMode (bool shouldUse) { barMode = shouldUse; needsRebuild = true; }
    void setCornerRadius (float radius) { cornerRadius = radius; needsRebuild = true; }
    void setMinPointSpacing (float pixels) { minPointSpacing = pixels; needsRebuild = true; }
    void setClock (Clock newClock) { clock = std::move (newClock); }

    void bufferGenerated (const float* magnitudes, int numBins, double sampleRate) override;

    void paint (juce::Graphics&) override;
    virtual void drawSpectrum (juce::Graphics&, const DrawData&);
    void timerCallback() override;

    std::pair<float, float> getDecibelRange() const;
    /** The factor by which a peak set at `setTime` has fallen at `now`; 0 after about 4.2 s. */
    static float getPeakDecay (juce::uint32 setTime, juce::uint32 now);
    float getPeakDecay (int bin, juce::uint32 now) const;

    bool rebuildPaths();
    void checkForDecayRepaint();

    const juce::Path& getLinePath() const noexcept { return linePath; }
    const juce::Path& getAreaPath() const noexcept { return areaPath; }
    int getNumBins() const;
    juce::Rectangle<float> getLastDrawnBounds() const noexcept { return lastDrawnBounds; }

    /** The region the last timer tick asked to repaint (empty when none). */
    juce::Rectangle<int> getLastRepaintArea() const noexcept { return lastRepaintArea; }

private:
    juce::uint32 now() const { return clock ? clock() : juce::Time::getMillisecondCounter(); }
    float heightFraction (float level, float minDb, float maxDb) const;
    float xFor (float frequency, float width) const;

    BufferGenerator& generator;
    juce::CriticalSection lock;
    int numBins = 0;
    std::vector<float> incoming, peaks, scratch;
    std::vector<juce::uint32> peakTimes;
    std::atomic<double> sampleRate { 44100.0 };
    float minFrequency = 20.0f, maxFrequency = 20000.0f;
    float minLevel = 0.001f, maxLevel = 1.0f;
    juce::Path linePath, areaPath;
    juce::PathStrokeType strokeType { 1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    std::atomic<bool> needsRebuild { false };
    juce::Rectangle<float> lastDrawnBounds;
    std::atomic<juce::uint32> lastSpectrumTime { 0 };
    bool decibelScale = true, logFrequency = true, barMode = false;
    float cornerRadius = 3.0f, minPointSpacing = 2.0f;
    Clock clock;
    juce::Rectangle<int> lastRepaintArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Spectroscope)
};

} // namespace brackvane::plugins
