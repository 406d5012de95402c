#pragma once

#include <juce_core/juce_core.h>

namespace vantor_test
{

/** A random text of up to maxLength characters, for round trips through the stored forms: every
    control character (tab and line breaks too), the characters XML escapes, private-use
    characters, lone surrogates (which file names with ill-formed bytes give), U+FFFE and U+FFFF,
    and characters of one to four UTF-8 bytes. Never empty. */
inline juce::String randomText (juce::Random& random, int maxLength = 24)
{
    const auto pick = [&random]() -> juce::juce_wchar {
        switch (random.nextInt (8))
        {
            case 0:
            case 1:  return (juce::juce_wchar) (1 + random.nextInt (31));                          // control
            case 2:  return (juce::juce_wchar) juce::String ("<>&\"' ;#x").getCharPointer()[random.nextInt (9)];
            case 3:  return (juce::juce_wchar) (0xe000 + random.nextInt (0x1900));                 // private use
            case 4:  return (juce::juce_wchar) (0xfffe + random.nextInt (2));
            case 5:  return (juce::juce_wchar) (0x80 + random.nextInt (0xe000 - 0x80));                 // surrogates too
            case 6:  return (juce::juce_wchar) (0x10000 + random.nextInt (0x100000));
            default: return (juce::juce_wchar) (0x20 + random.nextInt (0x5f));                    // printable ASCII
        }
    };

    juce::String text;

    for (int i = 1 + random.nextInt (maxLength); --i >= 0;)
        text += pick();

    return text;
}

} // namespace vantor_test
