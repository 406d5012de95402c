#pragma once

namespace brackvane_utilities
{

/** Whether this process owns the window in front. */
struct ForegroundWindow
{
    /** True when no window is in front at all, or when the window in front belongs to this
        process (a plug-in counts its host's windows as its own).

        Without a window system (neither DISPLAY nor WAYLAND_DISPLAY set) nothing can be in front,
        so the answer is true. Otherwise JUCE's own answer: whether one of this process's windows
        has the keyboard focus.
    */
    static bool belongsToThisProcess();
};

} // namespace brackvane_utilities
