/*
 * Runs the converter over instruments in a temporary library and compares the log text, the files
 * on disk and the converter's tallies with what is expected. A typical test writes an instrument
 * that is factory-ready except for the rows it is about, calls run and loads the file again. The
 * first test runs no conversion: it ties row numbers to parameter names, on which the row
 * constants used elsewhere depend. Log texts are compared with their \r\n line ends, so a change
 * of wording or spacing in the converter shows up here.
 */
#include "ConverterLibrary.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace converter_test;

namespace
{

using Document = Morvex::VantorInstrumentDocument;

// The order of the members matters: the converter is given the library's registry and the folder
// is looked up in it, so the library has to be built first. GoogleTest makes a new fixture for
// each test, which starts the tallies and the folder tree afresh.
struct CorvantFactoryContentConverterTest : ::testing::Test
{
    ConverterLibrary library;
    corvant::CorvantFactoryContentConverter converter { library.registry };
    juce::File instruments = library.folder ("public instruments");

    /** A run over the public instruments; the log's text with its line ends. */
    juce::String run (bool perform)
    {
        // With perform false the run converts and logs but saves no instrument. The log is read
        // once convertFolder has returned.
        converter.perform = perform;
        converter.convertFolder (instruments);
        return readBytes (converter.logFile);
    }

    // Using a name again writes to the same path, which lets the tests with a table of cases
    // replace their instrument on each pass.
    juce::File add (const juce::String& name, const std::function<void (Document&, Morvex::BaseDocument&)>& edit = {})
    {
        return library.addInstrument (instruments.getChildFile (name + ".vantor2inst"), edit);
    }

    // Turns an instrument row into the id that the value functions of the instrument expect. Rows
    // of the sound need no such step.
    static int instrumentId (Morvex::BaseDocument& instrument, int row) { return instrument.getGlobalParameterID (instrumentPart, 0, 0) + row; }

    static juce::String instrumentText (const juce::File& file, int row)
    {
        auto instrument = ConverterLibrary::load (file);
        return instrument->getStringValue (instrumentId (*instrument, row));
    }

