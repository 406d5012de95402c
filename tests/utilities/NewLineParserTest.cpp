#include "utilities/NewLineParser.h"

#include <gtest/gtest.h>

using brackvane_utilities::NewLineParser;

namespace
{
const juce::String sampleText ("This is a larger block of text.\nIt contains new lines and line feeds.\r"
                               "It also contains both in the middle\r\nof a sentance.");

const juce::StringArray sampleLines ({ "This is a larger block of text.",
                                       "It contains new lines and line feeds.",
                                       "It also contains both in the middle",
                                       "of a sentance." });

juce::StringArray parseInPieces (const juce::String& text, const juce::Array<int>& cuts)
{
    NewLineParser parser;
    juce::StringArray lines;
    int start = 0;

    for (auto cut : cuts)
    {
        parser.parse (text.substring (start, cut), lines);
        start = cut;
    }

    parser.parse (text.substring (start), lines);
    parser.flush (lines);
    return lines;
}
} // namespace

TEST (NewLineParser, CompleteLinesAreMovedAndTheRestWaits)
{
    NewLineParser parser;
    juce::StringArray lines;
    parser.parse (sampleText, lines);

    EXPECT_EQ (lines, juce::StringArray (sampleLines[0], sampleLines[1], sampleLines[2]));

    parser.flush (lines);
    EXPECT_EQ (lines, sampleLines);

    parser.flush (lines);   // nothing pending any more: one empty line
    EXPECT_EQ (lines.size(), 5);
    EXPECT_EQ (lines[4], "");
}

TEST (NewLineParser, AnyCuttingGivesTheSameLines)
{
    // Every cut in two pieces, including between the "\r" and "\n" of one break.
    for (int cut = 0; cut <= sampleText.length(); ++cut)
        EXPECT_EQ (parseInPieces (sampleText, { cut }), sampleLines) << "cut at " << cut;

    EXPECT_EQ (parseInPieces (sampleText, { 5, 40, 90 }), sampleLines);
    EXPECT_EQ (parseInPieces (sampleText, { 31, 31, 69 }), sampleLines);   // an empty piece in between

    juce::Array<int> everyCharacter;
    for (int i = 1; i < sampleText.length(); ++i)
        everyCharacter.add (i);

    EXPECT_EQ (parseInPieces (sampleText, everyCharacter), sampleLines);
}

TEST (NewLineParser, EmptyLinesAndLoneCarriageReturns)
{
    NewLineParser parser;
    juce::StringArray lines;

    parser.parse ("a\n\r", lines);          // "\n\r" after a line gives one empty line
    EXPECT_EQ (lines, juce::StringArray ({ "a", "" }));

    parser.parse ("\nb\n\n", lines);       // the first "\n" completes the "\r\n" of the last piece
    EXPECT_EQ (lines, juce::StringArray ({ "a", "", "b", "" }));

    lines.clear();
    parser.parse ("10%\r20%\r30%", lines);  // a progress display redrawing itself
    EXPECT_EQ (lines, juce::StringArray ({ "10%", "20%" }));

    parser.flush (lines);
    EXPECT_EQ (lines, juce::StringArray ({ "10%", "20%", "30%" }));
}
