#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane_utilities
{

/** The drawable-button style named in a GUI description: "ImageFitted", "ImageRaw",
    "ImageAboveTextLabel", "ImageOnButtonBackground" or "ImageStretched" (names compared exactly).
    An empty or unknown name gives ImageFitted. */
juce::DrawableButton::ButtonStyle parseDrawableButtonStyle (const juce::String& styleName);

} // namespace brackvane_utilities
