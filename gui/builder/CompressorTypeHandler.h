#pragma once

#include "GraphicDisplayTypeHandler.h"

namespace corvant
{

/** Handler of `compressor`: a CompressorComponent whose threshold, ratio, gain, make-up gain and
    soft knee follow the parameters named by "thresholdIndex", "ratioIndex", "gainIndex",
    "makeUpGainIndex" and "softKneeIndex" (normalised values). */
class CompressorTypeHandler : public GraphicDisplayTypeHandler
{
public:
    CompressorTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

private:
    const juce::Identifier thresholdIndex { "thresholdIndex" }, ratioIndex { "ratioIndex" }, gainIndex { "gainIndex" },
        makeUpGainIndex { "makeUpGainIndex" }, softKneeIndex { "softKneeIndex" };
};

} // namespace corvant
