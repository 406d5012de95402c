/*
 * Checks the report on macros and modulations that a conversion writes beside its log. Each test
 * builds instruments with known assignments, runs the converter over their folder and compares the
 * text. An assignment consists of two sources and a destination, stored in three neighbouring rows
 * of a sound. The expected names are read from a fresh instrument, so the tests follow the
 * parameter table instead of repeating its texts.
 */
#include "ConverterLibrary.h"

#include <gtest/gtest.h>

using namespace converter_test;

namespace
{

constexpr int off = 0, max = 1, lfo1 = 14, macro1 = 58, macro2 = 59;

struct Assignment
{
    int source1, source2, destination;
};

struct MacroReportTest : ::testing::Test
{
    ConverterLibrary library;
    corvant::CorvantFactoryContentConverter converter { library.registry };
    juce::File instruments = library.folder ("public instruments");

    // The rows of assignment k begin k strides after the first one. Within them n is 0 for the
    // first source, 1 for the second and 2 for the destination, so k = 1 and n = 2 gives the first
    // row plus one stride plus 2.
    static int sourceRow (int k, int n) { return Rows::soundAssign001Source1 + Rows::soundAssignStride * k + n; }

    void add (const juce::String& name, std::vector<Assignment> assignments)
    {
        library.addInstrument (instruments.getChildFile (name + ".vantor2inst"),
                               [&] (auto&, Morvex::BaseDocument& sound)
                               {
                                   // A new sound comes with assignments of its own: cleared first.
                                   for (int k = 0; k < 200; ++k)
                                       for (int n = 0; n < 3; ++n)
                                           sound.setRealValue (sourceRow (k, n), 0.0f);

                                   for (int k = 0; k < (int) assignments.size(); ++k)
                                   {
                                       sound.setRealValue (sourceRow (k, 0), (float) assignments[(size_t) k].source1);
                                       sound.setRealValue (sourceRow (k, 1), (float) assignments[(size_t) k].source2);
                                       sound.setRealValue (sourceRow (k, 2), (float) assignments[(size_t) k].destination);
                                   }
                               });
    }

    juce::String report()
    {
        // Converting the folder is enough to write this report, with no separate call as for the
        // sample reports.
        converter.convertFolder (instruments);
        return readBytes (converter.logFile.getSiblingFile (converter.logFile.getFileName().replace ("Converted ", "Macros and Modulations ")));
    }

    static juce::String name (int row) { return ConverterLibrary::newInstrument()->getChild (5, 0)->getParameterName (row); }
    static juce::String sourceName (int value)
    {
        auto instrument = ConverterLibrary::newInstrument();
        auto* sound = instrument->getChild (5, 0);
        // The value is set as a real value but read back with getValue, because getParameterText
        // expects it in that form.
        sound->setRealValue (sourceRow (0, 0), (float) value);
        return sound->getParameterText (sourceRow (0, 0), sound->getValue (sourceRow (0, 0)));
    }
};

TEST_F (MacroReportTest, ReportListsMacroUseDestinationsAndModulationsMostFrequentFirst)
{
    // Here cutoff is only a local name for the soundDetune row. What matters is that the two
    // destinations differ.
    const int pitch = Rows::soundPitch, cutoff = Rows::soundDetune;
    add ("A", { { macro1, off, pitch }, { macro1, macro1, cutoff }, { lfo1, max, pitch } });
    add ("B", { { lfo1, max, pitch }, { max, lfo1, cutoff } });

    const auto text = report();

    juce::String expected = "Macros assigned in 2 Sounds\r\n\r\n";
    // This counts sounds, not assignments: A uses macro 1 in two assignments and B in none, which
    // gives 1. All 32 macros get a line, even those with 0.
    for (int m = 1; m <= 32; ++m)
        expected << "Macro " << m << " assigned: " << (m == 1 ? 1 : 0) << "\r\n";

    // A source of max is left out of the text, on whichever side it stands. "lfo1, max" in A and B
    // therefore share one line with a count of 2.
    const auto lfoPitch = sourceName (lfo1) + " > " + name (pitch);
    const auto lfoCutoff = sourceName (lfo1) + " > " + name (cutoff);
    const auto macroLine = sourceName (macro1) + " * " + sourceName (macro1) + " > " + name (cutoff);

    // Macro 1 reaches cutoff as both sources of one assignment, which counts 2, and pitch once.
    // The assignment whose second source is off counts for the macro but has no line among the
    // modulations.
    expected << "\r\n\r\n"
             << "Macro 1 assigned to:\r\n    2 : " << name (cutoff) << "\r\n    1 : " << name (pitch) << "\r\n\r\n"
             << "\r\nTotal Macro assignments:\r\n\r\n    2 : " << name (cutoff) << "\r\n    1 : " << name (pitch) << "\r\n\r\n"
             << "Modulation assignments:\r\n\r\n    2 : " << lfoPitch << "\r\n    1 : " << macroLine << "\r\n    1 : " << lfoCutoff
             << "\r\n\r\n"
             << "Modulation assignments without macros:\r\n\r\n    2 : " << lfoPitch << "\r\n    1 : " << lfoCutoff << "\r\n\r\n";

    // Lines of one count follow in reverse natural order of their text.
    ASSERT_GT (macroLine.compareNatural (lfoCutoff), 0);
    EXPECT_EQ (text, expected);
}

TEST_F (MacroReportTest, EveryRunCountsOnlyItsOwnSounds)
{
    add ("A", { { macro2, off, Rows::soundPitch } });
    report();
    // The folder still holds one sound. Counts kept from the first run would turn the 1 in each of
    // these lines into 2.
    const auto second = report();

    EXPECT_TRUE (second.startsWith ("Macros assigned in 1 Sounds\r\n"));
    EXPECT_TRUE (second.contains ("Macro 2 assigned: 1\r\n"));
    EXPECT_TRUE (second.contains ("Macro 2 assigned to:\r\n    1 : " + name (Rows::soundPitch) + "\r\n"));
    EXPECT_FALSE (second.contains ("Macro 1 assigned to:"));
}

TEST_F (MacroReportTest, AFirstFileThatCannotBeReadLeavesTheCountsOnly)
{
    add ("B", { { macro1, off, Rows::soundPitch } });
    converter.prepareConversion();
    // The list names only a file that does not exist. B lies in the same folder but is not on the
    // list, so the sounds and macro counts all stay at 0 and no section follows them.
    converter.conversionFinished ({ instruments.getChildFile ("missing.vantor2inst") });
    const auto text = readBytes (converter.logFile.getSiblingFile (converter.logFile.getFileName().replace ("Converted ", "Macros and Modulations ")));

    EXPECT_TRUE (text.startsWith ("Macros assigned in 0 Sounds\r\n\r\nMacro 1 assigned: 0\r\n"));
    EXPECT_TRUE (text.endsWith ("Macro 32 assigned: 0\r\n\r\n\r\n"));
}

} // namespace
