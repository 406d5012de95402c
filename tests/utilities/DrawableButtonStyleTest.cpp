/*
 * Checks the table from style names to JUCE's button style numbers.
 */
#include "utilities/DrawableButtonStyle.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

TEST (DrawableButtonStyle, NamesGiveTheirStylesAndAnythingElseImageFitted)
{
    // Case and spaces count, and the name that JUCE numbers 4 falls back to 0 like an unknown one.
    const std::pair<const char*, int> cases[] = {
        { "ImageFitted", 0 }, { "ImageRaw", 1 }, { "ImageAboveTextLabel", 2 }, { "ImageOnButtonBackground", 3 },
        { "ImageStretched", 5 },
        { "", 0 }, { "imagestretched", 0 }, { "ImageOnButtonBackgroundOriginalSize", 0 }, { " ImageRaw", 0 },
    };

    for (const auto& [name, style] : cases)
        EXPECT_EQ ((int) parseDrawableButtonStyle (name), style) << name;
}
