/*
 * Exercises GlobalSettings on real files in temporary folders. A property set, removed or modified
 * is expected in the XML file as soon as the call returns, and also in a ValueTree whose listeners
 * are told. Two objects on one path act like two processes, and vantor_test::Peer does the same
 * from a real second process, steered by commands such as "set-many" or "hold". A change made
 * elsewhere is noticed by a watcher that needs the message loop, so tests waiting for one pump
 * messages, while the others go on with what the object knew before.
 */
#include "utilities/GlobalSettings.h"

#include "support/MessageLoop.h"
#include "support/RandomText.h"
#include "Peer.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace brackvane_utilities;

namespace
{
/** Counts the property notifications of a settings tree and keeps the last one. */
struct TreeListener : juce::ValueTree::Listener
{
    // JUCE keeps listeners on the ValueTree handle they were added to, not on the shared data. The
    // handle is therefore a member: added to the temporary from getValueTree(), the listener would
    // be lost at once.
    explicit TreeListener (GlobalSettings& settings) : tree (settings.getValueTree()) { tree.addListener (this); }
    ~TreeListener() override { tree.removeListener (this); }

    // JUCE makes this same call when a property is removed, so `calls` counts removals too.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        ++calls;
        last = property;
    }

    juce::ValueTree tree;
    int calls = 0;
    juce::Identifier last;
};

juce::File settingsFileIn (const juce::File& folder)
{
    // Just builds the path; the "Brackvane" folder does not exist until something creates it.
    return folder.getChildFile ("Brackvane").getChildFile ("BrackvaneDownloads.xml");
}

FileStamp stampOf (const juce::File& file)
{
    return FileStamp::of (file);
}

/** Every root attribute name in the file. */
juce::StringArray keysInFile (const juce::File& file)
{
    juce::StringArray keys;

    // A missing or unreadable file gives a null document and so an empty list.
    if (auto xml = juce::parseXML (file))
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            keys.add (xml->getAttributeName (i));

    // Sorted, case-sensitively, so that tests can compare whole lists whatever the order of the
    // attributes.
    keys.sort (false);
    return keys;
}
} // namespace

TEST (GlobalSettings, LockNameIsTheHexHashOfThePath)
{
    // The hash multiplies by 101 and adds the next character: "/" is 47, or 2f, and "/a" is 47 *
    // 101 + 97 = 4844, or 12ec. The names are fixed here because processes can share a lock only
    // if they work out the same name for a path.
    const std::pair<const char*, const char*> cases[] = {
        { "", "0" },
        { "/", "2f" },
        { "/a", "12ec" },
        { "/tmp/BrackvaneDownloads.xml", "9855412a905f27ea" },                         // wraps
        { "/home/\xc3\xbc/Brackvane/BrackvaneDownloads.xml", "f0a84c8631b97195" },    // a code point, not bytes
    };

    for (const auto& [path, name] : cases)
        EXPECT_EQ (GlobalSettings::lockNameFor (juce::File (juce::String::fromUTF8 (path))), name) << path;
}

TEST (GlobalSettings, NewFileIsWrittenAtOnceInTheStandardForm)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    // The parent folder is missing too, so the first write has to create it.
    ASSERT_FALSE (file.getParentDirectory().exists());

    GlobalSettings settings (file);
    settings.setProperty ("downloadManagerPath", "/some/where");
    settings.setProperty ("notifyRevisions", true);

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SETTINGS ")) << text;
    EXPECT_TRUE (text.contains ("downloadManagerPath=\"/some/where\""));
    // With the "\r\n" pairs taken out, a newline that is left would be a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (settings.getLastError().isEmpty());

    // Only the settings file and its lock file: the temporary file was renamed over it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles), 1);
    // The lock file is hidden, so it shows up in this count and not in the one before.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    EXPECT_TRUE (GlobalSettings::lockFileFor (file).existsAsFile());

    GlobalSettings reopened (file);
    EXPECT_EQ (reopened.getProperty ("downloadManagerPath"), juce::var ("/some/where"));
    // The file holds text, so the flag comes back as a string and needs the cast; comparing it
    // with juce::var (true) would mix two types.
    EXPECT_TRUE ((bool) reopened.getProperty ("notifyRevisions"));
    EXPECT_TRUE (reopened.getProperty ("absent").isVoid());
}

