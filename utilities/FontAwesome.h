#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brackvane_utilities
{

/** The icon typeface, made from the icon-font data compiled into the module.

    Shared through juce::SharedResourcePointer<FontAwesome>; its users hold it only for one call,
    so the typeface is loaded again whenever no other holder keeps it alive.
*/
class FontAwesome
{
public:
    /** Loads the typeface from the embedded font data. */
    FontAwesome();

    /** Uses the given typeface (null gives empty outlines). */
    explicit FontAwesome (juce::Typeface::Ptr typefaceToUse);

    /** The outline of the icon at `codePoint`, at font height 1.0 (scale it to fit), using the
        non-zero winding rule. A code point without a glyph gives the font's missing-glyph shape;
        no typeface gives an empty path. */
    juce::Path getGlyphOutline (int codePoint) const;

private:
    juce::Typeface::Ptr typeface;
};

} // namespace brackvane_utilities
