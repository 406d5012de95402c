#include "ConverterLibrary.h"

#include "content/converter/ReportFiles.h"
#include "samples/MultiSampleManager.h"
#include "tests/samples/SetFileFixtures.h"

#include <gtest/gtest.h>

using namespace converter_test;

namespace
{

// Stands before each further section of the used samples report. The two leading line ends close
// the previous section with a blank line, so a report with a single section contains no separator
// at all.
const juce::String separator = "\r\n\r\n" + juce::String::repeatedString ("=", 80) + "\r\n";

/** A report's text after checking its byte-order mark FF FE; empty when it is missing. */
static juce::String readUtf16Report (const juce::File& file)
{
    juce::MemoryBlock bytes;

    // The size test has to come before the two index reads, which need at least two bytes. The
    // casts matter too: where char is signed, a plain 0xff byte would compare as -1 and never
    // match.
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 2 || (std::uint8_t) bytes[0] != 0xff || (std::uint8_t) bytes[1] != 0xfe)
    {
        ADD_FAILURE() << file.getFullPathName() << " is no UTF-16 file with a byte-order mark";
        return {};
    }

    using Unit = juce::CharPointer_UTF16::CharType;
    // Adding 1 moves on by one 16-bit unit, which skips the two bytes of the mark. The end pointer
    // bounds the text, so the file needs no terminating null. The units are read in the machine's
    // own byte order, which has to be little-endian to agree with FF FE.
    return juce::String (juce::CharPointer_UTF16 ((const Unit*) bytes.begin() + 1), juce::CharPointer_UTF16 ((const Unit*) bytes.end()));
}

/** Runs a copy script with bash. With `recorded`, rm, mkdir and cp are stand-ins that only note
    their arguments in `calls`, so a refusal that failed could never touch a real folder. */
struct ScriptRunner
{
    ScriptRunner (const juce::File& scriptToRun, const juce::File& scratch)
        : script (scriptToRun), fakeBin (scratch.getChildFile ("fake-bin")), calls (scratch.getChildFile ("calls.txt"))
    {
        EXPECT_TRUE (fakeBin.createDirectory());

        for (const auto tool : { "rm", "mkdir", "cp" })
        {
            EXPECT_TRUE (fakeBin.getChildFile (tool).replaceWithText (
                "#!/bin/sh\necho " + juce::String (tool) + " \"$@\" >> '" + calls.getFullPathName() + "'\n", false, false, "\n"));
            EXPECT_TRUE (fakeBin.getChildFile (tool).setExecutePermission (true));
        }
    }

    /** The script's exit code. */
    int run (juce::StringArray arguments, bool recorded) const
    {
        // Everything is inserted at the front, so the command is built backwards. A recorded run
        // ends up as /usr/bin/env, PATH=..., /bin/bash, the script, and then the caller's
        // arguments.
        arguments.insert (0, script.getFullPathName());
        arguments.insert (0, "/bin/bash");

        if (recorded)
        {
            arguments.insert (0, "PATH=" + fakeBin.getFullPathName() + ":/usr/bin:/bin");
            arguments.insert (0, "/usr/bin/env");
        }

        juce::ChildProcess process;
        EXPECT_TRUE (process.start (arguments));
        // Reads until the script closes its output. Doing this before the wait keeps a script with
        // much output from blocking on a full pipe until the 20 seconds have passed.
        process.readAllProcessOutput();
        EXPECT_TRUE (process.waitForProcessToFinish (20000));
        return (int) process.getExitCode();
    }

    juce::File script, fakeBin, calls;
};

// The library is declared before the converter because the converter is built from its registry.
// Members are destroyed in reverse order, so the registry also outlives the converter.
struct FactoryContentConverterTest : ::testing::Test
{
    ConverterLibrary library;
    corvant::CorvantFactoryContentConverter converter { library.registry };

