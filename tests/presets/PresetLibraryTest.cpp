/*
 * Checks how a preset library turns instrument files into records: it reads metadata from the
 * outer element, joins part of it into a tag string, scans folders and keeps an index of the tags.
 * The scan tests write files into a temporary folder, start a scan with reload() and compare the
 * records that end up in the tree. A scan works in the background and its records arrive while the
 * message loop runs, so these tests wait through the loop. The cancelling tests use a slowed-down
 * library whose read counter shows how far a scan got.
 */
#include "PresetFixtures.h"

#include "presets/PresetLibrary.h"
#include "presets/PresetRowComparator.h"
#include "presets/SharedPresetLibrary.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sys/stat.h>

using namespace corvant;
using namespace vantor_test;

namespace
{
/** Counts the files it reads and takes a little time over each, so a scan can be caught. */
struct SlowLibrary : PresetLibrary
{
    explicit SlowLibrary (std::atomic<int>& counter) : reads (counter) {}
    // The scan calls the override below, so it must have stopped before this part of the object
    // goes. By the time the base destructor runs, virtual calls no longer reach this class.
    ~SlowLibrary() override { cancelScan(); }

    bool readPresetInfo (const juce::File& file, juce::ValueTree& preset) override
    {
        // Counted before the pause, so a file under way is already included.
        ++reads;
        juce::Thread::sleep (2);
        return PresetLibrary::readPresetInfo (file, preset);
    }

    // Held by reference, so that the count can still be read after the library is destroyed.
    std::atomic<int>& reads;
};

// Spreads the files over Sub0 to Sub6, so the scan has to descend into folders: P0 and P7 both go
// to Sub0. The index keeps the names unique.
void writeNumberedPresets (const juce::File& folder, int count)
{
    for (int i = 0; i < count; ++i)
        writeInstrumentFile (folder.getChildFile ("Sub" + juce::String (i % 7)).getChildFile ("P" + juce::String (i) + ".vantor2"),
                             { { "author", "Lab" }, { "category", "Pad" } });
}

// Sorted with case, so that expectations do not depend on the order in which the scan finds the
// files.
juce::StringArray childNames (const juce::ValueTree& tree)
{
    juce::StringArray names;

    for (const auto& child : tree)
        names.add (child[PresetIds::name].toString());

    names.sort (false);
    return names;
}

// Returns false if the scan is still running after 20 seconds. Otherwise the comma expression runs
// the loop for another 150 ms and yields true, so that messages still queued when the scan ends
// are handled before the test looks at the tree.
bool waitForScan (PresetLibrary& library)
{
    return runMessageLoopUntil ([&] { return ! library.isScanning(); }, 20000) && (runMessageLoopFor (150), true);
}
} // namespace

TEST (PresetLibrary, TagStringJoinsTheFiveSourcesAndSplitsAtSeparators)
{
    struct Case { const char* author; const char* pack; const char* category; const char* style; const char* character; const char* tags; };
    // The last column is the expected result. Spaces around a separator go, and a slash separates
    // when it has a space on at least one side, as in "E/ F" and "G /H". A trailing comma leaves
    // an empty last tag, whereas a source that is blank altogether adds nothing.
    const Case cases[] = {
        { "Lab", "Core", "Bass, Lead", "", "Warm / Dark", "Lab|Core|Bass|Lead|Warm|Dark" },
        { "", "", "Bass/Lead", "", "", "Bass/Lead" },  // a bare slash is no separator
        { "", "", "Bass,", "", "", "Bass|" },
        { " ", "", "", "\t", "", "" },
        { "A;B", "C; D", "E/ F", "G /H", "", "A|B|C|D|E|F|G|H" },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree meta ("meta");
        meta.setProperty ("author", c.author, nullptr);
        meta.setProperty ("pack", c.pack, nullptr);
        meta.setProperty ("category", c.category, nullptr);
        meta.setProperty ("style", c.style, nullptr);
        meta.setProperty ("character", c.character, nullptr);
        // The comment is not one of the five sources, so its commas must not produce tags.
        meta.setProperty ("comment", "not, a, tag", nullptr);
        EXPECT_EQ (PresetLibrary::makeTagString (meta), juce::String (c.tags)) << c.category;
    }
}