    // The loaded instrument is a temporary that lives until the end of the full expression, so the
    // child is still valid while its value is read. Keeping the child pointer beyond that would
    // leave it dangling.
    static juce::String soundText (const juce::File& file, int row) { return ConverterLibrary::load (file)->getChild (5, 0)->getStringValue (row); }
    static float soundValue (const juce::File& file, int row) { return ConverterLibrary::load (file)->getChild (5, 0)->getRealValue (row); }
};

// What the log holds when no instrument had anything to report. Equality with it therefore means
// that no entry at all was written.
const juce::String heading = "Conversions\r\n===========\r\n\r\n";

// The rows are written as plain numbers and not through the row constants, so a catalogue that
// shifts fails here by name, and not only as odd values in the conversion tests. The assign rows
// check both ends of a block: 1308 to 2107 is 800 rows for 200 assigns, which fits four rows each.
TEST_F (CorvantFactoryContentConverterTest, TheCatalogueRowsTheRulesUseCarryTheirNames)
{
    auto instrument = ConverterLibrary::newInstrument();
    auto* sound = instrument->getChild (5, 0);

    for (const auto& [row, name] : { std::pair { 0, "Instrument Sound Version" }, std::pair { 2604, "Instrument Voice Count" },
                                     std::pair { 2630, "Instrument Image 00" }, std::pair { 2632, "Instrument Image 02" },
                                     std::pair { 2639, "Instrument Pack" }, std::pair { 2646, "Instrument Image" } })
        EXPECT_EQ (instrument->getParameterName (instrumentId (*instrument, row)), name);

    for (const auto& [row, name] : { std::pair { 0, "Sound Version" }, std::pair { 125, "Sound Osc 2 Type" }, std::pair { 185, "Sound Osc 4 Sample Path" },
                                     std::pair { 226, "Sound Pitch Bend Up" }, std::pair { 1308, "Sound Assign 001 Source 1" },
                                     std::pair { 2107, "Sound Assign 200 Depth" }, std::pair { 2373, "Sound Arp Latch" } })
        EXPECT_EQ (sound->getParameterName (row), name);
}

// Saving is enabled here, so the unchanged bytes show that the converter found nothing to change,
// not that it was kept from writing. The instrument still counts in soundCount although the log
// has no entry for it.
TEST_F (CorvantFactoryContentConverterTest, AFactoryReadyInstrumentLeavesNoTraceButIsTallied)
{
    const auto file = add ("Ready");
    juce::MemoryBlock before, after;
    file.loadFileAsData (before);

    EXPECT_EQ (run (true), heading);
    file.loadFileAsData (after);
    EXPECT_EQ (before, after);
    EXPECT_EQ (converter.soundCount, 1);
}

// Compares the complete log, which fixes the order of an entry: separator, instrument name, pack
// and author, the messages, the save result and the closing line. The style is only reported; no
// replacement text is expected.
TEST_F (CorvantFactoryContentConverterTest, AnEmptyStyleIsReportedAndTheInstrumentSavedInPlaceOfTheOld)
{
    const auto file = add ("Plain", [] (Document& d, auto&) { d.setStringValue (instrumentId (d, Rows::instrumentStyle), {}); });
    // A hard link needs the same file system, which a sibling file ensures. Its extension lies
    // outside the instrument pattern, and the exact log below shows that it gets no entry of its
    // own.
    const auto link = file.getSiblingFile ("link.keep");
    // An assertion that ends the test, because without the link the comparisons at the end would
    // have nothing to say.
    ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    juce::MemoryBlock original;
    file.loadFileAsData (original);

    const auto log = run (true);

    EXPECT_EQ (log, heading + "\r\n-------------------------------\r\nInstrument: Plain.vantor2inst\r\nConvert to Factory:\r\n"
                              "Pack: Pack\r\nAuthor: Someone\r\n"
                              "Info: Instrument Style is empty. This results in a bad user experience. Please add an Instrument Style.\r\n"
                              "\r\nPlain.vantor2inst saved\r\n\r\n\r\n"
                                  + juce::String::repeatedString ("=", 80) + "\r\n\r\n");

    // Saved through a new file renamed over the old one: a second link to the old file keeps
    // the old bytes, so a reader never sees a half-written instrument.
    juce::MemoryBlock linked;
    link.loadFileAsData (linked);
    EXPECT_EQ (linked, original);
    // Before the run both names led to one file. Different identifiers show that the instrument's
    // name now leads to a new one; writing into the old file would have left them equal and
    // changed the linked bytes too.
    EXPECT_NE (file.getFileIdentifier(), link.getFileIdentifier());
}

// The character is cleared so that there is something to report; a ready instrument would leave no
// entry in which to look for the "not saved" line.
TEST_F (CorvantFactoryContentConverterTest, ADryRunWritesNoInstrument)
{
    const auto file = add ("Plain", [] (Document& d, auto&) { d.setStringValue (instrumentId (d, Rows::instrumentCharacter), {}); });
    const auto modified = file.getLastModificationTime();
    juce::MemoryBlock before, after;
    file.loadFileAsData (before);

    const auto log = run (false);

    file.loadFileAsData (after);
    EXPECT_EQ (before, after);
    // Equal bytes alone would not reveal a file that was written again with the same content.
    EXPECT_EQ (file.getLastModificationTime(), modified);
    EXPECT_TRUE (log.contains ("Plain.vantor2inst converted but not saved\r\n\r\n\r\n" + juce::String::repeatedString ("=", 80)));
    EXPECT_FALSE (log.contains ("Plain.vantor2inst saved"));
}

// The cases sit on both sides of each limit: 9 is left alone, 10 and 39 are raised, and 40 is
// already the target.
TEST_F (CorvantFactoryContentConverterTest, VoiceCountsFrom10To39Become40)
{
    for (const auto& [voices, expected] : { std::pair { 9, 9 }, std::pair { 10, 40 }, std::pair { 39, 40 }, std::pair { 40, 40 } })
    {
        // The init-capture copies the value because a structured binding cannot be captured
        // directly before C++20.
        const auto file = add ("Voices", [voices = voices] (Document& d, auto&) { d.setRealValue (instrumentId (d, Rows::instrumentVoiceCount), (float) voices); });
        run (true);
        auto instrument = ConverterLibrary::load (file);
        EXPECT_EQ ((int) instrument->getRealValue (instrumentId (*instrument, Rows::instrumentVoiceCount)), expected) << voices;
    }
}

// Symmetric means that down equals minus up. With up 2 and down -12 the new down is -2. With both
// at -3 they are not symmetric, since minus up is 3; the new value is minus the magnitude of up,
// again -3, so the value stays the same but the lines are still logged.
TEST_F (CorvantFactoryContentConverterTest, PitchBendDownMirrorsUpUnlessTheyAreSymmetric)
{
    struct Case
    {
        float up, down, newDown;
        bool logged;
    };

    for (const auto& c : { Case { 2, -2, -2, false }, Case { 2, -12, -2, true }, Case { -3, -3, -3, true } })
    {
        const auto file = add ("Bend", [c] (Document&, Morvex::BaseDocument& s)
                               {
                                   s.setRealValue (Rows::soundPitchBendUp, c.up);
                                   s.setRealValue (Rows::soundPitchBendDown, c.down);
                               });
        const auto log = run (true);
        EXPECT_EQ (soundValue (file, Rows::soundPitchBendDown), c.newDown) << c.up << " " << c.down;
        // Compared with the flag instead of being expected true, so that the symmetric case also
        // proves the lines are absent.
        EXPECT_EQ (log.contains ("Pitch Bend Down was " + juce::String (c.down) + "\r\nPitch Bend Up is " + juce::String (c.up)
                                 + "\r\nPitch Bend Down set to " + juce::String (c.newDown) + "\r\n"),
                   c.logged)
            << log;
    }
}

// Goes through the outcomes for a stored path: moved from the private to the public library,
// rewritten with forward slashes, replaced by a neighbour with another extension, found in another
// folder, or left as it was with an error.
TEST_F (CorvantFactoryContentConverterTest, SamplePathsMoveIntoThePublicLibrary)
{
    // Only the private library has this file before the run. The test checks the rewritten path
    // and its log lines, not whether a public copy exists afterwards.
    library.addSample ("private samples", "Kit/kick.wav");
    library.addSample ("public samples", "Kit/snare.wav");
    library.addSample ("public samples", "a/b.aif");
    library.addSample ("public samples", "a/b.wav");
    // Holds WAV data like the others, so only its extension can keep it from replacing the missing
    // c/d.wav.
    library.addSample ("public samples", "c/d.txt");
    // Asked for below as Moved/hat.wav. The match lies in a different folder, which is logged as a
    // warning.
    library.addSample ("public samples", "Elsewhere/hat.wav");

    struct Case
    {
        const char* path;
        const char* stored;
        const char* line; // a line of the log, or empty
    };

    const Case cases[] = {
        { "[private samples]/Kit/kick.wav", "[public samples]/Kit/kick.wav",
          "Audio file replaced in Sound 1 in Osc 1\r\nfrom: [private samples]/Kit/kick.wav\r\nto:   [public samples]/Kit/kick.wav\r\n" },
        { "[public samples]\\Kit\\snare.wav", "[public samples]/Kit/snare.wav", "" },
        // A missing file: the first audio file of the same name in its folder, by name.
        { "[public samples]/a/b.flac", "[public samples]/a/b.aif", "to:   [public samples]/a/b.aif\r\n" },
        // A file of the same name but no audio is not a replacement.
        { "[public samples]/c/d.wav", "[public samples]/c/d.wav", "Error: Audio file not found in Sound 1 in Osc 1\r\n[public samples]/c/d.wav\r\n" },
        { "[public samples]/Moved/hat.wav", "[public samples]/Elsewhere/hat.wav", "Warning: Audio file substituted in Sound 1 in Osc 1\r\n" },
        { "C:/Samples/x.wav", "C:/Samples/x.wav", "Error: Audio file path does not start with \"[\": C:/Samples/x.wav\r\n" },
    };

    for (const auto& c : cases)
    {
        // A second oscillator that passes makes the instrument count as changed, so its lines reach the log.
        const auto file = add ("Samples", [&c] (Document&, Morvex::BaseDocument& s)
                               {
                                   s.setRealValue (Rows::soundOsc1Type, 0.0f); // Sample
                                   // Adding the stride once to a row of oscillator 1 gives the
                                   // same row of oscillator 2.
                                   s.setRealValue (Rows::soundOsc1Type + Rows::soundOscStride, 0.0f);
                                   s.setStringValue (Rows::soundOsc1SamplePath, c.path);
                                   s.setStringValue (Rows::soundOsc1SamplePath + Rows::soundOscStride, "[public samples]/Kit/snare.wav");
                               });
        const auto log = run (true);
        EXPECT_EQ (soundText (file, Rows::soundOsc1SamplePath), c.stored) << c.path;
        EXPECT_TRUE (log.contains (c.line)) << c.path << "\n" << log;
    }
}

// Oscillator 2 is a sine and loses its path, while oscillator 3 is granular and keeps it. The file
// exists, so the removal can only come from the oscillator type and not from a failed lookup.
TEST_F (CorvantFactoryContentConverterTest, SamplesOfOscillatorsThatPlayNoSamplesAreCleared)
{
    library.addSample ("public samples", "s.wav");
    const auto file = add ("Sine", [] (Document&, Morvex::BaseDocument& s)
                           {
                               s.setRealValue (Rows::soundOsc1Type + Rows::soundOscStride, 1.0f); // Sine
                               s.setStringValue (Rows::soundOsc1SamplePath + Rows::soundOscStride, "[public samples]/s.wav");
                               s.setRealValue (Rows::soundOsc1Type + 2 * Rows::soundOscStride, 7.0f); // Granular keeps its sample
                               s.setStringValue (Rows::soundOsc1SamplePath + 2 * Rows::soundOscStride, "[public samples]/s.wav");
                           });

    const auto log = run (true);
    EXPECT_TRUE (log.contains ("Info: Sample removed in Sound 1 in Osc 2 because Osc Type is not sample-based:\r\n    [public samples]/s.wav\r\n"));
    EXPECT_EQ (soundText (file, Rows::soundOsc1SamplePath + Rows::soundOscStride), "");
    EXPECT_EQ (soundText (file, Rows::soundOsc1SamplePath + 2 * Rows::soundOscStride), "[public samples]/s.wav");
    // The instrument is listed once, although two of its oscillators named the sample before the
    // run.
    EXPECT_EQ (converter.usedBy["[public samples]/s.wav"], "Sine.vantor2inst, ");
}

// The pack name also forms the folder in the image paths, so the new pack appears in both. Only
// the pack line carries "Updated", as the author stays the same.
TEST_F (CorvantFactoryContentConverterTest, PackAuthorAndImagesAreSetWhenEnabled)
{
    const auto file = add ("Named");
    converter.setPackName (true, "Nightfall");
    converter.setAuthorName (true, "");
    converter.setPackImagesEnabled (true);

    const auto log = run (true);

    EXPECT_TRUE (log.contains ("Updated Pack: Nightfall\r\nAuthor: Someone\r\n"));
    EXPECT_TRUE (log.contains ("Instrument Image 00 changed from \"\" to \"[public images]/Nightfall/default_background.png\"\r\n"));
    EXPECT_EQ (instrumentText (file, Rows::instrumentPack), "Nightfall");
    EXPECT_EQ (instrumentText (file, Rows::instrumentImage), "[public images]/Nightfall/default_preview.png");
    // The test creates no image files. The paths are stored in the instrument all the same, and
    // those without a file are collected in missingBy.
    EXPECT_EQ (converter.missingBy.count ("[public images]/Nightfall/default_about.png"), 1u);

    // A second run finds everything set already: nothing changes, nothing is logged.
    converter.setPackName (false, "Nightfall");
    converter.setPackImagesEnabled (true);
    // The entries of the first run are gone as well, which shows that the log starts over with
    // each run.
    EXPECT_EQ (run (true), heading);
}

// Clearing the category gives both oddly named instruments something to report. The broken file is
// refused without a log entry and is not counted, neither by the direct call nor by the run, which
// leaves soundCount at 2.
TEST_F (CorvantFactoryContentConverterTest, FileNameWarningsAndFilesThatAreNoInstruments)
{
    add (" Spaced ", [] (Document& d, auto&) { d.setStringValue (instrumentId (d, Rows::instrumentCategory), {}); });
    add ("Odd#Name", [] (Document& d, auto&) { d.setStringValue (instrumentId (d, Rows::instrumentCategory), {}); });
    instruments.getChildFile ("Broken.vantor2inst").replaceWithText ("not an instrument");

    EXPECT_FALSE (converter.convertInstrumentFile (instruments.getChildFile ("Broken.vantor2inst")));
    const auto log = run (false);

    EXPECT_TRUE (log.contains ("Warning: File name contains spaces at beginning or end: \" Spaced .vantor2inst\"\r\n"
                               "Please rename it in your standard file manager and run the conversion again.\r\n"));
    EXPECT_TRUE (log.contains ("Warning: File name contains problematic characters such as \"#@,;:<>*^|?\\/: \"Odd#Name.vantor2inst\"\r\n"));
    EXPECT_FALSE (log.contains ("Broken"));
    EXPECT_EQ (converter.soundCount, 2);
}

} // namespace