    /** A dry run over the folder followed by the sample reports. */
    void run (const juce::File& folder)
    {
        // The order matters: convertFolder sets up the report files and notes the samples, and
        // writeSampleReports then writes out what was noted.
        converter.perform = false;
        converter.convertFolder (folder);
        converter.writeSampleReports();
    }

    juce::String usedSamplesReport() const { return readBytes (converter.usedSamplesFile); }

    juce::File copyScript() const
    {
        // A log called "Converted X.txt" gives "copy-samples-X.txt". The script keeps the .txt
        // ending, which does no harm here because ScriptRunner hands it to bash by path.
        return converter.logFile.getSiblingFile (converter.logFile.getFileName().replace ("Converted ", "copy-samples-"));
    }
};

// The hidden .DS_Store must not be listed. The exact text also fixes the order: files in
// subfolders come before those at the top, so Kit/kick.wav precedes a.wav although "a" sorts
// before "Kit".
TEST_F (FactoryContentConverterTest, AnEmptyFolderGivesHeadingsAndListsEveryVisiblePublicSampleAsUnused)
{
    library.addSample ("public samples", "Kit/kick.wav");
    library.addSample ("public samples", "Kit/.DS_Store");
    library.addSample ("public samples", "a.wav");

    const auto empty = library.root.getChildFile ("Empty");
    empty.createDirectory();
    run (empty);

    EXPECT_EQ (converter.logFile.getParentDirectory(), library.folder ("private instruments"));
    EXPECT_TRUE (converter.logFile.getFileName().matchesWildcard ("Converted *-*.txt", false))
        << converter.logFile.getFileName();
    EXPECT_EQ (converter.usedSamplesFile.getFileName(), converter.logFile.getFileName().replace ("Converted ", "Used Samples "));
    EXPECT_EQ (readBytes (converter.logFile), "Conversions\r\n===========\r\n\r\n");
    // With no sample used, the "Used Samples" heading still stands, with nothing below it. The
    // unused section follows after one separator.
    EXPECT_EQ (usedSamplesReport(), "Used Samples\r\n============\r\n\r\n" + separator
                                        + "Unused Samples\r\n==============\r\n\r\n"
                                          "[public samples]/Kit/kick.wav\r\n[public samples]/a.wav\r\n");
}

TEST_F (FactoryContentConverterTest, UsedSamplesReportSectionsAppearOnlyWhenTheyHaveEntries)
{
    library.addSample ("public samples", "Kit/kick.wav");
    library.addInstrumentPlaying ("A", "[public samples]/Kit/kick.wav");
    library.addInstrumentPlaying ("B", "[public samples]/Kit/kick.wav");
    // Both instruments play the only sample there is. It is therefore used once in the report,
    // with two names on its line, and neither an unused nor a missing section has anything to
    // show.
    run (library.folder ("public instruments"));

    // Everything used, nothing missing: the used lines alone, each with a trailing ", ".
    EXPECT_EQ (usedSamplesReport(), "Used Samples\r\n============\r\n\r\n[public samples]/Kit/kick.wav : A.vantor2inst, B.vantor2inst, \r\n");

    library.addInstrumentPlaying ("C", "[public samples]/Kit/gone.wav");
    run (library.folder ("public instruments"));

    const auto report = usedSamplesReport();
    // Equal first and last positions mean the separator occurs no more than once, so no empty
    // "Unused Samples" section was written. The next check proves that it does occur.
    EXPECT_EQ (report.indexOf (separator), report.lastIndexOf (separator));
    EXPECT_TRUE (report.endsWith (separator + "Missing Samples\r\n===============\r\n\r\n[public samples]/Kit/gone.wav : C.vantor2inst, \r\n"))
        << report;
}