TEST (PresetLibrary, ReadPresetInfoFillsTheRecordOrLeavesItUntouched)
{
    const auto folder = makeTempFolder();
    PresetLibrary library;

    // Two dots, to show that only the last extension is taken off the name.
    const auto good = folder.getChildFile ("Pad.old.vantor2");
    writeInstrumentFile (good, { { "author", "Lab" }, { "pack", "Core" }, { "category", "Pad" }, { "comment", "Soft" }, { "icon", "x.png" } });

    juce::ValueTree preset (PresetIds::PRESET);
    ASSERT_TRUE (library.readPresetInfo (good, preset));
    EXPECT_EQ (preset[PresetIds::name].toString(), "Pad.old");
    EXPECT_EQ (preset[PresetIds::path].toString(), good.getFullPathName());
    EXPECT_EQ (preset[PresetIds::manufacturer].toString(), "Lab");
    EXPECT_EQ (preset[PresetIds::description].toString(), "Soft");
    EXPECT_EQ (preset[PresetIds::icon].toString(), "x.png");
    // An attribute that the file lacks still gets its property, with a void value, and adds no
    // empty entry to the tags.
    EXPECT_TRUE (preset.hasProperty (PresetIds::style));
    EXPECT_TRUE (preset[PresetIds::style].isVoid());
    EXPECT_EQ (preset[PresetIds::tags].toString(), "Lab|Core|Pad");
    EXPECT_TRUE (library.hasTags (preset));

    // XML without any metadata still makes a record, with empty tags.
    const auto bare = folder.getChildFile ("Bare.vantor2");
    bare.replaceWithText ("<?xml version=\"1.0\"?>\n<Instrument/>");
    juce::ValueTree barePreset (PresetIds::PRESET);
    ASSERT_TRUE (library.readPresetInfo (bare, barePreset));
    EXPECT_EQ (barePreset[PresetIds::tags].toString(), "");
    EXPECT_FALSE (library.hasTags (barePreset));

    const auto notXml = folder.getChildFile ("Text.vantor2");
    notXml.replaceWithText ("just text");
    // Ends inside an attribute value, so the outer start tag never closes.
    const auto broken = folder.getChildFile ("Broken.vantor2");
    broken.replaceWithText ("<?xml version=\"1.0\"?>\n<Instrument author=\"Lab");
    // Opening a pipe for reading normally blocks until a writer appears, so the reader has to turn
    // it down by its type. If it tried to read the pipe, this test would hang instead of failing.
    const auto fifo = folder.getChildFile ("Pipe.vantor2");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    for (const auto& file : { notXml, broken, fifo, folder, folder.getChildFile ("Missing.vantor2") })
    {
        juce::ValueTree untouched (PresetIds::PRESET);
        EXPECT_FALSE (library.readPresetInfo (file, untouched)) << file.getFileName();
        // A failed read must not leave some of the properties behind.
        EXPECT_EQ (untouched.getNumProperties(), 0);
    }
}

// The browser's columns and tag list show something for every factory instrument: author, pack,
// category, style and character, and the tags made of them.
TEST (PresetLibrary, FactoryInstrumentsFillEveryColumnAndTheirTags)
{
    PresetLibrary library;
    const auto files = juce::File (VANTOR_FACTORY_FOLDER).getChildFile ("Instruments").findChildFiles (juce::File::findFiles, false, "*.vantor2inst");
    // Without this check an empty or misplaced folder would let the loop below pass without
    // testing anything.
    ASSERT_GE (files.size(), 10);

    for (const auto& file : files)
    {
        juce::ValueTree preset (PresetIds::PRESET);
        ASSERT_TRUE (library.readPresetInfo (file, preset)) << file.getFileName();

        for (const auto& column : { PresetIds::manufacturer, PresetIds::pack, PresetIds::category, PresetIds::style, PresetIds::character })
            EXPECT_TRUE (preset[column].toString().trim().isNotEmpty()) << file.getFileName() << ": " << column.toString();

        // Each character word is a tag of its own.
        const auto tags = TaggedLibrary::splitTags (preset[PresetIds::tags].toString());
        EXPECT_TRUE (tags.contains (preset[PresetIds::category].toString())) << file.getFileName();
        // With one tag each from author, pack, category and style, six are reached once character
        // adds two.
        EXPECT_GE (tags.size(), 6) << file.getFileName() << ": " << preset[PresetIds::tags].toString();
        EXPECT_TRUE (library.hasTags (preset));
    }
}

