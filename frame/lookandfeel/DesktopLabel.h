#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane::plugins
{

/** The label of the frame's slider text boxes: showing and hiding its editor tells nobody. */
class DesktopLabel : public juce::Label
{
public:
    using juce::Label::Label;

    juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> shared;
    int word = 0;

protected:
    void editorShown (juce::TextEditor*) override {}
    void editorAboutToBeHidden (juce::TextEditor*) override {}
};

} // namespace brackvane::plugins