TEST_F (FactoryContentConverterTest, NotedFilesCountEveryReferenceAndListEachInstrumentOnce)
{
    library.addSample ("public samples", "s.wav");
    // Starts from empty maps and decides the log file, without converting anything. The notes
    // below are then the only entries.
    converter.prepareConversion();

    const juce::File folder = library.folder ("public instruments");

    // Three references from Piano and one from Grand Piano make a use count of 4, while the list
    // of names holds each instrument once.
    for (int i = 0; i < 3; ++i)
        converter.notePayloadFile ("[public samples]/s.wav", folder.getChildFile ("Piano.vantor2inst"));

    converter.notePayloadFile ("[public samples]/s.wav", folder.getChildFile ("Grand Piano.vantor2inst"));
    // A name holding a backslash is one file name on this system.
    converter.notePayloadFile ("[public samples]/gone.wav", folder.getChildFile ("Pads\\Warm.vantor2inst"));
    // A sound without a sample passes an empty key. It must leave no trace in either map, which is
    // why the sizes checked below add up to 2: s.wav as used and gone.wav as missing.
    converter.notePayloadFile ({}, folder.getChildFile ("Piano.vantor2inst"));

    EXPECT_EQ (converter.useCount["[public samples]/s.wav"], 4);
    EXPECT_EQ (converter.usedBy["[public samples]/s.wav"], "Piano.vantor2inst, Grand Piano.vantor2inst, ");
    EXPECT_EQ (converter.missingCount["[public samples]/gone.wav"], 1);
    EXPECT_EQ (converter.missingBy["[public samples]/gone.wav"], "Pads\\Warm.vantor2inst, ");
    EXPECT_EQ (converter.usedBy.size() + converter.missingBy.size(), 2u);

    // The reverse order: "Piano" is contained in the text that already holds "Grand Piano".
    converter.prepareConversion();
    // The second prepareConversion has cleared the earlier notes. Without that, the text for s.wav
    // would still begin with "Piano.vantor2inst, ".
    converter.notePayloadFile ("[public samples]/s.wav", folder.getChildFile ("Grand Piano"));
    converter.notePayloadFile ("[public samples]/s.wav", folder.getChildFile ("Piano"));
    EXPECT_EQ (converter.usedBy["[public samples]/s.wav"], "Grand Piano, ");
}

TEST_F (FactoryContentConverterTest, ARunReportsItsProgressAfterEveryInstrument)
{
    for (const auto* name : { "A", "B", "C" })
        library.addInstrumentPlaying (name, {});

    std::vector<double> fractions;
    // The fraction is the number of finished instruments over their total, reported after each
    // one. Three instruments give three calls, with no opening call at 0, and the last call is
    // exactly 1.0.
    converter.convertFolder (library.folder ("public instruments"), [&fractions] (double f) { fractions.push_back (f); });
    EXPECT_EQ (fractions, (std::vector<double> { 1.0 / 3.0, 2.0 / 3.0, 1.0 }));
}

TEST_F (FactoryContentConverterTest, TwoRunsInOneSecondKeepTheirOwnReportFiles)
{
    // This test does not create the folder. The runs are expected to leave their reports all the
    // same, with headings and no conversions.
    const auto empty = library.root.getChildFile ("Empty");
    juce::Array<juce::File> logs;

    for (int i = 0; i < 3; ++i)
    {
        run (empty);
        // Adding a file only when it is new turns a reused log name into a smaller array, so the
        // size of 3 checked below proves three different names.
        logs.addIfNotAlreadyThere (converter.logFile);
        EXPECT_TRUE (converter.usedSamplesFile.existsAsFile());
    }

    // The clock may pass a second between runs; within one second the names are numbered.
    EXPECT_EQ (logs.size(), 3);

    // Exactly one heading per log shows that no run appended to the file of another.
    for (const auto& log : logs)
        EXPECT_EQ (readBytes (log), "Conversions\r\n===========\r\n\r\n");
}

