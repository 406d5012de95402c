#include "utilities/VersionNumber.h"

#include <gtest/gtest.h>

using brackvane_utilities::versionStringToInt;

TEST (VersionNumber, PartsArePackedEightBitsEach)
{
    struct Case { const char* text; int parts; std::int32_t expected; };
    const Case cases[] = {
        { "2.4.0", 4, (2 << 24) | (4 << 16) },
        { "1.10", 4, (1 << 24) | (10 << 16) },
        { "1,2,3,4", 4, 0x01020304 },           // commas separate like dots
        { "1.2,3", 4, 0x01020300 },
        { "2.4.1.9", 2, 0x0204 },               // only the first parts count
        { " 3 . 7 ", 2, 0x0307 },               // tokens are trimmed
        { "1..2", 2, 0x0102 },                  // empty tokens are dropped
        { "2.4b.rc1", 3, 0x020400 },            // leading digits only
        { "1.256", 2, 0x0200 },                 // a large part carries into the one before
        { "", 4, 0 },
        { "1.2.3", 0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (versionStringToInt (c.text, c.parts), c.expected) << c.text << " / " << c.parts;
}

TEST (VersionNumber, NewerVersionsCompareGreater)
{
    EXPECT_LT (versionStringToInt ("1.9", 4), versionStringToInt ("1.10", 4));
    EXPECT_LT (versionStringToInt ("2.3.9.9", 4), versionStringToInt ("2.4", 4));
    EXPECT_EQ (versionStringToInt ("2.4", 4), versionStringToInt ("2.4.0.0", 4));
}
