/*
 * Turns an icon code point into a path, taking the font's glyph first and drawing the shape by
 * hand when that outline is empty. The drawn shapes span about one unit, so whoever shows them has
 * to scale them. Their holes come from even-odd filling, where an area covered twice stays empty.
 */
#include "PresetBrowserIcons.h"

namespace brackvane_utilities
{

namespace
{
juce::Path makeStar (bool filled)
{
    juce::Path star;
    star.addStar ({ 0.5f, 0.5f }, 5, 0.2f, 0.5f, 0.0f);

    if (! filled)
    {
        // The outer star has radii 0.2 and 0.5, the inner one 0.12 and 0.36, so only the band
        // between them is filled.
        juce::Path inner;
        inner.addStar ({ 0.5f, 0.5f }, 5, 0.12f, 0.36f, 0.0f);
        star.addPath (inner);
        star.setUsingNonZeroWinding (false);
    }

    return star;
}

juce::Path makeStandIn (int codePoint)
{
    juce::Path path;

    switch (codePoint)
    {
        case PresetBrowserIcons::search:
            path.addEllipse (0.0f, 0.0f, 0.7f, 0.7f);
            path.addEllipse (0.12f, 0.12f, 0.46f, 0.46f);
            path.addRectangle (0.55f, 0.62f, 0.5f, 0.14f);
            path.setUsingNonZeroWinding (false);
            return path;

        case PresetBrowserIcons::clear:
        {
            path.addEllipse (0.0f, 0.0f, 1.0f, 1.0f);
            juce::Path cross;
            cross.addRectangle (0.2f, 0.44f, 0.6f, 0.12f);
            cross.addRectangle (0.44f, 0.2f, 0.12f, 0.6f);
            cross.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 4.0f, 0.5f, 0.5f));
            path.addPath (cross);
            path.setUsingNonZeroWinding (false);
            return path;
        }

        case PresetBrowserIcons::star:
            return makeStar (true);

        case PresetBrowserIcons::starOutline:
            return makeStar (false);

        default:
            // An unlisted code point still gets something visible, a plain square.
            path.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
            return path;
    }
}
} // namespace

juce::Path getPresetBrowserIconPath (int codePoint, const FontAwesome& font)
{
    auto path = font.getGlyphOutline (codePoint);
    return path.isEmpty() ? makeStandIn (codePoint) : path;
}

juce::Path getPresetBrowserIconPath (int codePoint)
{
    // The temporary pointer keeps the font alive until the call returns.
    return getPresetBrowserIconPath (codePoint, *juce::SharedResourcePointer<FontAwesome>());
}

} // namespace brackvane_utilities