TEST_F (FactoryContentConverterTest, PayloadCopiesUsedFilesOfRecognisedLibrariesOnlyWhilePerforming)
{
    library.addSample ("public samples", "Kit/kick.wav");
    library.addSample ("private samples", "Own/snare.wav");
    library.addSample ("public images", "Pack/default_about.png");
    library.addSample ("public samples", "unused.wav");
    // This file really exists, so the keys that lead to it below are turned down for their form
    // and not because there is nothing to copy.
    const auto outside = library.addSample ("public sounds", "outside.wav");
    // The path is put together as text because getChildFile takes a name beginning with "~" for an
    // absolute path and would leave the samples folder.
    ASSERT_TRUE (sample_test::writeWav (juce::File (library.folder ("public samples").getFullPathName() + "/~tom.wav"), 1, 64));

    const auto piano = library.folder ("public instruments").getChildFile ("Piano.vantor2inst");
    converter.prepareConversion();

    for (const juce::String key : { "[public samples]/Kit/kick.wav", "[public samples]/Own/snare.wav", "[public images]/Pack/default_about.png",
                                    "[public samples]/~tom.wav", // a name, not a home folder
                                    "[public samples]/../public sounds/outside.wav", "[public sounds]/outside.wav" })
        converter.notePayloadFile (key, piano);

    converter.notePayloadFile (outside.getFullPathName(), piano);

    const auto root = library.root.getChildFile ("Payload/Pack/$Vantor 2$");
    converter.perform = false;
    // With perform off, nothing may be created, not even the root folder. The noted files stay in
    // place, so the second call below works from the same list.
    converter.copyPayload (root.getFullPathName());
    EXPECT_FALSE (root.exists());

    converter.perform = true;
    const auto problems = converter.copyPayload (root.getFullPathName());

    EXPECT_TRUE (root.getChildFile ("Samples/Kit/kick.wav").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("Samples/Own/snare.wav").existsAsFile()) << "found under the private library";
    EXPECT_TRUE (root.getChildFile ("Images/Pack/default_about.png").existsAsFile());
    EXPECT_TRUE (juce::File (root.getFullPathName() + "/Samples/~tom.wav").existsAsFile());
    EXPECT_FALSE (root.getChildFile ("Samples/unused.wav").exists());
    EXPECT_FALSE (library.root.getChildFile ("Payload/Pack/public sounds").exists());

    juce::Array<juce::File> copied;
    root.findChildFiles (copied, juce::File::findFiles, true);
    // The four are kick, snare, the image and ~tom. The recursive search would also find a file
    // that climbed out of Samples: "Samples/../public sounds/outside.wav" lands in "public sounds"
    // directly below the root.
    EXPECT_EQ (copied.size(), 4);

    // The escaping path, another library's key and an absolute path are skipped and reported,
    // in the result and in the log.
    ASSERT_EQ (problems.size(), 3) << problems.joinIntoString ("\n");
    for (const auto& problem : problems)
        EXPECT_TRUE (problem.startsWith ("Skipped payload file")) << problem;

    EXPECT_TRUE (readBytes (converter.logFile).contains ("[public sounds]/outside.wav"));
}

TEST_F (FactoryContentConverterTest, ParameterHashReportLiesBesideTheLogWithLineFeedsOnly)
{
    converter.prepareConversion();
    converter.writeParameterHashReport();

    const auto report = converter.logFile.getSiblingFile (converter.logFile.getFileName().replace ("Converted ", "Parameter Hashes "));
    const auto text = readBytes (report);
    EXPECT_FALSE (text.containsChar ('\r'));
    // Carriage returns are removed from the expected text only, so the written report has to match
    // the manager's text in everything but its line ends.
    EXPECT_EQ (text, Morvex::CorvantParameterManager::getInstance()->reportDuplicateHashes().removeCharacters ("\r"));
    // Guards the comparison above, which two empty texts would also pass.
    EXPECT_TRUE (text.isNotEmpty());
}

