#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vantor_host
{

/** A page button of the GUI description: its caption, its centre and its area as fractions of
    the frame's width and height, so that they hold at any size of the editor. */
struct PageButton
{
    juce::String caption;
    juce::Point<float> centre;
    juce::Rectangle<float> area;
};

/** The buttons of a GUI description bound to its page parameter, in the order they stand
    (the description's "textbutton" elements with index `pageParameter`, their bounds summed
    through every enclosing element). `captions` picks some by caption, case ignored; "all" or
    nothing picks every one. False with a message when the file cannot be read or a caption
    names no page button. */
bool findPageButtons (const juce::File& description, const juce::String& pageParameter, const juce::StringArray& captions,
                      std::vector<PageButton>& buttons, juce::String& error);

} // namespace vantor_host
