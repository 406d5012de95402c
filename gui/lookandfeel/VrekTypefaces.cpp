/*
 * Looks up a typeface for a font by exact name, by name and style, or by a normalised key. Lists
 * are searched in order and null entries skipped, so the first match wins and list order matters.
 */
#include "gui/lookandfeel/VrekTypefaces.h"

namespace brackvane_utilities::VrekTypefaces
{

juce::Typeface::Ptr matchName (const List& typefaces, const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    for (auto& typeface : typefaces)
        if (typeface != nullptr && typeface->getName() == name)
            return typeface;

    return nullptr;
}

juce::Typeface::Ptr matchNameAndStyle (const List& typefaces, const juce::Font& font)
{
    const auto style = font.getTypefaceStyle();

    for (auto& typeface : typefaces)
        if (typeface != nullptr && typeface->getName() == font.getTypefaceName() && typeface->getStyle() == style)
            return typeface;

    return matchName (typefaces, font);
}

juce::String makeKey (const juce::String& name, const juce::String& style)
{
    // The final trim drops the space left by an empty style. Name "Lato" with style "Bold" and
    // name "Lato Bold" with style "Regular" both give "Lato Bold".
    return (name + " " + style).replace (" Regular", "").replace (" Book", "").trim();
}

juce::Typeface::Ptr matchKey (const List& typefaces, const juce::Font& font)
{
    const auto key = makeKey (font.getTypefaceName(), font.getTypefaceStyle());

    for (auto& typeface : typefaces)
        if (typeface != nullptr && makeKey (typeface->getName(), typeface->getStyle()) == key)
            return typeface;

    return nullptr;
}

} // namespace brackvane_utilities::VrekTypefaces
