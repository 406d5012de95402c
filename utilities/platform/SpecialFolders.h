#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** The one answer to "where does this kind of data live" on this machine.

    VANTOR_ROOT, when set, moves everything below one folder (tests set it, so that no test
    touches the real home folder); VANTOR_CONFIG_HOME moves the per-user data alone (the console
    host gives the module fresh preferences that way).
*/
struct SpecialFolders
{
    /** Machine-wide application data: $VANTOR_ROOT/share, else $XDG_DATA_HOME, else ~/.local/share. */
    static juce::File commonApplicationData();

    /** Per-user (roaming) application data: $VANTOR_CONFIG_HOME, else $VANTOR_ROOT/config, else
        $XDG_CONFIG_HOME, else ~/.config. */
    static juce::File userApplicationData();

    /** The folder of the loaded module (the plug-in's .so, or the executable). */
    static juce::File moduleFolder();
};

} // namespace brackvane_utilities