TEST (PresetLibrary, ReadsOnlyTheStartOfAHugeFile)
{
    const auto folder = makeTempFolder();
    PresetLibrary library;

    // Sparse files of 3 GB: reading either whole would take seconds and gigabytes.
    const auto withMeta = folder.getChildFile ("Huge.vantor2");
    writeInstrumentFile (withMeta, { { "author", "Lab" } });
    const auto withoutMeta = folder.getChildFile ("HugeBare.vantor2");
    // Neither element is ever closed. The outer start tag is complete, though, and that is enough
    // for a record, here with an empty author.
    withoutMeta.replaceWithText ("<?xml version=\"1.0\"?>\n<Instrument><params>");

    for (const auto& file : { withMeta, withoutMeta })
    {
        // Growing the file fills it with zero bytes after the text, so it is no longer well-formed
        // XML as a whole. The read can only succeed from the start of the file.
        std::filesystem::resize_file (file.getFullPathName().toStdString(), 3ull << 30);
        juce::ValueTree preset (PresetIds::PRESET);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (library.readPresetInfo (file, preset));
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0) << "read more than the start";
        EXPECT_EQ (preset[PresetIds::manufacturer].toString(), file == withMeta ? "Lab" : "");
    }
}

TEST (PresetLibrary, ReadsAnOuterStartTagLongerThanTheHead)
{
    const auto folder = makeTempFolder();
    PresetLibrary library;

    // An embedded icon pushes the end of the outer start tag past the head; a ">" inside a value
    // before the head ends does not close the tag.
    const auto icon = juce::String::repeatedString ("QUJD", (int) PresetLibrary::metaDataHeadBytes / 2);

    // With the icon first, the author lies beyond the head; with the icon last, the author is
    // within it but the tag still ends beyond it. Both must give the same record.
    for (const auto iconFirst : { true, false })
    {
        const auto file = folder.getChildFile (iconFirst ? "IconFirst.vantor2" : "IconLast.vantor2");

        if (iconFirst)
            writeInstrumentFile (file, { { "comment", "low > high" }, { "icon", icon.toRawUTF8() }, { "author", "Lab" } });
        else
            writeInstrumentFile (file, { { "comment", "low > high" }, { "author", "Lab" }, { "icon", icon.toRawUTF8() } });

        // Makes sure that the case is really tested, should the size of the head ever change.
        ASSERT_GT (file.getSize(), PresetLibrary::metaDataHeadBytes);
        juce::ValueTree preset (PresetIds::PRESET);
        ASSERT_TRUE (library.readPresetInfo (file, preset)) << file.getFileName();
        EXPECT_EQ (preset[PresetIds::manufacturer].toString(), "Lab");
        EXPECT_EQ (preset[PresetIds::description].toString(), "low > high");
        EXPECT_EQ (preset[PresetIds::icon].toString(), icon);
    }
}

TEST (PresetLibrary, ScanListsAFileReachedFromTwoSearchFoldersOnce)
{
    const auto root = makeTempFolder();
    const auto a = root.getChildFile ("A");
    const auto b = root.getChildFile ("B");
    writeInstrumentFile (b.getChildFile ("One.vantor2"), { { "author", "Lab" } });
    writeInstrumentFile (b.getChildFile ("Sub/Two.vantor2"), { { "author", "Lab" } });
    writeInstrumentFile (a.getChildFile ("Own.vantor2"), { { "author", "Lab" } });

    // A folder link and a file link from A into B, and a link to that file link.
    ASSERT_TRUE (b.createSymbolicLink (a.getChildFile ("Shared"), true));
    ASSERT_TRUE (b.getChildFile ("One.vantor2").createSymbolicLink (a.getChildFile ("Alias.vantor2"), true));
    ASSERT_TRUE (a.getChildFile ("Alias.vantor2").createSymbolicLink (a.getChildFile ("AliasOfAlias.vantor2"), true));

    // Both orders are tried, because the scan may meet a link before or after the file it leads
    // to.
    for (const auto& order : { juce::Array<juce::File> { a, b }, juce::Array<juce::File> { b, a } })
    {
        PresetLibrary library;
        library.setSearchFolders (order, "*.vantor2");
        library.reload();
        ASSERT_TRUE (waitForScan (library));

        juce::StringArray files;

        // Which of its paths a file is listed under is left open. getLinkedTarget() follows one
        // link and returns a plain file unchanged, so two calls lead from AliasOfAlias through
        // Alias to One.
        for (const auto& record : library.getTree())
            files.add (juce::File (record[PresetIds::path].toString()).getLinkedTarget().getLinkedTarget().getFileName());

        files.sort (false);
        // One.vantor2 can be reached directly, through the folder link and through both file
        // links, yet it counts once.
        EXPECT_EQ (files, juce::StringArray ({ "One.vantor2", "Own.vantor2", "Two.vantor2" })) << order[0].getFileName();
    }
}