TEST_F (FactoryContentConverterTest, CopyScriptQuotesPathsAndClearsOnlyWithConsent)
{
    // The name holds an apostrophe, spaces and a dollar sign. Unquoted, the spaces would split it
    // into several arguments, and double quotes alone would still let the shell replace $HOME.
    library.addSample ("public samples", "It's here/kick $HOME.wav");
    library.addSample ("public samples", "top.wav");
    const auto piano = library.folder ("public instruments").getChildFile ("Piano.vantor2inst");

    converter.prepareConversion();
    converter.notePayloadFile ("[public samples]/It's here/kick $HOME.wav", piano);
    converter.notePayloadFile ("[public samples]/top.wav", piano);
    ASSERT_TRUE (converter.writeCopySamplesScript().wasOk());

    const auto script = copyScript();
    const auto text = readBytes (script);
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_TRUE (text.startsWith ("#!/bin/bash\n\n# Copies the used samples to a fresh directory keeping the structure intact\n"));
    // The folder variable stands in double quotes so that it expands, and the path in single
    // quotes so that it does not. An apostrophe closes the quote, is written with a backslash and
    // opens the quote again, so It's becomes 'It'\''s'.
    EXPECT_TRUE (text.contains ("mkdir -p \"$DEST_FOLDER\"'/It'\\''s here' && cp \"$SRC_FOLDER\"'/It'\\''s here/kick $HOME.wav' "
                                "\"$DEST_FOLDER\"'/It'\\''s here/kick $HOME.wav'\n"))
        << text;
    EXPECT_TRUE (text.endsWith ("echo Done\n"));

    const ScriptRunner runner (script, library.root);
    const auto source = library.folder ("public samples").getFullPathName();
    const auto destination = library.root.getChildFile ("Copy");
    // Creating the file also creates the folder around it, which gives the script a destination
    // that is not empty.
    destination.getChildFile ("keep.txt").create();

    EXPECT_NE (runner.run ({ source, destination.getFullPathName() }, true), 0) << "a non-empty destination needs --clear";
    EXPECT_NE (runner.run ({ source, "/", "--clear" }, true), 0);
    // At the root, ".." stays at the root. The path therefore needs enough steps to climb out of
    // the test folder, and any surplus ones change nothing.
    EXPECT_NE (runner.run ({ source, library.root.getFullPathName() + "/../../../../../../../../..", "--clear" }, true), 0);
    // Covers all three refusals at once: the script must decide before its first rm, mkdir or cp,
    // not halfway through.
    EXPECT_FALSE (runner.calls.exists()) << runner.calls.loadFileAsString();
    EXPECT_TRUE (destination.getChildFile ("keep.txt").existsAsFile());

    // This run uses the real tools, as files have to be removed and copied for the checks that
    // follow. Its destination lies inside the test's own library folder.
    EXPECT_EQ (runner.run ({ source, destination.getFullPathName(), "--clear" }, false), 0);
    EXPECT_FALSE (destination.getChildFile ("keep.txt").exists());
    EXPECT_TRUE (destination.getChildFile ("It's here/kick $HOME.wav").existsAsFile());
    EXPECT_TRUE (destination.getChildFile ("top.wav").existsAsFile());

    // A control character in a path: no script at all.
    script.deleteFile();
    // The key goes straight into the map because no such file exists, and notePayloadFile would
    // count it as missing instead of used.
    converter.usedBy["[public samples]/bad\nrm -rf ~.wav"] = "Piano.vantor2inst, ";
    EXPECT_TRUE (converter.writeCopySamplesScript().failed());
    EXPECT_FALSE (script.exists());
}

