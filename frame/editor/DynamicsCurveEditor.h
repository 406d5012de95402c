#pragma once

#include "frame/processor/DynamicsGainModel.h"
#include "frame/processor/ParameterRef.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace brackvane::plugins
{

/** The static curve of a compressor or expander from -60 to 0 dB, with a threshold handle on the
    diagonal and a ratio handle on the right edge, and translucent bands for the input and output
    levels. It keeps a model of its own for drawing; the parameters change through their refs. */
class DynamicsCurveEditor : public juce::Component, public juce::Timer
{
public:
    enum DragMode { draggingThreshold = 0, draggingRatio = 1, draggingNothing = 2 };

    struct ParameterIds
    {
        juce::String threshold, ratio, knee, hardKnee, mode;
    };

    DynamicsCurveEditor (juce::AudioProcessorValueTreeState& state, const ParameterIds& ids);

    std::function<float()> inputLevelSource, outputLevelSource;

    void setRatioLocked (bool locked) { ratioLocked = locked; }

    /** Reads the parameters into the display model; the editor calls it when one changes. */
    void updateFromParameters();
    /** Reads the level sources; repaints when a band moves by a pixel. */
    void updateLevels();

    /** The centre of handle 0 (threshold) or 1 (ratio, compressor mode only). */
    std::optional<juce::Point<float>> getHandle (int index) const;
    int handleAt (juce::Point<float> position) const;

    const DynamicsGainModel& getModel() const noexcept { return model; }
    int getInputPixel() const noexcept { return inputPixel; }
    int getOutputPixel() const noexcept { return outputPixel; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void timerCallback() override { updateLevels(); }

private:
    enum class Step { begin, move, end };
    void dragStep (const juce::MouseEvent&, Step);
    int plotWidth() const { return juce::jmax (0, getWidth() - 2); }
    int plotHeight() const { return juce::jmax (0, getHeight() - 2); }
    float read (const std::atomic<float>* source) const { return source != nullptr ? source->load() : 0.0f; }

    DynamicsGainModel model;
    int dragMode = draggingNothing;
    ParameterRef threshold, fineThreshold, ratio;
    bool ratioLocked = false;
    float dragStartValue = 0.0f;
    const std::atomic<float>* thresholdValue;
    const std::atomic<float>* ratioValue;
    const std::atomic<float>* kneeValue;
    const std::atomic<float>* hardKneeValue;
    const std::atomic<float>* modeValue;
    int inputPixel = -1, outputPixel = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsCurveEditor)
};

} // namespace brackvane::plugins
