/*
 * Turns a style name into a JUCE button style by searching a small constant table from top to
 * bottom.
 */
#include "DrawableButtonStyle.h"

namespace brackvane_utilities
{

juce::DrawableButton::ButtonStyle parseDrawableButtonStyle (const juce::String& styleName)
{
    struct Entry
    {
        const char* name;
        juce::DrawableButton::ButtonStyle style;
    };

    // Searched in order; the end entry has an empty name.
    static constexpr Entry table[] = {
        { "ImageFitted", juce::DrawableButton::ImageFitted },
        { "ImageRaw", juce::DrawableButton::ImageRaw },
        { "ImageAboveTextLabel", juce::DrawableButton::ImageAboveTextLabel },
        { "ImageOnButtonBackground", juce::DrawableButton::ImageOnButtonBackground },
        { "ImageStretched", juce::DrawableButton::ImageStretched },
        { "", juce::DrawableButton::ImageFitted },
    };

    for (const auto& entry : table)
        if (styleName == entry.name)
            return entry.style;

    // Reached when no entry matches, as for "imageraw", because the comparison is case-sensitive.
    // The first entry doubles as the default, so reordering the table would change it.
    return table[0].style;
}

} // namespace brackvane_utilities