TEST_F (FactoryContentConverterTest, CopyScriptRefusesTheRootAndFoldersDirectlyBelowItHoweverSpelled)
{
    library.addSample ("public samples", "top.wav");
    converter.prepareConversion();
    converter.notePayloadFile ("[public samples]/top.wav", library.folder ("public instruments").getChildFile ("Piano.vantor2inst"));
    ASSERT_TRUE (converter.writeCopySamplesScript().wasOk());

    const ScriptRunner runner (copyScript(), library.root);
    const auto source = library.folder ("public samples").getFullPathName();
    const auto rootLink = library.root.getChildFile ("to-root");
    // The file it is called on is the target, and the argument is the link to create. The link's
    // path has several components yet leads to "/", so a script that only compared the text of the
    // path would miss it.
    ASSERT_TRUE (juce::File ("/").createSymbolicLink (rootLink, true));

    // The first five resolve to "/", and the last two to "/tmp", a single component below it. The
    // refusal has to hold even with --clear given.
    for (const auto& destination : { juce::String ("/"), juce::String ("//"), juce::String ("/./"), juce::String ("/usr/.."),
                                     rootLink.getFullPathName(), juce::String ("/tmp"), juce::String ("//tmp/./") })
        EXPECT_NE (runner.run ({ source, destination, "--clear" }, true), 0) << destination;

    EXPECT_FALSE (runner.calls.exists()) << runner.calls.loadFileAsString();

    // Two components or more: the folder is cleared and filled by its resolved path.
    EXPECT_EQ (runner.run ({ source, "/" + library.root.getFullPathName() + "/./Copy/", "--clear" }, true), 0);
    // The star is still there because mkdir only noted its call: the Copy folder does not exist,
    // and bash passes on a pattern without a match as it stands.
    EXPECT_TRUE (runner.calls.loadFileAsString().contains ("rm -f -d -- " + library.root.getFullPathName() + "/Copy/*\n"))
        << runner.calls.loadFileAsString();
}

TEST_F (FactoryContentConverterTest, CopyScriptCopiesOnlyKeysThatStayInsideTheirLibrary)
{
    library.addSample ("public samples", "Hostile/inside.wav");
    library.addSample ("public samples", "top.wav");

    // The files the climbing keys would reach from the samples folder.
    library.root.getChildFile ("escape.wav").replaceWithText ("outside");
    // The first two hostile keys lead two folders above the samples folder, to the file written
    // before this one. This one lies a single folder up: taking the placeholder text out of
    // ".[public samples]." would leave "..", which leads here.
    library.root.getChildFile ("Public/escape.wav").replaceWithText ("outside");

    converter.prepareConversion();
    // "Hostile/.." cancels out, and two more steps up leave the samples folder and its parent. The
    // second key spells the same route with backslashes. The third names a library that is not
    // copied, and the last is an absolute path.
    const juce::StringArray hostile { "[public samples]/Hostile/../../../escape.wav", "[public samples]\\Hostile\\..\\..\\..\\escape.wav",
                                      "[public sounds]/escape.wav", library.root.getChildFile ("escape.wav").getFullPathName() };

    // Writing to the map directly skips notePayloadFile, so the script writer has to turn these
    // keys down by itself.
    for (const auto& key : hostile)
        converter.usedBy[key] = "Piano.vantor2inst, ";

    // Kept, but as the path it names inside the library: the placeholder text in it is no placeholder.
    converter.usedBy["[public samples]/.[public samples]./escape.wav"] = "Piano.vantor2inst, ";

    converter.usedBy["[public samples]/Hostile/inside.wav"] = "Piano.vantor2inst, ";
    converter.usedBy["[public samples]/top.wav"] = "Piano.vantor2inst, ";
    ASSERT_TRUE (converter.writeCopySamplesScript().wasOk());

    // The two folders above Copy catch what would climb out of it:
    // "Copy/Hostile/../../../escape.wav" ends up as "Out/escape.wav". The search through Out below
    // would find it there.
    const auto destination = library.root.getChildFile ("Out/Deep/Copy");
    // No --clear is needed, as the destination does not exist yet. The kept placeholder key has no
    // file behind it, so its copy fails, and the script is still expected to end with 0.
    EXPECT_EQ (ScriptRunner (copyScript(), library.root).run ({ library.folder ("public samples").getFullPathName(), destination.getFullPathName() }, false),
               0);

    EXPECT_TRUE (destination.getChildFile ("Hostile/inside.wav").existsAsFile());
    EXPECT_TRUE (destination.getChildFile ("top.wav").existsAsFile());

    juce::Array<juce::File> escaped;
    library.root.getChildFile ("Out").findChildFiles (escaped, juce::File::findFiles, true, "escape.wav");
    EXPECT_TRUE (escaped.isEmpty()) << escaped[0].getFullPathName();

    const auto log = readBytes (converter.logFile);
    // Each refused key has to appear in the log exactly as it was noted, backslashes included, so
    // that it can be traced to its instrument.
    for (const auto& key : hostile)
        EXPECT_TRUE (log.contains ("Skipped payload file (not a relative path in a sample, image or impulse library): " + key)) << key;
}

