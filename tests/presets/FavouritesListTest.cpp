/*
 * Exercises FavouritesList against real files in temporary folders, from the static parse and
 * format pair up to live instances that share one file. A change made through setFavourite is
 * expected on disk as soon as the call returns, and onChange has run by then too. Change listeners
 * and edits from elsewhere arrive only while the message loop runs, so the tests pump it before
 * checking those. The later tests put a FIFO, a directory or nothing at the file's path and check
 * that entries in memory survive.
 */
#include "PresetFixtures.h"

#include "presets/FavouritesList.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace brackvane_utilities;
using namespace vantor_test;

namespace
{
// ChangeBroadcaster delivers through the message loop and merges pending messages, so this counts
// deliveries, not the changes that led to them.
struct CountingListener : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

// Compares line endings exactly as stored. A file that can't be loaded leaves the block empty and
// gives an empty string.
juce::String fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString();
}
} // namespace

TEST (FavouritesList, FileTextReadsEveryLineEndingAndWritesSortedCrLf)
{
    struct Case { const char* text; std::set<juce::String> entries; };
    // A CR LF pair counts as one break: "b\ra\r\nc" gives three entries and no empty one between a
    // and c.
    const Case cases[] = {
        { "b\na", { "a", "b" } },
        { "b\ra\r\nc", { "a", "b", "c" } },
        { "a\n", { "", "a" } },           // a final line break adds an empty entry
        { "x\nx\nX", { "X", "x" } },      // repeats merge; case counts
        { "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FavouritesList::parse (c.text), c.entries) << c.text;

    // The set's order decides the file's order: the empty entry comes first and so leaves a
    // leading line break, and "B" precedes "a" because the comparison is by character code.
    EXPECT_EQ (FavouritesList::format ({ "", "a", "B" }), "\r\nB\r\na");
    // A break inside an entry is written like the one between entries, so parsing this text again
    // gives two entries.
    EXPECT_EQ (FavouritesList::format ({ "two\nlines" }), "two\r\nlines");
    EXPECT_EQ (FavouritesList::format ({}), "");
}

TEST (FavouritesList, ChangesAreSavedAtOnceAndOnlyRealChangesAnnounced)
{
    // Nothing here makes "sub", so the constructor has to create both the folder and the file.
    const auto file = makeTempFolder().getChildFile ("sub/Favourites.txt");
    FavouritesList list (file);
    EXPECT_TRUE (file.existsAsFile());

    CountingListener listener;
    int calls = 0;
    list.addChangeListener (&listener);
    list.onChange = [&] { ++calls; };

    EXPECT_TRUE (list.setFavourite ("[public instruments]/b", true).wasOk());
    EXPECT_TRUE (list.setFavourite ("[public instruments]/A", true).wasOk());
    // Checked before the message loop has run, so onChange must be called directly from
    // setFavourite.
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (fileBytes (file), "[public instruments]/A\r\n[public instruments]/b");

    // No change: nothing written, nothing announced.
    const auto before = file.getLastModificationTime();
    // Three ways to change nothing: adding an entry already there, removing one that isn't, and
    // adding the empty key.
    list.setFavourite ("[public instruments]/A", true);
    list.setFavourite ("missing", false);
    list.setFavourite ({}, true);
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (file.getLastModificationTime(), before);
    EXPECT_FALSE (list.isFavourite ({}));

    runMessageLoopFor (100);
    EXPECT_EQ (listener.changes, 1); // coalesced
    list.removeChangeListener (&listener);
}

TEST (FavouritesList, InstancesSharingTheFileNeverLoseEachOthersChanges)
{
    const auto file = makeTempFolder().getChildFile ("Favourites.txt");
    // The repeated line merges when read, which is why the file later holds a single "old".
    file.replaceWithText ("old\nold");

    FavouritesList first (file), second (file);
    CountingListener heard;
    first.addChangeListener (&heard);

    // Both change before either has seen the other's write.
    first.setFavourite ("from first", true);
    // Lets the announcement of first's own change arrive before the counter is reset, so that the
    // count below covers second's write alone.
    runMessageLoopFor (20);
    heard.changes = 0;
    second.setFavourite ("from second", true);
    // The second list was built before "from first" was written, so its save must merge with the
    // file's present content instead of writing just its own entries.
    EXPECT_EQ (fileBytes (file), "from first\r\nfrom second\r\nold");

    ASSERT_TRUE (runMessageLoopUntil ([&] { return first.isFavourite ("from second"); }));
    // Keeps listening after the entry has arrived, so a repeated announcement of the same change
    // would be counted.
    runMessageLoopFor (200);
    EXPECT_EQ (heard.changes, 1);

    // A hand edit is read back; a touch without a change announces nothing.
    file.replaceWithText ("by hand\n");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return first.isFavourite ("by hand"); }));
    runMessageLoopFor (200);
    heard.changes = 0;
    // Five seconds ahead makes the time stamp differ even where file times are coarse.
    file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    runMessageLoopFor (500);
    EXPECT_EQ (heard.changes, 0);
    first.removeChangeListener (&heard);
}

TEST (FavouritesList, AFileThatCantBeReadIsNeitherEmptiedNorOverwritten)
{
    const auto folder = makeTempFolder();

    // A FIFO in the file's place: reading must not block, and nothing replaces it.
    const auto fifo = folder.getChildFile ("Fifo Favourites.txt");
    // An ordinary blocking open of a FIFO for reading waits for a writer, and none ever comes
    // here.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    FavouritesList onFifo (fifo);
    EXPECT_FALSE (onFifo.setFavourite ("a", true).wasOk());
    EXPECT_TRUE (onFifo.getLastError().isNotEmpty());
    EXPECT_TRUE (onFifo.isFavourite ("a")); // kept for this session

    // Read first, then made unreadable: the entries stay.
    const auto file = folder.getChildFile ("Favourites.txt");
    file.replaceWithText ("keep");
    FavouritesList list (file);
    runMessageLoopFor (200); // the watcher is up
    file.deleteFile();
    // A directory now holds the path, so it exists but can be neither read nor written as a file.
    file.createDirectory();
    runMessageLoopFor (500);
    EXPECT_TRUE (list.isFavourite ("keep"));
    EXPECT_TRUE (list.setFavourite ("new", true).failed());
    EXPECT_TRUE (file.isDirectory());
}

TEST (FavouritesList, AFailedWriteIsReportedAndADeletedFileIsWrittenBackWhole)
{
    const auto folder = makeTempFolder();
    const auto blocker = folder.getChildFile ("not a folder");
    // A plain file stands where the parent folder would be, so the favourites file below it can't
    // be created.
    blocker.replaceWithText ("x");

    FavouritesList unwritable (blocker.getChildFile ("Favourites.txt"));
    const auto result = unwritable.setFavourite ("a", true);
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (unwritable.getLastError(), "Can't save the favourites: " + result.getErrorMessage());

    const auto file = folder.getChildFile ("Favourites.txt");
    file.replaceWithText ("one\r\ntwo");
    FavouritesList list (file);
    // A missing file must not count as an emptied one: the entries stay in memory, and the next
    // save writes them back together with the new one.
    file.deleteFile();
    runMessageLoopFor (300);
    EXPECT_TRUE (list.isFavourite ("one"));

    list.setFavourite ("three", true);
    EXPECT_EQ (fileBytes (file), "one\r\nthree\r\ntwo");
}