TEST (PresetLibrary, ScanListsExactlyTheInstrumentFilesOfTheTree)
{
    const auto root = makeTempFolder();
    const auto a = root.getChildFile ("A");
    const auto b = root.getChildFile ("B");

    writeInstrumentFile (a.getChildFile ("Bass One.vantor2"), { { "author", "Lab" }, { "category", "Bass, Lead" } });
    writeInstrumentFile (a.getChildFile ("Deep/Deeper/Pad.vantor2"), { { "pack", "Core" }, { "style", "Ambient" } });
    writeInstrumentFile (a.getChildFile (".Hidden.vantor2"), { { "author", "Ghost" } });
    a.getChildFile ("NoMeta.vantor2").replaceWithText ("<?xml version=\"1.0\"?>\n<Instrument/>");
    a.getChildFile ("Text.vantor2").replaceWithText ("not xml");
    a.getChildFile ("Broken.vantor2").replaceWithText ("<?xml version=\"1.0\"?>\n<Instrument author=\"Lab");
    writeInstrumentFile (a.getChildFile ("Other.xml"), { { "author", "Lab" } }); // wrong pattern
    writeInstrumentFile (b.getChildFile ("Old.vantor"), { { "character", "Warm / Dark" } });
    ASSERT_EQ (::mkfifo (a.getChildFile ("Pipe.vantor2").getFullPathName().toRawUTF8(), 0600), 0);
    // A link back up the tree must not be followed round and round.
    ASSERT_TRUE (a.createSymbolicLink (a.getChildFile ("Deep/Loop"), true));

    PresetLibrary library;
    // The folder that does not exist adds nothing and must not stop the scan of the others.
    // Patterns are separated by semicolons.
    library.setSearchFolders ({ a, b, root.getChildFile ("Missing") }, "*.vantor2;*.vantor");
    library.reload();
    ASSERT_TRUE (waitForScan (library));

    // Hidden files count, and so does a file without metadata. Text, Broken and the pipe cannot be
    // read, Other.xml matches no pattern, and the loop link adds no second copy of anything. The
    // dot sorts before the letters.
    EXPECT_EQ (childNames (library.getTree()), juce::StringArray ({ ".Hidden", "Bass One", "NoMeta", "Old", "Pad" }));

    for (const auto& record : library.getTree())
    {
        if (record[PresetIds::name] == "Bass One")
        {
            EXPECT_EQ (record[PresetIds::tags].toString(), "Lab|Bass|Lead");
        }
    }

    // The index is rebuilt on request, so this has to come before getTags().
    library.updateTags();
    EXPECT_EQ (library.getTags(), juce::StringArray ({ "Ambient", "Bass", "Core", "Dark", "Ghost", "Lab", "Lead", "Warm" }));
}

TEST (PresetLibrary, ReloadWithoutFoldersStartsNoJob)
{
    PresetLibrary library;
    // A record from before, to show that reload() empties the tree even when there is nothing to
    // scan.
    library.getTree().appendChild (makePreset ({ { PresetIds::name, "Saved" } }), nullptr);

    library.reload();
    EXPECT_FALSE (library.isScanning());
    EXPECT_EQ (library.getTree().getNumChildren(), 0);
    library.reload();
    // Gives a job started by mistake the time to show up in the tree.
    runMessageLoopFor (250);
    EXPECT_EQ (library.getTree().getNumChildren(), 0);
}

TEST (PresetLibrary, ReloadDuringAScanCancelsAndRestartsIt)
{
    const auto folder = makeTempFolder();
    writeNumberedPresets (folder, 300);

    std::atomic<int> reads { 0 };
    SlowLibrary library (reads);
    library.setSearchFolders ({ folder }, "*.vantor2");
    library.reload();
    // Waits for the first records, so that the next reload() falls into the middle of a scan. At 2
    // ms or more each, 300 files read one after another take at least 600 ms.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return library.getTree().getNumChildren() >= 5; }));

    library.reload(); // waits for the file under way
    // The new scan may already have begun, and its first reads are then included here. That is why
    // the last check allows fewer than 300 further reads.
    const int readsAtRestart = reads;
    // The records of the cancelled scan are gone at once. Any that arrived later would push the
    // final count above 300.
    EXPECT_EQ (library.getTree().getNumChildren(), 0);
    EXPECT_LT (readsAtRestart, 300);

    ASSERT_TRUE (waitForScan (library));
    EXPECT_EQ (library.getTree().getNumChildren(), 300);
    EXPECT_EQ (childNames (library.getTree()).size(), 300);
    EXPECT_LE (reads - readsAtRestart, 300); // each file read once by the new scan
}

