#pragma once

#include "GraphicDisplay2TypeHandler.h"

namespace corvant
{

class EnvelopeComponent2;

/** Builds "envelope2" elements: a multi-stage envelope editor of the second display family.

    On top of the display-2 attributes: the stage count rules ("stageCountVariable",
    "minStageCount", "stageCountEditable"), a fixed sustain stage, zoom and clock settings, the
    first- and last-stage level modes, the six loop colours and the ten display-parameter
    bindings ("stageCountIndex" ... "clockZoomIndex"). Nothing without a controller.
*/
class Envelope2TypeHandler : public GraphicDisplay2TypeHandler
{
public:
    Envelope2TypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    /** "center" 2, "wrap" 3, "slave" 1, (last stage only) "free" 4, anything else 0. */
    static int parseLevelMode (const juce::String& text, bool lastStage);

protected:
    explicit Envelope2TypeHandler (const juce::Identifier& elementName);

    const juce::Identifier minStageCount { "minStageCount" }, stageCountVariable { "stageCountVariable" },
        stageCountEditable { "stageCountEditable" }, sustainStage { "sustainStage" }, fixZoomWidth { "fixZoomWidth" },
        clockActive { "clockActive" }, maxBeatsCountPerStage { "maxBeatsCountPerStage" }, maxBeats { "maxBeats" },
        firstStageLevel { "firstStageLevel" }, lastStageLevel { "lastStageLevel" };

    /** The display-parameter bindings, in the order of their positions. */
    const juce::Identifier parameterProperties[10] = { "stageCountIndex",       "sustainLoopActiveIndex", "sustainLoopStartIndex",
                                                       "sustainIndex",          "releaseLoopActiveIndex", "releaseLoopStartIndex",
                                                       "clockActiveIndex",      "clockMaxResolutionIndex", "zoomIndex",
                                                       "clockZoomIndex" };
};

} // namespace corvant
