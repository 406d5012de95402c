#pragma once

#include "utilities/FontAwesome.h"

namespace brackvane_utilities
{

/** Icon code points of the preset browser. */
namespace PresetBrowserIcons
{
    constexpr int search = 0xf002;       ///< magnifier
    constexpr int clear = 0xf057;        ///< circled cross
    constexpr int star = 0xf005;         ///< filled star
    constexpr int starOutline = 0xf006;  ///< outlined star
}

/** The glyph outline of one of the icons above from the shared icon typeface. When the typeface
    can't be made (or lacks the glyph) a drawn stand-in of the same shape is given instead, so
    the buttons never go blank. */
juce::Path getPresetBrowserIconPath (int codePoint);

/** The same with a given icon font. */
juce::Path getPresetBrowserIconPath (int codePoint, const FontAwesome& font);

} // namespace brackvane_utilities
