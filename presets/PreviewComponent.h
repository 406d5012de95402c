#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset table's preview strip: name, description and tags of one record. */
class PreviewComponent : public juce::Component
{
public:
    PreviewComponent();

    /** Shows a "PRESET" record; anything else empties the strip. */
    void showPreset (const juce::ValueTree& record);

    juce::TextEditor& getEditor() noexcept { return editor; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::TextEditor editor;
};
