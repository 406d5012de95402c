/*
 * Drives the hook procedure directly with made-up key events, without needing real key presses.
 * The procedure is static and reaches the callback through the live instance, so results depend on
 * whether a hook object exists at that moment. Its return value tells whether the key was
 * consumed.
 */
#include "utilities/KeyboardHook.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

TEST (KeyboardHook, TranslatesKeyEventsForTheLiveInstance)
{
    EXPECT_EQ (KeyboardHook::hookProcedure (0, 'A', 0), 0); // no instance: passed on

    std::vector<std::pair<bool, int>> seen;
    // The callback's answer becomes the procedure's result: 'X' is consumed with 1, other keys
    // give 0. The list it fills is declared first, so it outlives the hook.
    KeyboardHook hook ([&] (bool down, const juce::KeyPress& key)
                       {
                           seen.emplace_back (down, key.getKeyCode());
                           EXPECT_EQ (key.getModifiers(), juce::ModifierKeys());
                           EXPECT_EQ (key.getTextCharacter(), 0);
                           return key.getKeyCode() == 'X';
                       });

    struct Case
    {
        int code;
        juce::uint32 virtualKey, flags;
        long result;
        bool called, down;
        int keyCode;
    };

    const Case cases[] = {
        { 0, 'A', 0, 0, true, true, 'A' },
        { 0, 'X', 0, 1, true, true, 'X' },            // handled: consumed
        { 0, 'X', 0x80000000u, 1, true, false, 'X' }, // bit 31: key up
        { 0, 186, 0, 0, true, true, ';' },
        { 0, 222, 0x80000000u, 0, true, false, '\'' },
        { 3, 'X', 0, 0, false, false, 0 },            // other hook codes are passed on untouched
    };

    for (const auto& c : cases)
    {
        seen.clear();
        EXPECT_EQ (KeyboardHook::hookProcedure (c.code, c.virtualKey, c.flags), c.result) << c.virtualKey;
        // Asserted, not just expected, because seen[0] below must not be read from an empty list.
        ASSERT_EQ (seen.size(), c.called ? 1u : 0u) << c.virtualKey;

        if (c.called)
        {
            EXPECT_EQ (seen[0], std::make_pair (c.down, c.keyCode));
        }
    }
}

TEST (KeyboardHook, NothingIsCalledOnceTheInstanceIsGone)
{
    int calls = 0;
    {
        KeyboardHook hook ([&] (bool, const juce::KeyPress&) { ++calls; return true; });
        EXPECT_EQ (KeyboardHook::hookProcedure (0, 'A', 0), 1);
    }

    EXPECT_EQ (KeyboardHook::hookProcedure (0, 'A', 0), 0);
    // Still 1: the call after destruction returned 0 without reaching the callback.
    EXPECT_EQ (calls, 1);
}