TEST (GlobalSettings, AnyTextReadsBackAndKeepsTheFileReadable)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    juce::Random random (2209);
    std::vector<juce::String> texts;

    {
        // This scope ends before the file is opened again, so the values checked below can come
        // from nowhere but the file.
        GlobalSettings settings (file);

        for (int i = 0; i < 100; ++i)
        {
            texts.push_back (vantor_test::randomText (random));
            settings.setProperty ("key" + juce::String (i), texts.back());
        }

        EXPECT_TRUE (settings.getLastError().isEmpty()) << settings.getLastError();
    }

    GlobalSettings reopened (file);
    EXPECT_TRUE (reopened.getLastError().isEmpty()) << reopened.getLastError();

    for (int i = 0; i < (int) texts.size(); ++i)
        EXPECT_EQ (reopened.getProperty ("key" + juce::String (i)).toString(), texts[(std::size_t) i]) << i;

    // One visible file also means that none was set aside as damaged, which would have left a
    // second one beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles + juce::File::ignoreHiddenFiles), 1);
}

TEST (GlobalSettings, UnchangedValueNotifiesNobodyAndWritesNothing)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    GlobalSettings settings (file);
    TreeListener listener (settings);

    settings.setProperty ("key", "value");
    EXPECT_EQ (listener.calls, 1);
    const auto afterWrite = stampOf (file);

    settings.setProperty ("key", "value");
    // Removing a key that is not there counts as no change, just like setting an equal value.
    settings.removeProperty ("never-there");
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (stampOf (file), afterWrite); // every write replaces the file, so a write shows

    settings.removeProperty ("key");
    EXPECT_EQ (listener.calls, 2);
    EXPECT_FALSE (keysInFile (file).contains ("key"));
}

TEST (GlobalSettings, ForeignRootTagAndChildrenAreKept)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // The root tag differs from the "SETTINGS" of a new file, and the child is something
    // properties cannot express; both must come through a write that adds "b".
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<OTHER a=\"1\"><child x=\"2\"/></OTHER>\n"));

    GlobalSettings settings (file);
    EXPECT_EQ (settings.getProperty ("a"), juce::var ("1"));
    settings.setProperty ("b", 2);

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OTHER");
    EXPECT_EQ (xml->getStringAttribute ("b"), "2");
    ASSERT_NE (xml->getChildByName ("child"), nullptr);
    EXPECT_EQ (xml->getChildByName ("child")->getStringAttribute ("x"), "2");
}

TEST (GlobalSettings, DamagedFileIsSetAsideAndReportedNotReplacedSilently)
{
    // What the XML reader rejects (it accepts some cut-off documents, taking what it could read).
    const char* damaged[] = { "not xml at all", "<SETTINGS a=\"1\"><child", "<?xml version=\"1.0\"?>\r\n", "\x01\x02\xff\xfe binary" };

    for (const auto* content : damaged)
    {
        const auto folder = vantor_test::makeTempFolder();
        const auto file = folder.getChildFile ("settings.xml");
        // Written as raw bytes, since the last sample is not valid UTF-8 and going through a
        // string could alter it. None of the samples contains a zero byte, so strlen gives the
        // full length.
        ASSERT_TRUE (file.replaceWithData (content, strlen (content)));

        GlobalSettings settings (file);
        EXPECT_TRUE (settings.getLastError().contains ("could not be read")) << content;

        const auto aside = folder.getChildFile ("settings.xml.damaged");
        juce::MemoryBlock kept;
        ASSERT_TRUE (aside.loadFileAsData (kept)) << content;
        EXPECT_EQ (kept, juce::MemoryBlock (content, strlen (content)));

        // A readable file with the default root is back in place before any property has been set.
        ASSERT_NE (juce::parseXML (file), nullptr);
        EXPECT_EQ (settings.getValueTree().getType().toString(), "SETTINGS");
    }
}

