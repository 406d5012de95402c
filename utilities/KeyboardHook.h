#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace brackvane_utilities
{

/** Passes raw key events of the process to a function before anything else sees them.

    The live instance is reached process-wide by the hook procedure, which the platform calls
    with the classic keyboard-hook arguments. Nothing in the system creates one yet, and Linux
    has no process-wide keyboard hook to install it in, so it only holds the translation.
*/
class KeyboardHook
{
public:
    /** (key down, key press) -> true when the key was handled and must go no further. */
    using Function = std::function<bool (bool, const juce::KeyPress&)>;

    /** Becomes the instance the hook procedure calls. */
    explicit KeyboardHook (Function functionToCall);

    /** Clears the process-wide pointer, then drops the function. */
    ~KeyboardHook();

    /** The hook procedure: for code 0 only, and only while an instance exists, the key code
        (186 becomes ';' and 222 the apostrophe) goes to the function as a key press without
        modifiers or character, with key down when bit 31 of `flags` is clear. Returns 1 when
        the function handled the key, else 0 (pass it on). */
    static long hookProcedure (int code, juce::uint32 virtualKeyCode, juce::uint32 flags);

private:
    Function function;
    static std::atomic<KeyboardHook*> instance;

    JUCE_DECLARE_NON_COPYABLE (KeyboardHook)
};

} // namespace brackvane_utilities
