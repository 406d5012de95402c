#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace corvant
{

/** The copied parameter values of the copy and paste buttons: one XML text shared by every
    plug-in instance in the process, never the system clipboard. Replacing and reading are
    atomic, so a reader always sees a whole document. Empty until the first copy. */
class ParameterClipboard
{
public:
    static void setText (const juce::String& text);
    static juce::String getText();
};

} // namespace corvant