TEST_F (FactoryContentConverterTest, ObfuscatedCopiesTakeTheContainerExtensionAndReadBackAsTheOriginal)
{
    const auto from = library.folder ("public samples").getChildFile ("Drums");
    const auto kick = library.addSample ("public samples", "Drums/Kit/kick.wav");
    library.addSample ("public samples", "Drums/notes.txt");
    const auto backup = library.folder ("public samples").getParentDirectory().getChildFile ("Original Samples 1/Drums");

    // The originals have to move to the backup first. encryptSampleFolder then reads them there
    // and writes the containers to the place they came from, while notes.txt, which is no sample,
    // stays behind.
    ASSERT_TRUE (converter.moveSampleFiles (from.getFullPathName(), backup.getFullPathName()));
    EXPECT_FALSE (kick.exists());
    EXPECT_TRUE (from.getChildFile ("notes.txt").existsAsFile());
    ASSERT_TRUE (backup.getChildFile ("Kit/kick.wav").existsAsFile());

    juce::StringArray failures;
    EXPECT_TRUE (converter.encryptSampleFolder (backup, from, failures));
    EXPECT_TRUE (failures.isEmpty());

    const auto container = from.getChildFile ("Kit/kick.vantor2sample");
    ASSERT_TRUE (container.existsAsFile());
    juce::MemoryBlock plain, stored, unscrambled;
    backup.getChildFile ("Kit/kick.wav").loadFileAsData (plain);
    container.loadFileAsData (stored);
    EXPECT_NE (stored, plain);
    // Opening the container through the registry has to undo the scrambling. The stored bytes
    // differ from the original, and the bytes read through this stream equal it.
    Morvex::SampleFileTypeRegistry::getInstance().openInputStream (container)->readIntoMemoryBlock (unscrambled);
    EXPECT_EQ (unscrambled, plain);

    // A copy that cannot be written is reported, not passed off as done.
    from.getChildFile ("Blocked").create();
    backup.getChildFile ("Blocked").createDirectory();
    ASSERT_TRUE (sample_test::writeWav (backup.getChildFile ("Blocked/x.wav"), 1, 64));
    juce::StringArray second;
    EXPECT_FALSE (converter.encryptSampleFolder (backup, from, second));
    ASSERT_EQ (second.size(), 1);
    EXPECT_TRUE (second[0].endsWith ("Blocked/x.wav"));
}

TEST_F (FactoryContentConverterTest, MultisampleReportsAreUtf16AndOnlyForFailingSets)
{
    using namespace set_test;
    SoundFontLayout layout;
    layout.samples.push_back ({ "S", std::vector<std::int16_t> (64, 100) });
    layout.instruments.push_back ({ "Full", { SfZone {} } });
    SfZone low, high;
    // The zones cover notes 60 to 61 and 63 to 64. Note 62 between them belongs to neither, and
    // this hole makes the set fail.
    low.keyLow = 60, low.keyHigh = 61, high.keyLow = 63, high.keyHigh = 64; // note 62 empty
    layout.instruments.push_back ({ "Gap", { low, high } });
    layout.presets.push_back ({ "Full", 0, 0 });
    layout.presets.push_back ({ "Gap", 1, 1 });

    const auto gap = library.folder ("public samples").getChildFile ("Sets/gap.sf2");
    gap.getParentDirectory().createDirectory();
    const auto bytes = makeSoundFont (layout);
    gap.replaceWithData (bytes.data(), bytes.size());

    // Dropping the last preset leaves only Full to be read as a set. The Gap instrument stays in
    // the layout, but no preset refers to it, so this file passes.
    layout.presets.pop_back();
    const auto full = gap.getSiblingFile ("full.sf2");
    const auto fullBytes = makeSoundFont (layout);
    full.replaceWithData (fullBytes.data(), fullBytes.size());

    converter.checkMultiSampleFolder (gap.getParentDirectory());

    EXPECT_FALSE (full.withFileExtension ("txt").exists());
    const auto text = readUtf16Report (gap.withFileExtension ("txt"));
    // Sets are numbered from 0 in the order of the presets. Full is set 0 and passes, so the
    // report has to begin with set 1, which is Gap.
    EXPECT_TRUE (text.startsWith ("Set #1 of Multisample ")) << text;
    EXPECT_FALSE (text.contains ("Set #0"));
    EXPECT_TRUE (text.endsWith ("\r\n"));
    // Once every "\r\n" is taken out, a line feed that remains would have been written without its
    // carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
}

