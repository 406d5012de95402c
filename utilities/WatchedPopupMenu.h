#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brackvane_utilities
{

/** Shows a pop-up menu asynchronously for a target component and closes it when the target goes.

    JUCE 7.0.5 keeps a menu open after its target component is deleted, and would then call back
    into whatever owned the target. Here the menu is dismissed as soon as the target is deleted,
    and the callback runs only while the target exists: a choice made just before the deletion,
    whose callback arrives after it, does nothing.

    Menus are modal to the user: at most one menu tree is open at a time, so dismissing the open
    menus when the target goes closes this one. Message thread only.
*/
struct WatchedPopupMenu
{
    /** menu.showMenuAsync with the target in the options; onResult gets the chosen item id (0 when
        dismissed) and runs only while the target exists. */
    static void show (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onResult,
                      juce::PopupMenu::Options options = {});

    /** Whether a menu shown for the target is still open. */
    static bool isShowingFor (const juce::Component& target);
};

} // namespace brackvane_utilities
