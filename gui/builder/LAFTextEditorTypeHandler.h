#pragma once

#include "TextEditorTypeHandler.h"

namespace corvant
{

/** Handler of `laftexteditor`: the text editor element built as an LAFTextEditor, which keeps all
    of its text in the text colour when the look-and-feel changes. Needs no controller. */
class LAFTextEditorTypeHandler : public TextEditorTypeHandler
{
public:
    LAFTextEditorTypeHandler() : TextEditorTypeHandler ("laftexteditor") {}

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
};

} // namespace corvant