TEST (GlobalSettings, FileDamagedLaterIsNotReloadedAndIsSetAsideBeforeTheNextWrite)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = folder.getChildFile ("settings.xml");
    GlobalSettings settings (file);
    settings.setProperty ("kept", "yes");

    ASSERT_TRUE (file.replaceWithText ("<SETTINGS kept=\"no\"><cut")); // another program broke it
    // Called directly, as the watcher would do, so the test need not wait for a poll.
    settings.fileChanged();
    EXPECT_EQ (settings.getProperty ("kept"), juce::var ("yes"));

    // This write meets the broken file on disk. It has to move that content aside first and then
    // write both keys from memory, "kept" with its old value.
    settings.setProperty ("more", "1");
    EXPECT_EQ (folder.getChildFile ("settings.xml.damaged").loadFileAsString(), "<SETTINGS kept=\"no\"><cut");
    EXPECT_EQ (keysInFile (file), juce::StringArray ({ "kept", "more" }));
    // The write itself worked, but the damage must still be on record for the caller.
    EXPECT_FALSE (settings.getLastError().isEmpty());
}

TEST (GlobalSettings, WriteFailureIsReportedAndTheValueStaysInMemory)
{
    const auto folder = vantor_test::makeTempFolder();
    // A plain file where a folder is needed makes the write fail whatever rights the test runs
    // with.
    const auto notAFolder = folder.getChildFile ("plain-file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    GlobalSettings settings (notAFolder.getChildFile ("settings.xml"));
    EXPECT_TRUE (settings.getLastError().contains ("could not write"));

    settings.setProperty ("key", "value");
    EXPECT_EQ (settings.getProperty ("key"), juce::var ("value"));

    // The extra parentheses matter: without them the line would declare a function and not an
    // object.
    GlobalSettings nowhere ((juce::File()));
    EXPECT_FALSE (nowhere.getLastError().isEmpty());
    nowhere.setProperty ("key", "value");
    EXPECT_EQ (nowhere.getProperty ("key"), juce::var ("value"));
}

TEST (GlobalSettings, AShortWriteKeepsTheWholeOldFileAndIsReported)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());

    {
        GlobalSettings settings (file);
        // Gives the file a known good content, which the failed write below must leave untouched.
        settings.setProperty ("kept", "yes");
    }

    const auto before = file.loadFileAsString();

    // The peer may write files as long as this one, not one with the new value (a full disk).
    vantor_test::Peer peer;
    // The limit is the present size plus 16 bytes, while the new value alone takes 4000, so the
    // peer's write has to stop part of the way through.
    ASSERT_TRUE (peer.start ({ "set-limited", file.getFullPathName(), "big", juce::String::repeatedString ("x", 4000),
                               juce::String (before.getNumBytesAsUTF8() + 16) }));
    EXPECT_EQ (peer.finish(), 3);

    // Holds because the new content goes to a temporary file that replaces the old one only when
    // complete. The count below shows that the unfinished file was cleared away as well.
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2); // and the lock file
}

TEST (GlobalSettings, ALockFileThatCantBeLockedIsReportedAndNothingIsWritten)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = folder.getChildFile ("settings.xml");
    ASSERT_TRUE (folder.getChildFile ("elsewhere").create().wasOk());
    // The lock file's path becomes a link to an existing ordinary file, so the lock cannot be had
    // even though the folder itself is writable.
    ASSERT_TRUE (folder.getChildFile ("elsewhere").createSymbolicLink (GlobalSettings::lockFileFor (file), true));

    GlobalSettings settings (file);
    settings.setProperty ("key", "value");

    EXPECT_TRUE (settings.getLastError().contains (GlobalSettings::lockFileFor (file).getFullPathName())) << settings.getLastError();
    // Neither the constructor nor setProperty may write without the lock, so the file was not even
    // created.
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (settings.getProperty ("key"), juce::var ("value")); // kept in memory
}

