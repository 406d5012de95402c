/*
 * Turns an icon's code point into a path by asking a typeface, the embedded one by default, first
 * for the glyph and then for its outline.
 */
#include "FontAwesome.h"

#include <vantor_icon_font/FontAwesomeData.h>

namespace brackvane_utilities
{

FontAwesome::FontAwesome()
    : FontAwesome (juce::Typeface::createSystemTypefaceFor (fontdata::FontAwesome_ttf, (size_t) fontdata::FontAwesome_ttfSize))
{
}

FontAwesome::FontAwesome (juce::Typeface::Ptr typefaceToUse)
    : typeface (std::move (typefaceToUse))
{
}

juce::Path FontAwesome::getGlyphOutline (int codePoint) const
{
    juce::Path outline;
    outline.setUsingNonZeroWinding (true);

    if (typeface == nullptr)
        return outline;

    juce::Array<int> glyphs;
    juce::Array<float> offsets;

    // Zero, negative and unrepresentable code points skip the lookup; the empty list then leads to
    // glyph 0, the font's missing-glyph shape.
    if (codePoint > 0 && juce::CharPointer_UTF32::canRepresent ((juce::juce_wchar) codePoint))
        typeface->getGlyphPositions (juce::String::charToString ((juce::juce_wchar) codePoint), glyphs, offsets);

    typeface->getOutlineForGlyph (glyphs.isEmpty() ? 0 : glyphs.getFirst(), outline);
    return outline;
}

} // namespace brackvane_utilities
