/*
 * Table-driven checks of the string helpers that take paths apart and normalise them. They work on
 * text alone, so none of the paths has to exist. Both slash kinds are accepted as input, and the
 * normalised form uses only '/'.
 */
#include "utilities/PathHelpers.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

TEST (PathHelpers, ReplaceAllResumesAfterEachReplacement)
{
    struct Case { const char* text; const char* from; const char* to; const char* expected; };
    // The search goes on behind the inserted text: in "aaaa" the pairs at 0 and 2 each become "a",
    // giving "aa", which is not reduced again. An empty search text leaves the input as it is.
    const Case cases[] = {
        { "a-b-c", "-", "+", "a+b+c" },
        { "aaa", "a", "aa", "aaaaaa" },      // a replacement containing `from` is not rescanned
        { "aaaa", "aa", "a", "aa" },
        { "abc", "", "x", "abc" },
        { "", "a", "b", "" },
        { "abc", "abc", "", "" },
        { "path\\to\\file", "\\", "/", "path/to/file" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (replaceAll (c.text, c.from, c.to), c.expected) << c.text;
}

TEST (PathHelpers, FileNamesAndExtensions)
{
    struct Case { const char* path; const char* fileName; const char* withoutExtension; const char* sampleName; };
    // The cut is made at the last dot, so "a.b.wav" keeps "a.b", but a dot that starts the text,
    // as in ".hidden", does not begin an extension.
    const Case cases[] = {
        { "/data/Kit/Snare.wav", "Snare.wav", "/data/Kit/Snare", "Snare" },
        { "C:\\Samples\\Kick.aif", "Kick.aif", "C:\\Samples\\Kick", "Kick" },
        { "C:\\Mixed/dir\\a.b.wav", "a.b.wav", "C:\\Mixed/dir\\a.b", "a.b" },
        { "Snare.wav", "Snare.wav", "Snare", "Snare" },
        { "Snare", "Snare", "Snare", "Snare" },
        { ".hidden", ".hidden", ".hidden", ".hidden" },
        { "/data/", "", "/data/", "" },
        { "", "", "", "" },
        // The extension is cut first, so a dotted folder of an extensionless file cuts there.
        { "C:\\Kit.v2\\Snare", "Snare", "C:\\Kit", "Kit" },
        { "/data/Kit.v2/Snare", "Snare", "/data/Kit", "Kit" },
    };

    for (const auto& c : cases)
    {
        // The second argument is a set of separators, so whichever of the two comes last in a
        // mixed path ends the folder part.
        EXPECT_EQ (fileNameFromPath (c.path, "/\\"), c.fileName) << c.path;
        EXPECT_EQ (removeFileExtension (c.path, "."), c.withoutExtension) << c.path;
        EXPECT_EQ (sampleNameFromPath (c.path), c.sampleName) << c.path;
    }
}

TEST (PathHelpers, LongPathIsTheOneSlashSeparatedForm)
{
    struct Case { const char* path; const char* expected; bool absolute; };
    const Case cases[] = {
        { "/home/u/Samples/a.wav", "/home/u/Samples/a.wav", true },
        { "\\home\\u\\Samples\\a.wav", "/home/u/Samples/a.wav", true },     // stored with '\'
        { "\\\\?\\/home/u/a.wav", "/home/u/a.wav", true },                  // long prefix dropped
        { "\\\\?\\\\home\\u\\a.wav", "/home/u/a.wav", true },
        { "/a/\\\\?\\b", "/a/b", true },                                    // every prefix goes
        { "\\Samples\\a.wav", "/Samples/a.wav", true },
        { "\\\\server\\share", "//server/share", true },
        // A drive names nothing here: the path stays relative and is not opened.
        { "C:/Samples/a.wav", "C:/Samples/a.wav", false },
        { "\\\\?\\D:\\x", "D:/x", false },
        { "C:", "C:", false },
        { "Samples/a.wav", "Samples/a.wav", false },
        { "", "", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (toLongPath (c.path), c.expected) << c.path;
        // Called with the raw path, yet true just where the normalised form starts with '/'.
        // "\\?\D:\x" begins with a backslash but gives false, since "D:/x" remains once the prefix
        // is gone.
        EXPECT_EQ (hasDrivePrefix (c.path), c.absolute) << c.path;
        // Converted paths can be converted again without harm, since neither a prefix nor a
        // backslash is left to change.
        EXPECT_EQ (toLongPath (toLongPath (c.path)), toLongPath (c.path)) << c.path;   // idempotent
    }
}