TEST (GlobalSettings, OutsideChangesAreMergedIntoTheTreeAndToldToItsListeners)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    GlobalSettings mine (file), theirs (file); // one path, like two processes
    TreeListener listener (mine);
    // A ValueTree handle shares its data, so the child appended below lands in the tree of `mine`
    // itself.
    auto tree = mine.getValueTree();

    mine.setProperty ("removed", "soon");
    mine.setProperty ("child-owner", "me");
    tree.appendChild (juce::ValueTree ("MINE"), nullptr);
    // Forgets the calls caused by the setup, leaving those that come from the merge.
    listener.calls = 0;

    // The other object has not reloaded yet: its write must still keep this object's keys.
    theirs.setProperty ("theirs", "1");
    theirs.removeProperty ("removed");
    // `theirs` was opened before "child-owner" existed, so it can have kept that key only by
    // taking in the file's content when it wrote.
    EXPECT_EQ (keysInFile (file), juce::StringArray ({ "child-owner", "theirs" }));

    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return mine.getProperty ("theirs") == juce::var ("1"); }, 3000));
    EXPECT_TRUE (mine.getProperty ("removed").isVoid());
    // One call for "theirs" added and one for "removed" gone; "child-owner" did not change and
    // must not be told.
    EXPECT_EQ (listener.calls, 2);

    // Children are not merged; a later save writes this object's own children back.
    EXPECT_EQ (theirs.getValueTree().getNumChildren(), 0);
    mine.setProperty ("again", "x");
    ASSERT_NE (juce::parseXML (file)->getChildByName ("MINE"), nullptr);
}

TEST (GlobalSettings, ThreadsWritingDifferentKeysThroughTwoObjectsLoseNothing)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    GlobalSettings first (file), second (file);

    // Each object has a tree of its own, so every write must first take in what the other has put
    // into the file. Writing just its own keys would drop the other's, and fewer than 200 would be
    // left.
    std::thread a ([&] { for (int i = 0; i < 100; ++i) first.setProperty ("a" + juce::String (i), i); });
    std::thread b ([&] { for (int i = 0; i < 100; ++i) second.setProperty ("b" + juce::String (i), i); });
    a.join();
    b.join();

    EXPECT_EQ (keysInFile (file).size(), 200);
}

TEST (GlobalSettings, TwoProcessesWritingDifferentKeysBothSurvive)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    GlobalSettings settings (file);

    vantor_test::Peer peer;
    ASSERT_TRUE (peer.start ({ "set-many", file.getFullPathName(), "peer", "150" }));

    for (int i = 0; i < 150; ++i)
        settings.setProperty ("mine" + juce::String (i), i);

    ASSERT_EQ (peer.finish(), 0);
    // One more write after the peer has ended must still keep the peer's keys: 150 + 150 + 1 =
    // 301.
    settings.setProperty ("last", "x");

    const auto keys = keysInFile (file);
    EXPECT_EQ (keys.size(), 301);
    EXPECT_TRUE (keys.contains ("peer149"));
    EXPECT_TRUE (keys.contains ("mine149"));
}

TEST (GlobalSettings, ReadModifyWritesOfOneKeyFromTwoProcessesLoseNoEntry)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    GlobalSettings settings (file);

    vantor_test::Peer peer;
    ASSERT_TRUE (peer.start ({ "append-many", file.getFullPathName(), "downloaded", "peer", "100" }));

    // Reading and writing happen as one step here. With getProperty and then setProperty, an entry
    // the peer added in between would be overwritten; all 100 + 100 must be there at the end.
    for (int i = 0; i < 100; ++i)
        settings.modifyProperty ("downloaded", [i] (const juce::var& v) { return v.toString() + "mine" + juce::String (i) + " "; });

    ASSERT_EQ (peer.finish(), 0);

    juce::StringArray tokens;
    tokens.addTokens (juce::parseXML (file)->getStringAttribute ("downloaded"), " ", {});
    // Every entry ends in a space, so splitting can leave an empty token that would spoil the
    // count.
    tokens.removeEmptyStrings();
    EXPECT_EQ (tokens.size(), 200);
    EXPECT_TRUE (tokens.contains ("peer99") && tokens.contains ("mine99") && tokens.contains ("peer0") && tokens.contains ("mine0"));
}

