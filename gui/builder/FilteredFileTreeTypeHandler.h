#pragma once

#include "ComponentTypeHandler.h"

namespace corvant
{

/** Handler of `filteredfiletree`: a FilteredFileTreeComponent of one library folder with a search
    field; each component owns its list. A change of the `index` or `loadIndex` parameter rescans
    it and keeps the selection. `itemHeight` and `indentSize` are bounded as for `filetree`,
    `searchCornerRadius` to 0..maxCornerRadius; values outside read as their defaults. */
class FilteredFileTreeTypeHandler : public ComponentTypeHandler
{
public:
    FilteredFileTreeTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId,
                                       float value) override;

    static constexpr int defaultCornerRadius = 3, maxCornerRadius = 1024;
};

} // namespace corvant