// Debian's General MIDI SoundFonts, where installed: every report written is UTF-16 with one
// "Set #" line per failing set.
TEST_F (FactoryContentConverterTest, RealSoundFontsGiveWellFormedReports)
{
    const juce::File shipped ("/usr/share/sounds/sf2");
    int checked = 0;

    for (const auto* name : { "TimGM6mb.sf2", "sf_GMbank.sf2" })
    {
        const auto source = shipped.getChildFile (name);

        if (! source.existsAsFile())
            continue;

        const auto copy = library.folder ("public samples").getChildFile (name);
        // The report is written beside the checked file under the extension txt, so the test works
        // on a copy and leaves the installed folder alone.
        ASSERT_TRUE (source.copyFileTo (copy));
        converter.checkMultiSampleFile (copy);
        ++checked;

        int result = 0;
        const auto sets = Morvex::MultiSampleManager::getInstance()->loadMultiSamples (copy.getFullPathName(), result, false);
        EXPECT_GT (sets.size(), 1u) << name << " reads as sets (result " << result << ")";
        int failing = 0;

        for (auto* set : sets)
        {
            // validate returns the text of its findings, and an empty text means the set passed.
            // The set is released only after that, and must not be used again.
            failing += set->validate().isNotEmpty() ? 1 : 0;
            set->decReferenceCount();
        }

        // Holds in both directions: a failing set requires a report, and a file whose sets all
        // pass must not have one.
        EXPECT_EQ (copy.withFileExtension ("txt").exists(), failing > 0) << name;

        const auto report = copy.withFileExtension ("txt");

        if (! report.exists())
            continue;

        const auto text = readUtf16Report (report);
        EXPECT_TRUE (text.startsWith ("Set #")) << name;
        EXPECT_TRUE (text.endsWith ("\r\n")) << name;
    }

    // One installed file is enough for the test to count. It is marked as skipped only when
    // neither was found, so that it does not pass without checking anything.
    if (checked == 0)
        GTEST_SKIP() << "no SoundFont installed in " << shipped.getFullPathName();
}

TEST (ReportFiles, LineEndsAreConvertedWithoutDoublingAndShellQuotesSurviveAnyText)
{
    using namespace corvant::ReportFiles;
    // The input mixes both kinds of line end. The existing "\r\n" has to stay as it is and not
    // become "\r\r\n".
    EXPECT_EQ (convertLineEnds ("a\nb\r\nc\n", LineEnds::crlf), "a\r\nb\r\nc\r\n");
    // Converting to line feeds drops carriage returns altogether, even the lone one at the end
    // that has no line feed after it.
    EXPECT_EQ (convertLineEnds ("a\r\nb\r", LineEnds::lf), "a\nb");
    EXPECT_EQ (quoteForShell ("it's"), "'it'\\''s'");
    EXPECT_TRUE (containsControlCharacters ("a\tb"));
    EXPECT_TRUE (containsControlCharacters (juce::String::charToString (0x7f)));
    // Umlauts and shell characters are not control characters. Quoting takes care of them, so they
    // must not stop a script from being written.
    EXPECT_FALSE (containsControlCharacters ("Grüße $(rm) `x`"));
}

} // namespace
