/*
 * Supplies the LAFTextEditor instance and leaves its attributes to the inherited text editor
 * handler.
 */
#include "LAFTextEditorTypeHandler.h"

#include "gui/components/LAFTextEditor.h"

namespace corvant
{

juce::Component* LAFTextEditorTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    return addAndUpdate (std::make_unique<LAFTextEditor>(), node, parent);
}

} // namespace corvant