TEST (GlobalSettings, ModifyPropertyStartsFromWhatTheFileHoldsNow)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    GlobalSettings mine (file), theirs (file);

    theirs.setProperty ("ignored", "a|1 "); // not yet seen by `mine`'s watcher
    // No messages have been pumped, so `mine` has not heard of "a|1 " yet. Starting from its own
    // memory it would write "b|2 " alone.
    mine.modifyProperty ("ignored", [] (const juce::var& v) { return v.toString() + "b|2 "; });

    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("ignored"), "a|1 b|2 ");
}

TEST (GlobalSettings, ChangeByAnotherProcessReachesTheListenersHere)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    GlobalSettings settings (file);
    TreeListener listener (settings);
    settings.setProperty ("gone", "soon");
    // Setting "gone" was a call too; from here on the count shows what the other process caused.
    listener.calls = 0;

    vantor_test::Peer setter;
    ASSERT_TRUE (setter.start ({ "set", file.getFullPathName(), "notifyRevisions", "42" }));
    ASSERT_EQ (setter.finish(), 0);
    // Exactly one call: the untouched "gone" must not be told again when the file is reloaded.
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return listener.calls == 1; }, 3000));
    EXPECT_EQ (listener.last.toString(), "notifyRevisions");
    EXPECT_EQ (settings.getProperty ("notifyRevisions"), juce::var ("42"));

    vantor_test::Peer remover;
    ASSERT_TRUE (remover.start ({ "remove", file.getFullPathName(), "gone" }));
    ASSERT_EQ (remover.finish(), 0);
    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return settings.getProperty ("gone").isVoid(); }, 3000));
    // The removal arrives as a property change that carries the removed key's name.
    EXPECT_EQ (listener.last.toString(), "gone");
}

TEST (GlobalSettings, ChangeFromHereReachesAnotherProcessWhichDoesNotWriteItBack)
{
    const auto file = settingsFileIn (vantor_test::makeTempFolder());
    GlobalSettings settings (file);

    vantor_test::Peer peer;
    ASSERT_TRUE (peer.start ({ "await", file.getFullPathName(), "downloadManagerPath", "/elsewhere", "10000" }));
    // Waits until the peer is watching. Started too late, it could find the new value on opening
    // the file, and the notice of a change would go untested.
    ASSERT_TRUE (peer.readLine ("ready"));

    settings.setProperty ("downloadManagerPath", "/elsewhere");
    const auto afterOwnWrite = stampOf (file);

    EXPECT_EQ (peer.finish(), 0);
    // Compared after the peer has ended, so its whole run is covered. Had it saved what it had
    // just read, the file would have been replaced and the stamp would differ.
    EXPECT_EQ (stampOf (file), afterOwnWrite);
}

TEST (GlobalSettings, SetPropertyWaitsWhileAnotherProcessHoldsTheLock)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto file = settingsFileIn (folder);
    const auto released = folder.getChildFile ("released");
    // Built before the peer takes the lock, because a new object writes its missing file and would
    // have to wait already here.
    GlobalSettings settings (file);

    vantor_test::Peer peer;
    ASSERT_TRUE (peer.start ({ "hold", file.getFullPathName(), "300", released.getFullPathName() }));
    // Without this line setProperty could get the lock before the peer does, and nothing would be
    // tested.
    ASSERT_TRUE (peer.readLine ("holding"));

    settings.setProperty ("key", "value");
    // Checked before finish(): the marker must be there as soon as setProperty returns, which
    // shows that the call waited. Once the peer has ended, it would prove nothing.
    EXPECT_TRUE (released.exists());
    EXPECT_EQ (peer.finish(), 0);
}
