#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brackvane_utilities
{

/** How the Vrek look-and-feels pick a typeface of their own for a font. Each rule returns the
    first typeface of the list that matches, or null, and the look-and-feel then falls back to
    the framework's typeface for the font (so a face that could not be created never leaves a
    font without one). */
namespace VrekTypefaces
{
    using List = juce::Array<juce::Typeface::Ptr>;

    /** The typeface whose name equals the font's typeface name exactly. */
    juce::Typeface::Ptr matchName (const List& typefaces, const juce::Font& font);

    /** The typeface with the font's name and style; else the first with its name alone. */
    juce::Typeface::Ptr matchNameAndStyle (const List& typefaces, const juce::Font& font);

    /** The typeface whose key equals the font's: name + " " + style with every " Regular" and
        then every " Book" removed, trimmed ("Lato Regular" and "Lato Book" both give "Lato"). */
    juce::Typeface::Ptr matchKey (const List& typefaces, const juce::Font& font);

    juce::String makeKey (const juce::String& name, const juce::String& style);
} // namespace VrekTypefaces

} // namespace brackvane_utilities
