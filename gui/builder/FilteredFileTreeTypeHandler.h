#pragma once

#include "ComponentTypeHandler.h"

#include <map>
#include <memory>

namespace corvant
{

struct FileBrowserMemory;

/** Handler of `filteredfiletree`: a FilteredFileTreeComponent of one library folder with a search
    field; each component owns its list. A change of the `index` or `loadIndex` parameter rescans
    it and keeps the selection. The recent search terms and the file picked last in a library's
    browser come back in the next editor's browser of that library. `itemHeight` and `indentSize` are bounded as for `filetree`,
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

private:
    std::map<juce::String, std::shared_ptr<FileBrowserMemory>> memories;
};

} // namespace corvant
