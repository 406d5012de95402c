#pragma once

#include "GraphicDisplayTypeHandler.h"

namespace corvant
{

/** Handler of "graph": a GraphComponent with its axes ("showXAxis", "showYAxis",
    "axisJustification"), markers ("markerXCount", "markerXShape", "markerXSize", the same for Y,
    "markerJustification") and sub-divisions ("subDivXCount", "subDivXShape", "subDivXSize",
    "subDivXOffset", the same for Y, "subDivJustification"). Justifications are texts of words
    ("left, bottom" by default), shapes "line" or anything else for a dot; counts default to 0 and
    sizes to 4. Everything else is the graphic display's. Nothing without a controller. */
class GraphTypeHandler : public GraphicDisplayTypeHandler
{
public:
    GraphTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    /** Exactly "line" gives 0 (a line mark); any other text 1 (a dot). */
    static int parseShape (const juce::String& text);

private:
    const juce::Identifier axisJustification { "axisJustification" }, markerJustification { "markerJustification" },
        subDivJustification { "subDivJustification" }, showXAxis { "showXAxis" }, showYAxis { "showYAxis" },
        markerXCount { "markerXCount" }, markerXShape { "markerXShape" }, markerXSize { "markerXSize" }, subDivXCount { "subDivXCount" },
        subDivXOffset { "subDivXOffset" }, subDivXShape { "subDivXShape" }, subDivXSize { "subDivXSize" }, markerYCount { "markerYCount" },
        markerYShape { "markerYShape" }, markerYSize { "markerYSize" }, subDivYCount { "subDivYCount" }, subDivYOffset { "subDivYOffset" },
        subDivYShape { "subDivYShape" }, subDivYSize { "subDivYSize" };
};

} // namespace corvant
