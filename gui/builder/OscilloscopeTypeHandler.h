#pragma once

#include "GraphicDisplayTypeHandler.h"

namespace corvant
{

/** Handler of `oscilloscope`: an OscilloscopeComponent that runs continuous, free and
    interpolated at one sample per column unless the element says otherwise. "bufferIndex"
    names the parameter whose rendered blocks the engine feeds it (the editor cache forwards
    them), "sampleIndex" one whose every value is appended as a sample. */
class OscilloscopeTypeHandler : public GraphicDisplayTypeHandler
{
public:
    OscilloscopeTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    /** The parameter's real value, whatever value is passed. */
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

private:
    const juce::Identifier sampleIndex { "sampleIndex" }, bufferIndex { "bufferIndex" }, zoomIndex { "zoomIndex" }, zoom { "zoom" },
        allowZoom { "allowZoom" }, triggerIndex { "triggerIndex" }, triggerOffsetIndex { "triggerOffsetIndex" }, trigger { "trigger" },
        yScale { "yScale" }, yScaleIndex { "yScaleIndex" }, yCenterIndex { "yCenterIndex" }, interpolate { "interpolate" },
        continuous { "continuous" };
};

} // namespace corvant
