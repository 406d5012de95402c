#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vantor_host
{

/** One pointer gesture, in the coordinates of the unscaled GUI (the description's frames). */
struct LayoutStep
{
    enum class Kind { click, drag };

    Kind kind = Kind::click;
    juce::Point<int> from, to;
};

struct LayoutOptions
{
    /** The GUI description to edit. */
    juce::File description;

    /** Where the edited description goes; the description itself when empty. */
    juce::File out;

    /** Gestures made with the layout editor in edit mode, then the description is saved and the
        command ends. Without any the designer edits in the window (right-click for the menu) and
        the description is saved when the window is closed. */
    std::vector<LayoutStep> steps;
};

/** Builds the product's editor in this process on the description, lays the layout editor over
    it in edit mode, and saves the edited description atomically. False with a message when there
    is no display or the description can't be read or saved. */
bool runLayout (const LayoutOptions& options, juce::String& error);

} // namespace vantor_host
