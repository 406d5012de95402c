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

TEST (VersionNumber, ComparableFormNeverWrapsOrOverflows)
{
    using brackvane_utilities::versionStringToComparable;

    // Ordinary versions pack exactly as the 32-bit form.
    for (const char* text : { "2.4.0", "1.2.3.4", "0.9", "" })
        EXPECT_EQ (versionStringToComparable (text, 4), (std::int64_t) versionStringToInt (text, 4)) << text;

    // The 32-bit form turns these negative or equal; the comparable form keeps their order.
    EXPECT_GT (versionStringToComparable ("200.0.0.0", 4), versionStringToComparable ("100.0.0.0", 4));
    EXPECT_LT (versionStringToInt ("200.0.0.0", 4), 0);
    EXPECT_GT (versionStringToComparable ("255.255.255.255", 4), versionStringToComparable ("255.255.255.254", 4));
    EXPECT_EQ (versionStringToComparable ("1.300", 2), versionStringToComparable ("1.255", 2));
    EXPECT_LT (versionStringToComparable ("1.300", 2), versionStringToComparable ("2.0", 2));  // no carry
    EXPECT_EQ (versionStringToComparable ("-5.1", 2), versionStringToComparable ("0.1", 2));
    EXPECT_EQ (versionStringToComparable ("99999999999999999999.1", 2), versionStringToComparable ("255.1", 2));
}
