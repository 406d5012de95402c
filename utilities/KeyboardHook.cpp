/*
 * Turns raw key codes and flags into key presses for one function; the object constructed last
 * takes over the calls.
 */
#include "KeyboardHook.h"

namespace brackvane_utilities
{

std::atomic<KeyboardHook*> KeyboardHook::instance { nullptr };

KeyboardHook::KeyboardHook (Function functionToCall)
    : function (std::move (functionToCall))
{
    instance = this;
}

KeyboardHook::~KeyboardHook()
{
    // The exchange clears the pointer only while it still refers to this object, so a newer
    // instance stays registered. It needs a local copy because a failed exchange overwrites it.
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
    function = nullptr;
}

long KeyboardHook::hookProcedure (int code, juce::uint32 virtualKeyCode, juce::uint32 flags)
{
    auto* hook = instance.load();

    if (code != 0 || hook == nullptr || hook->function == nullptr)
        return 0;

    int keyCode = (int) virtualKeyCode;

    if (keyCode == 186)
        keyCode = ';';
    else if (keyCode == 222)
        keyCode = '\'';

    const bool keyDown = (flags & 0x80000000u) == 0;
    return hook->function (keyDown, juce::KeyPress (keyCode)) ? 1 : 0;
}

} // namespace brackvane_utilities
