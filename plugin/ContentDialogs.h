#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Morvex
{

/** The boxes and file dialogs of the content commands. All asynchronous (JUCE without modal
    loops); message thread. The default shows JUCE's alert windows and native choosers (one
    chooser open at a time); tests give their own. */
class ContentDialogs
{
public:
    virtual ~ContentDialogs() = default;

    /** An OK/Cancel question without owner; onClosed gets 1 for OK, 0 otherwise. The callback
        object lives until the box has closed. */
    virtual void askOkCancel (const juce::String& title, const juce::String& message, std::function<void (int)> onClosed) = 0;

    /** A warning with one OK button, without owner. */
    virtual void showWarning (const juce::String& title, const juce::String& message) = 0;

    /** Opens one file (or, with folders, one folder); onChosen gets the result, an empty file
        when cancelled. */
    virtual void choose (const juce::String& title, const juce::File& start, const juce::String& patterns, bool folders,
                         juce::Component* parent, std::function<void (const juce::File&)> onChosen) = 0;

    static std::unique_ptr<ContentDialogs> createDefault();
};

} // namespace Morvex
