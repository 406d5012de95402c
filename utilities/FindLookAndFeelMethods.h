#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane_utilities
{

/** The first look-and-feel that implements the drawing interface `Methods`, looking at `start`
    and then at each of its parents: for each, the look-and-feel in force (its own, else the
    nearest parent's, else the default one). Null when none does or `start` is null. Asked anew
    on every call; nothing is cached. */
template <typename Methods>
Methods* findLookAndFeelMethods (juce::Component* start)
{
    for (auto* c = start; c != nullptr; c = c->getParentComponent())
        if (auto* methods = dynamic_cast<Methods*> (&c->getLookAndFeel()))
            return methods;

    return nullptr;
}

class PresetBrowser;

/** The preset browser's drawing interface (PresetBrowser::LookAndFeelMethods) found as
    findLookAndFeelMethods does. Resolved where it is called, once the preset browser is known. */
template <typename Browser = PresetBrowser>
typename Browser::LookAndFeelMethods* findPresetBrowserLookAndFeelMethods (juce::Component* start)
{
    return findLookAndFeelMethods<typename Browser::LookAndFeelMethods> (start);
}

} // namespace brackvane_utilities
