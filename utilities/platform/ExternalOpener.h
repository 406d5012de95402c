#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** Hands files, folders and web addresses to the desktop (xdg-open), never through a shell:
    programs start from an argument list and are reaped in the background. */
struct ExternalOpener
{
    /** https with a host, or http to the loopback host (127.0.0.1, localhost, [::1]); no white
        space, control characters or user part. */
    static bool isAllowedWebAddress (const juce::String& address);

    /** Opens an allowed address in the default browser; false (nothing started) otherwise. */
    static bool openWebAddress (const juce::String& address);

    /** Opens an existing file or folder with the application the desktop associates with it. */
    static bool openFile (const juce::File& file);

    /** Shows an existing folder in the file manager: its parent folder is opened. */
    static bool revealFolder (const juce::File& folder);

    /** Starts the program (found on PATH) with the arguments; the program's exit is collected
        on a thread of its own. False when it could not be started. */
    static bool startDetached (const juce::StringArray& arguments);
};

} // namespace brackvane_utilities
