#pragma once

#include <juce_core/juce_core.h>

#include <chrono>

namespace brackvane_utilities
{

/** Hands files, folders and web addresses to the desktop (xdg-open), never through a shell:
    programs start from an argument list, and one still running after the time-out is killed. */
struct ExternalOpener
{
    /** https with a host, or http to the loopback host (127.0.0.1, localhost, [::1]); strict
        UTF-8 without white space, control characters or user part. */
    static bool isAllowedWebAddress (const juce::String& address);

    /** Opens an allowed address in the default browser; false (nothing started) otherwise. */
    static bool openWebAddress (const juce::String& address);

    /** True for what openFile hands on: a folder, or a regular file that no one may execute,
        links followed. A program or script (any execute bit), a FIFO, device or socket is never
        opened: the desktop could run it. */
    static bool isSafeToOpen (const juce::File& file);

    /** Opens a file or folder that isSafeToOpen (its resolved path) with the application the
        desktop associates with it; false, with nothing started, otherwise. */
    static bool openFile (const juce::File& file);

    /** Shows an existing folder in the file manager: its parent folder is opened. */
    static bool revealFolder (const juce::File& folder);

    /** Starts the program (found on PATH) with the arguments; the program's exit is collected
        on a thread of its own, which kills it when it runs longer than the time-out. False when
        it could not be started. */
    static bool startDetached (const juce::StringArray& arguments);

    /** Starts the program file (an absolute path, not looked up on PATH) with the arguments and
        lets it run as long as it likes; its exit is collected on a thread of its own. True only
        when the program was really started (the file could be executed). */
    static bool startProgram (const juce::File& program, const juce::StringArray& arguments);

    /** The program and leading arguments that open files, folders and addresses ("xdg-open"
        unless set), and how long it may run. For tests: a fake opener. */
    static void setOpener (const juce::StringArray& programAndArguments, std::chrono::milliseconds timeOut);

    static constexpr std::chrono::milliseconds defaultTimeOut { 30000 };
};

} // namespace brackvane_utilities
