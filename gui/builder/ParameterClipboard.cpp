/*
 * Keeps one immutable text behind a shared pointer, guarded by a spin lock that is held only while
 * the pointer is swapped or copied.
 */
#include "ParameterClipboard.h"

namespace corvant
{

namespace
{
juce::SpinLock& clipboardLock()
{
    static juce::SpinLock lock;
    return lock;
}

std::shared_ptr<const juce::String>& clipboardText()
{
    static std::shared_ptr<const juce::String> text;
    return text;
}
} // namespace

void ParameterClipboard::setText (const juce::String& text)
{
    // Allocated before locking. The swap leaves the old text in this variable, which is destroyed
    // after the lock, so freeing it happens outside the lock too.
    auto replacement = std::make_shared<const juce::String> (text);
    const juce::SpinLock::ScopedLockType lock (clipboardLock());
    clipboardText().swap (replacement);
}

juce::String ParameterClipboard::getText()
{
    std::shared_ptr<const juce::String> text;

    {
        const juce::SpinLock::ScopedLockType lock (clipboardLock());
        // Copying the pointer keeps this text alive even if setText replaces it before the string
        // is read below.
        text = clipboardText();
    }

    return text != nullptr ? *text : juce::String();
}

} // namespace corvant
