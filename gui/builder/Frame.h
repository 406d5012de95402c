#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The top-level container of the GUI description: it fills itself with its colour id 0
    (opaque black unless set) and carries the drags started inside it. */
class Frame : public juce::Component,
              public juce::DragAndDropContainer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0
    };

    Frame();

    void paint (juce::Graphics& g) override;
};