TEST (PresetLibrary, DestroyingDuringAScanStopsAfterTheFileUnderWay)
{
    const auto folder = makeTempFolder();
    writeNumberedPresets (folder, 1000);

    std::atomic<int> reads { 0 };
    // Held by pointer, so that the test can choose the moment of destruction.
    auto library = std::make_unique<SlowLibrary> (reads);
    library->setSearchFolders ({ folder }, "*.vantor2");
    library->reload();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return reads >= 3; }));

    const int before = reads;
    library.reset();
    const int after = reads;
    // Many times the pause of a single read, so a job that survived the destructor would raise the
    // count.
    juce::Thread::sleep (50);

    EXPECT_LE (after, before + 1); // at most the file under way
    EXPECT_EQ (reads.load(), after); // and the job is gone
}

TEST (PresetLibrary, TagIndexFollowsTheTree)
{
    PresetLibrary library;
    auto& tree = library.getTree();
    tree.appendChild (makePreset ({ { PresetIds::tags, "Pad 10|bass|Pad 9" } }), nullptr);
    // Only "|" separates here: the comma stays part of "Bass,", the space stays in " Soft Pad",
    // and the doubled bar makes an empty tag.
    tree.appendChild (makePreset ({ { PresetIds::tags, "Bass,|Lead|| Soft Pad|\"a|b\"" } }), nullptr);

    library.updateTags();
    EXPECT_FALSE (library.areTagsOutOfDate());
    // Double quotes are characters of their tags: they protect no "|".
    EXPECT_EQ (library.getTags(), juce::StringArray ({ "", "\"a", "b\"", "bass", "Bass,", "Lead", "Pad 9", "Pad 10", " Soft Pad" }));

    // Removal takes out that tag only; the others stay exactly as they were.
    library.removeTagFromAllItems ("Lead");
    EXPECT_EQ (tree.getChild (1)[PresetIds::tags].toString(), "Bass,|| Soft Pad|\"a|b\"");
    library.removeTagFromAllItems ("lead"); // case counts
    // Matches whole tags only. One bar goes with the tag, so "Pad 10|bass|Pad 9" becomes "Pad
    // 10|Pad 9".
    library.removeTagFromAllItems ("bass");
    EXPECT_EQ (tree.getChild (0)[PresetIds::tags].toString(), "Pad 10|Pad 9");
    // Changing a record's tags marks the index as stale; it is not rebuilt until updateTags() is
    // called.
    EXPECT_TRUE (library.areTagsOutOfDate());

    tree.getChild (0).setProperty (PresetIds::tags, "Only", nullptr);
    library.removeTagFromAllItems ("Only");
    // Removing the last tag removes the property itself instead of leaving an empty text.
    EXPECT_FALSE (tree.getChild (0).hasProperty (PresetIds::tags));

    // An emptied library has no tags left.
    tree.removeAllChildren (nullptr);
    library.updateTags();
    EXPECT_TRUE (library.getTags().isEmpty());
}

TEST (PresetLibrary, RowComparatorSortsNaturallyInEitherDirection)
{
    const auto pad9 = makePreset ({ { PresetIds::name, "Pad 9" } });
    const auto pad10 = makePreset ({ { PresetIds::name, "Pad 10" } });

    // The second value is the direction, and a negative result puts the first record in front.
    // Numbers compare by value, so 9 precedes 10, where plain text would put "Pad 10" first. The
    // extra parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_LT ((PresetRowComparator { PresetIds::name, 1 }.compareElements (pad9, pad10)), 0);
    EXPECT_LT ((PresetRowComparator { PresetIds::name, -1 }.compareElements (pad10, pad9)), 0);
    // Names that differ only in case count as equal.
    EXPECT_EQ ((PresetRowComparator { PresetIds::name, 1 }.compareElements (makePreset ({ { PresetIds::name, "pad" } }),
                                                                              makePreset ({ { PresetIds::name, "Pad" } }))), 0);
    // A record without the property sorts like empty text, before one that has it.
    EXPECT_LT ((PresetRowComparator { PresetIds::category, 1 }.compareElements (pad9, makePreset ({ { PresetIds::category, "A" } }))), 0);
}

TEST (PresetLibrary, SharedLibraryLivesWhileHeld)
{
    auto first = getOrCreatePresetLibrary();
    // Marks this instance, so that the last check can tell a new library from the old one.
    first->getTree().appendChild (makePreset ({}), nullptr);
    EXPECT_EQ (getOrCreatePresetLibrary(), first);

    // Observes the library without keeping it alive. The test relies on nothing else in the
    // process holding it at this point.
    std::weak_ptr<PresetLibrary> weak = first;
    first.reset();
    EXPECT_TRUE (weak.expired());
    EXPECT_EQ (getOrCreatePresetLibrary()->getTree().getNumChildren(), 0);
}
