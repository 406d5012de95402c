#include "utilities/FontAwesome.h"

#include <gtest/gtest.h>

using brackvane_utilities::FontAwesome;

namespace
{
bool sameOutline (const juce::Path& a, const juce::Path& b)
{
    juce::MemoryOutputStream streamA, streamB;
    a.writePathToStream (streamA);
    b.writePathToStream (streamB);
    return streamA.getMemoryBlock() == streamB.getMemoryBlock();
}
} // namespace

TEST (FontAwesome, EmbeddedFontHasTheIconsTheSystemUses)
{
    juce::SharedResourcePointer<FontAwesome> font;

    // A private-use code point the font does not map: its missing-glyph shape.
    const auto missing = font->getGlyphOutline (0xF8FF);
    juce::Array<juce::Path> icons;

    for (int codePoint : { 0xF002, 0xF005, 0xF006, 0xF057 })
    {
        const auto outline = font->getGlyphOutline (codePoint);
        SCOPED_TRACE (juce::String::toHexString (codePoint).toStdString());

        EXPECT_FALSE (outline.isEmpty());
        EXPECT_TRUE (outline.isUsingNonZeroWinding());
        EXPECT_FALSE (sameOutline (outline, missing));

        // Unit size: the icon fits a box of about the font height.
        const auto bounds = outline.getBounds();
        EXPECT_GT (bounds.getHeight(), 0.3f);
        EXPECT_LT (bounds.getHeight(), 1.5f);
        EXPECT_LT (bounds.getWidth(), 1.5f);

        for (const auto& other : icons)
            EXPECT_FALSE (sameOutline (outline, other));

        icons.add (outline);
    }
}

TEST (FontAwesome, OutlinesAreStableAndEmptyWithoutTypeface)
{
    const auto first = FontAwesome().getGlyphOutline (0xF057);
    const auto second = FontAwesome().getGlyphOutline (0xF057);   // loaded again from the data
    EXPECT_TRUE (sameOutline (first, second));

    const FontAwesome none (nullptr);
    const auto empty = none.getGlyphOutline (0xF057);
    EXPECT_TRUE (empty.isEmpty());
    EXPECT_TRUE (empty.isUsingNonZeroWinding());

    // Code points that are no characters fall back to glyph 0 rather than failing.
    const FontAwesome font;
    EXPECT_NO_FATAL_FAILURE (font.getGlyphOutline (0));
    EXPECT_NO_FATAL_FAILURE (font.getGlyphOutline (-5));
    EXPECT_NO_FATAL_FAILURE (font.getGlyphOutline (0x7FFFFFFF));
}
