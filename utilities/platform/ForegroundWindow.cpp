/*
 * Looks at the environment first and asks JUCE only when a display variable has a value.
 */
#include "ForegroundWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane_utilities
{

bool ForegroundWindow::belongsToThisProcess()
{
    const auto set = [] (const char* name)
    {
        const auto* value = std::getenv (name);
        // A variable set to nothing counts as unset.
        return value != nullptr && *value != 0;
    };

    if (! set ("DISPLAY") && ! set ("WAYLAND_DISPLAY"))
        return true;

    return juce::Process::isForegroundProcess();
}

} // namespace brackvane_utilities
