/*
 * Runs ContentInstaller on real zip packs written into a fresh temporary folder and judges it by
 * what is then on disk. Tests of one pack call installContentFile directly and look at its Outcome
 * and the libraries. Tests of a whole pass start it with startWorker or addFileToInstall, and it
 * works in the background while the test waits. The callbacks of a pass arrive as messages, so a
 * test has to run the message loop before it can see them. The Installer fixture records them in
 * its event list, which is also how a test knows that a pass is over.
 */
#include "PackFiles.h"

#include "content/installer/ContentInstaller.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnv.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace brackvane_utilities;
using content_test::writePack;
using Outcome = ContentInstaller::Outcome;

namespace
{
int count (const juce::StringArray& a, const juce::String& s)
{
    int n = 0;
    for (const auto& x : a)
        n += x == s ? 1 : 0;
    return n;
}

// The name between the dollar signs of the keys below. A pack file in the content folder has to
// start with this name, in either case, for a pass to take it.
const juce::String product = "Vantor 2";
// A pack entry's name starts with one of these keys, and the rest of the name is the path below
// the folder registered for that key: Piano/C3.wav after the samples key lands at Piano/C3.wav in
// the samples library.
const juce::String samplesKey = "$Vantor 2$/Samples", instrumentsKey = "$Vantor 2$/Instruments", imagesKey = "$Vantor 2$/Images";

// The installer under test with three libraries and a content folder, laid out below one root so
// that a listing of the root shows what a test wrote. The members depend on their order: root
// comes first because the initialisers after it build their paths from it.
struct Installer
{
    juce::File root = vantor_test::makeTempFolder();
    juce::File content = root.getChildFile ("Content");
    juce::File samples = root.getChildFile ("Libraries/Samples");
    juce::File instruments = root.getChildFile ("Libraries/Instruments");
    juce::File images = root.getChildFile ("Libraries/Images");
    ContentInstaller installer { { product }, content };
    juce::StringArray events;

    Installer()
    {
        installer.addDestination (samplesKey, samples);
        installer.addDestination (instrumentsKey, instruments);
        installer.addDestination (imagesKey, images);
        installer.setPassesOnForeground (false);
        // Tests that don't depend on the wait for a file to stop growing set this to 0 to run
        // faster.
        installer.setSettleTimeMs (200);
        // The three callbacks add to one list, so it holds the order in which they came as well as
        // their number.
        installer.installStartedCallback = [this] { events.add ("started"); };
        installer.contentInstalledCallback = [this] { events.add ("installed"); };
        installer.installEndedCallback = [this] { events.add ("ended"); };
    }

    // The number is a total since the fixture was made, not a number of further passes. A pass
    // that installs nothing reports its end too, so it counts. The result is false if the wait
    // runs out first.
    bool waitForPasses (int n) { return vantor_test::runMessageLoopUntil ([&] { return count (events, "ended") >= n; }); }

    /** Every file below the root, as paths relative to it. */
    juce::StringArray filesBelowRoot() const
    {
        juce::StringArray paths;

        // Names starting with a dot are left out because the installer keeps its lock file,
        // .install.lock, in the content folder. Folders aren't listed either, so a test that cares
        // about stray folders uses pathsBelow instead.
        for (const auto& f : root.findChildFiles (juce::File::findFiles, true, "*"))
            if (! f.getFileName().startsWithChar ('.'))
                paths.add (f.getRelativePathFrom (root));

        // The order in which a folder is searched isn't fixed, so the paths are sorted to compare
        // equal to a literal list. The sort respects case, and the expected lists are written in
        // that order.
        paths.sort (false);
        return paths;
    }
};

/** An installer that stops at the given check of shouldStop (counted from 1): a cancel that
    arrives after the entries before it were written. */
struct StoppingInstaller : ContentInstaller
{
    using ContentInstaller::ContentInstaller;

    // The count moves only while stopAtCheck is above 0. With 4, checks 1 to 3 let the installer
    // go on and the 4th stops it; from then on each check says stop, as after a real cancel.
    // Otherwise the base class decides, so cancel() still works.
    bool shouldStop() const override { return (stopAtCheck > 0 && ++checks >= stopAtCheck) || ContentInstaller::shouldStop(); }

    int stopAtCheck = 0;
    // Mutable because shouldStop is const. It isn't reset between packs, so a test has to set it
    // to 0 before each run that counts.
    mutable int checks = 0;
};

/** Makes the folder the working folder for one scope, so that a file made at a relative path
    lands where the test sees it. */
struct ScopedWorkingFolder
{
    explicit ScopedWorkingFolder (const juce::File& folder) { folder.setAsCurrentWorkingDirectory(); }
    ~ScopedWorkingFolder() { previous.setAsCurrentWorkingDirectory(); }

    // Initialised before the constructor's body runs, so it holds the working folder from before
    // the change. Set in the body after the change, it would restore the wrong one.
    const juce::File previous = juce::File::getCurrentWorkingDirectory();
};

} // namespace

//==============================================================================
TEST (ContentInstaller, KeyLayoutEntriesLandBelowTheirKeysFolderAndNeverOutsideIt)
{
    Installer f;
    f.instruments.getChildFile ("Pads/Old.vti").create();
    // Other text than the pack's, so that the check for "new" below tells a replaced file from one
    // that was left alone.
    f.instruments.getChildFile ("Pads/Old.vti").replaceWithText ("old");

    // The climbing names are chosen to be seen if they get through: two levels up from
    // Libraries/Samples is the root, so escaped2.wav would land directly in it, and so would
    // escaped3.wav, which climbs three levels from Piano.
    const auto pack = writePack (f.root.getChildFile ("Vantor 2 Pads.content"),
                                 { { "$Vantor 2$/Samples/Piano/C3.wav", "c3" },
                                   { "$Vantor 2$/SamplesLoose.wav", "loose" },          // continues the key: prefix route
                                   { "$Vantor 2$\\Instruments\\Pads\\Old.vti", "new" },  // made on Windows, replaces
                                   { "$Vantor 2$/Images/", "" },                         // a folder entry
                                   { "$Vantor 2$/Images/Art/cover.png", "png" },
                                   { "$Other$/Samples/x.wav", "x" },                     // key of no folder
                                   { "readme.txt", "r" },                                // not a key entry
                                   { "$Vantor 2$/Samples/../../../escaped1.wav", "e" },
                                   { "$Vantor 2$\\Samples\\..\\..\\escaped2.wav", "e" },
                                   { "$Vantor 2$/Samples/Piano/../../../escaped3.wav", "e" },
                                   { "$Vantor 2$/Samples/C:/escaped4.wav", "e" } });

    // Entries that are skipped, for an unknown key or an unusable path, don't make the pack fail.
    EXPECT_EQ (f.installer.installContentFile (pack), Outcome::installed);

    // The whole list is compared, so one file too many fails the test as well. Loose.wav shows the
    // prefix route: the samples key is cut from the front of SamplesLoose.wav and the rest becomes
    // the file's name.
    EXPECT_EQ (f.filesBelowRoot(), juce::StringArray ({ "Libraries/Images/Art/cover.png", "Libraries/Instruments/Pads/Old.vti",
                                                        "Libraries/Samples/Loose.wav", "Libraries/Samples/Piano/C3.wav",
                                                        "Vantor 2 Pads.content" }));
    EXPECT_EQ (f.instruments.getChildFile ("Pads/Old.vti").loadFileAsString(), "new");
    EXPECT_EQ (f.samples.getChildFile ("Piano/C3.wav").loadFileAsString(), "c3");
}

TEST (ContentInstaller, NamesStartingWithATildeAndLinksInALibraryWriteNothingOutsideTheLibraries)
{
    Installer f;

    // "~" would be read from HOME: a home that does not exist yet, below the test's folder, which
    // is the working folder too, so that a file made in a home or at a relative path shows below.
    const vantor_test::ScopedEnv home ("HOME", f.root.getChildFile ("home").getFullPathName().toRawUTF8());
    // Declared after the fixture and the changed HOME, so it is destroyed first and the old
    // working folder is back before the others are undone.
    const ScopedWorkingFolder working (f.root);

    // A folder in the samples library that links out of it, and an images library that is itself
    // a link (to another disk, say).
    const auto elsewhere = f.root.getChildFile ("Elsewhere"), movedImages = f.root.getChildFile ("Moved Images");
    // The images folder has to go first, because a link is about to take its path.
    ASSERT_TRUE (elsewhere.createDirectory().wasOk() && movedImages.createDirectory().wasOk() && f.images.deleteRecursively());
    // The object is the target and the argument is where the link is made: Samples/Linked points
    // to Elsewhere.
    ASSERT_TRUE (elsewhere.createSymbolicLink (f.samples.getChildFile ("Linked"), false));
    ASSERT_TRUE (movedImages.createSymbolicLink (f.images, false));

    const auto tildes = writePack (f.root.getChildFile ("Vantor 2 Tildes.content"),
                                   { { "$Vantor 2$/Samples/a/~", "tilde" },
                                     { "$Vantor 2$/Samples/Piano/~C3.wav", "c3" },
                                     { "$Vantor 2$/Samples/~D3.wav", "d3" },
                                     { "$Vantor 2$/Images/Art/cover.png", "png" } });
    const auto linked = writePack (f.root.getChildFile ("Vantor 2 Linked.content"),
                                   { { "$Vantor 2$/Samples/Linked/x.wav", "x" }, { "$Vantor 2$/Samples/Linked/New/y.wav", "y" } });
    // Taken once the packs, folders and links are in place, so that the difference from it holds
    // only what the two installs made.
    const auto before = vantor_test::pathsBelow (f.root);

    EXPECT_EQ (f.installer.installContentFile (tildes), Outcome::installed);
    // Links are judged by where they are: one inside a library fails the pack, while a library
    // folder that is itself a link is followed, as the cover in the first pack shows.
    EXPECT_EQ (f.installer.installContentFile (linked), Outcome::failed);

    // Folders count here too, so even an empty one left in Elsewhere or in the new home would
    // show. The cover appears below Moved Images, where the link leads.
    juce::StringArray made, expected { "Libraries/Samples/a", "Libraries/Samples/a/~", "Libraries/Samples/Piano", "Libraries/Samples/Piano/~C3.wav",
                                       "Libraries/Samples/~D3.wav", "Moved Images/Art", "Moved Images/Art/cover.png" };
    expected.sort (false);

    for (const auto& path : vantor_test::pathsBelow (f.root))
        if (! before.contains (path))
            made.add (path);

    EXPECT_EQ (made, expected);
    // Given as one full path, which starts with a slash, so the tilde isn't at the front, where
    // JUCE takes it for the home folder.
    EXPECT_EQ (juce::File (f.samples.getFullPathName() + "/a/~").loadFileAsString(), "tilde");
    EXPECT_EQ (juce::File (f.samples.getFullPathName() + "/Piano/~C3.wav").loadFileAsString(), "c3");
}

TEST (ContentInstaller, APackThatFailsOrIsCancelledLeavesEveryFileAsItWas)
{
    // Only the folders of this fixture are used. The packs go through the StoppingInstaller below,
    // which has its own destination and no callbacks.
    Installer f;
    StoppingInstaller installer ({ product }, f.content);
    installer.addDestination (samplesKey, f.samples);
    installer.setPassesOnForeground (false);

    const auto firstPack = writePack (f.root.getChildFile ("Vantor 2 Piano.content"),
                                      { { "$Vantor 2$/Samples/Piano/C3.wav", "c3 of the first pack" },
                                        { "$Vantor 2$/Samples/Piano/D3.wav", "d3 of the first pack" } });
    ASSERT_EQ (installer.installContentFile (firstPack), Outcome::installed);
    // The state that both failed updates have to return to, folders included.
    const auto installed = vantor_test::pathsBelow (f.samples);

    // An update that replaces both files and adds one before its last entry; stored, so that a
    // copy of it can be damaged in place.
    const content_test::Entries update { { "$Vantor 2$/Samples/Piano/C3.wav", "c3 of the update" },
                                         { "$Vantor 2$/Samples/Piano/E3.wav", "e3 of the update" },
                                         { "$Vantor 2$/Samples/Piano/D3.wav", "d3 of the update" },
                                         { "$Vantor 2$/Samples/Piano/F3.wav", "f3, intact" } };
    const auto whole = writePack (f.root.getChildFile ("Vantor 2 Piano Update.content"), update, 0);
    const auto damaged = writePack (f.root.getChildFile ("Vantor 2 Piano Damaged.content"), update, 0);
    // Both texts are 10 bytes long, so nothing in the archive moves. The stored checksum still
    // belongs to the old text, so the damage shows only when this last entry is read.
    ASSERT_TRUE (content_test::replaceBytes (damaged, "f3, intact", "f3, broken"));

    struct Case { const char* what; juce::File pack; int stopAtCheck; Outcome outcome; };

    // In both cases the trouble comes after C3 and D3 were replaced and E3 was added, so undoing
    // it takes both kinds of step: putting old files back and removing a new one.
    for (const auto& c : { Case { "damaged last entry", damaged, 0, Outcome::failed },
                           Case { "cancelled before the last entry", whole, 4, Outcome::cancelled } })
    {
        // Both values are set for each case, since the installer is shared and the count would
        // otherwise go on from the case before.
        installer.stopAtCheck = c.stopAtCheck;
        installer.checks = 0;
        EXPECT_EQ (installer.installContentFile (c.pack), c.outcome) << c.what;

        // The former bytes, nothing new, and no temporary or set-aside file left.
        EXPECT_EQ (f.samples.getChildFile ("Piano/C3.wav").loadFileAsString(), "c3 of the first pack") << c.what;
        EXPECT_EQ (f.samples.getChildFile ("Piano/D3.wav").loadFileAsString(), "d3 of the first pack") << c.what;
        EXPECT_EQ (vantor_test::pathsBelow (f.samples), installed) << c.what;
    }

    // Whole and not stopped, the update goes in and leaves nothing else behind.
    installer.stopAtCheck = 0;
    // The same installer and the same pack file as in the cancelled case, so this also shows that
    // a cancel spoils neither of them.
    EXPECT_EQ (installer.installContentFile (whole), Outcome::installed);
    EXPECT_EQ (f.samples.getChildFile ("Piano/C3.wav").loadFileAsString(), "c3 of the update");
    EXPECT_EQ (f.samples.getChildFile ("Piano/D3.wav").loadFileAsString(), "d3 of the update");
    EXPECT_EQ (vantor_test::pathsBelow (f.samples),
               juce::StringArray ({ "Piano", "Piano/C3.wav", "Piano/D3.wav", "Piano/E3.wav", "Piano/F3.wav" }));
}

TEST (ContentInstaller, ManifestItemsExtractTheirFoldersIntoTheKeysFolder)
{
    Installer f;
    // A key that contains a colon itself. In the manifest line "x:y: Art" a split at the first
    // colon would give the key "x", which has no folder.
    f.installer.addDestination ("x:y", f.root.getChildFile ("Colon"));

    // A manifest line is a key, a colon and a list of folders separated by commas, with quotes
    // allowed around a name and blanks around the colon. The empty line, the unknown key and the
    // path that climbs out are passed over without failing the pack.
    const auto pack = writePack (f.root.getChildFile ("vantor 2 manifest.content"),
                                 { { "manifest.txt", "$Vantor 2$/Samples : Piano, \"Soft Pads\"\n"
                                                     "\n"
                                                     "$Nowhere$/Samples: Other\n"
                                                     "x:y: Art\n"
                                                     "$Vantor 2$/Instruments: ../Up\n" },
                                   { "Piano/C3.wav", "c3" },
                                   { "Piano/Deep/C4.wav", "c4" },
                                   { "PianoX/no.wav", "n" },      // only the item's folder, not a longer name
                                   { "Soft Pads/pad.wav", "pad" },
                                   { "Other/o.wav", "o" },        // its key has no folder
                                   { "Art/a.png", "a" },
                                   { "../Up/escaped.vti", "e" } });

    EXPECT_EQ (f.installer.installContentFile (pack), Outcome::installed);

    // The named folder is kept below the key's folder, so Art/a.png becomes Colon/Art/a.png. The
    // manifest isn't installed, and an escape through ../Up would show as
    // Libraries/Up/escaped.vti.
    EXPECT_EQ (f.filesBelowRoot(), juce::StringArray ({ "Colon/Art/a.png", "Libraries/Samples/Piano/C3.wav",
                                                        "Libraries/Samples/Piano/Deep/C4.wav",
                                                        "Libraries/Samples/Soft Pads/pad.wav", "vantor 2 manifest.content" }));
}

TEST (ContentInstaller, UnreadableCutOrUnwritablePacksFailAndWriteNoMoreThanTheCap)
{
    Installer f;
    const auto good = writePack (f.root.getChildFile ("good.zip"), { { "$Vantor 2$/Samples/a.wav", "aaaa" } });
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);

    const auto notAZip = f.root.getChildFile ("text.content");
    notAZip.replaceWithText ("not an archive");

    const auto cut = f.root.getChildFile ("cut.content");
    // A zip file ends with a record of at least 22 bytes that leads to its directory. Without the
    // last 10 bytes that record is incomplete, as in a download that broke off near its end.
    cut.replaceWithData (bytes.getData(), bytes.getSize() - 10);

    // The target path is taken by a folder, so the file can't be written.
    const auto blocked = writePack (f.root.getChildFile ("blocked.content"), { { "$Vantor 2$/Samples/Blocked/x.wav", "x" } });
    f.samples.getChildFile ("Blocked/x.wav").createDirectory();

    for (const auto& pack : { notAZip, cut, blocked })
        EXPECT_EQ (f.installer.installContentFile (pack), Outcome::failed) << pack.getFileName();

    // A bomb: 64 bytes allowed, 100 declared.
    const auto bomb = writePack (f.root.getChildFile ("bomb.content"), { { "$Vantor 2$/Samples/a.wav", std::string (60, 'z') },
                                                                        { "$Vantor 2$/Samples/b.wav", std::string (40, 'z') } });
    // The cap is for the sum of a pack's entries: 60 and 40 bytes each fit into 64, but together
    // they make 100.
    f.installer.setMaxBytesPerPack (64);
    EXPECT_EQ (f.installer.installContentFile (bomb), Outcome::failed);
    // The first entry would fit by itself, so its absence shows that a pack over the cap leaves
    // nothing behind.
    EXPECT_FALSE (f.samples.getChildFile ("a.wav").exists());

    // Exactly the pack's size, which is still allowed.
    f.installer.setMaxBytesPerPack (100);
    EXPECT_EQ (f.installer.installContentFile (bomb), Outcome::installed);

    // An archive with no entries at all is a complete (empty) pack.
    const auto empty = writePack (f.root.getChildFile ("empty.content"), {});
    EXPECT_EQ (f.installer.installContentFile (empty), Outcome::installed);
}

TEST (ContentInstaller, AnEntryThatFailsItsChecksumFailsThePackWhichKeepsNoneOfItsFiles)
{
    Installer f;
    f.installer.setSettleTimeMs (0);

    // Stored entries, so the second one's bytes can be damaged in place.
    const auto pack = writePack (f.content.getChildFile ("Vantor 2 Damaged.content"),
                                 { { "$Vantor 2$/Samples/first.wav", "first, intact" }, { "$Vantor 2$/Samples/second.wav", "second, intact" } },
                                 0);
    // The same length again, so only the content and its checksum disagree, not the archive's
    // structure.
    ASSERT_TRUE (content_test::replaceBytes (pack, "second, intact", "second, broken"));

    EXPECT_EQ (f.installer.installContentFile (pack), Outcome::failed);
    EXPECT_FALSE (f.samples.getChildFile ("first.wav").exists()) << "written before the damaged entry, then removed";
    EXPECT_FALSE (f.samples.getChildFile ("second.wav").exists());

    // A pass keeps the pack for another try.
    f.installer.startWorker();
    // The pass tries the damaged pack a second time, now from the content folder, where a pack
    // that installed would have been deleted.
    ASSERT_TRUE (f.waitForPasses (1));
    EXPECT_TRUE (pack.existsAsFile());
    EXPECT_EQ (f.filesBelowRoot(), juce::StringArray ({ "Content/Vantor 2 Damaged.content" }));
}

TEST (ContentInstaller, NamesThatAreNotUtf8AndOversizedManifestsFailTheirPack)
{
    Installer f;
    const auto manifestPack = [&] (const juce::String& name, const std::string& manifest)
    {
        return writePack (f.root.getChildFile (name), { { "manifest.txt", manifest }, { "Piano/C3.wav", "c3" } });
    };

    // Same-length stand-ins in the names are patched into the bytes the archive stores.
    const auto invalidByte = writePack (f.root.getChildFile ("ff.content"), { { "$Vantor 2$/Samples/#.wav", "x" } });
    // The byte ff can't occur anywhere in UTF-8. One character stands in for one byte, so the name
    // lengths stored in the archive stay right.
    ASSERT_TRUE (content_test::replaceBytes (invalidByte, "/#.wav", "/\xff.wav"));
    const auto overlong = writePack (f.root.getChildFile ("overlong.content"), { { "$Vantor 2$/Samples/##.wav", "x" } });
    ASSERT_TRUE (content_test::replaceBytes (overlong, "/##.wav", "/\xc1\x84.wav"));
    // The same bytes in the manifest's text instead of a name. They fail the whole pack, unlike a
    // line with an unknown key, which is only skipped.
    const auto badManifestText = manifestPack ("text.content", "$Vantor 2$/Samples: Piano \xc1\x84\n");

    // A manifest that says it is larger than the cap, and one that inflates beyond it while
    // declaring a few bytes.
    const auto declaredLarge = manifestPack ("declared.content", "$Vantor 2$/Samples: Piano\n");
    // Declares 64 MB for a manifest of 26 bytes, so the declared size alone has to be enough to
    // refuse it.
    ASSERT_TRUE (content_test::setDeclaredSize (declaredLarge, "manifest.txt", 64u << 20));
    // A little over 2 MB of line ends, which pack into very few bytes. With only 100 bytes
    // declared below, the limit has to hold for what is really inflated, not just for what the
    // archive says.
    const auto inflatesLarge = manifestPack ("inflates.content", "$Vantor 2$/Samples: Piano\n" + std::string (2 << 20, '\n'));
    ASSERT_TRUE (content_test::setDeclaredSize (inflatesLarge, "manifest.txt", 100));

    for (const auto& pack : { invalidByte, overlong, badManifestText, declaredLarge, inflatesLarge })
        EXPECT_EQ (f.installer.installContentFile (pack), Outcome::failed) << pack.getFileName();

    // Either a missing samples folder or an empty one is fine here. Folders count as content, so a
    // left-over Piano folder would fail the check.
    EXPECT_FALSE (f.samples.exists() && f.samples.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0);

    // Text that is valid UTF-8 beyond ASCII, and a manifest just under the cap, still install.
    const auto accented = writePack (f.root.getChildFile ("accented.content"), { { juce::CharPointer_UTF8 ("$Vantor 2$/Samples/Fl\xc3\xbcgel/\xc3\x89" "3.wav"), "e3" } });
    // The first line is 26 bytes with its line end, so the padding brings the manifest to exactly
    // 1 << 20, or 1048576 bytes.
    const auto fullManifest = manifestPack ("full.content", "$Vantor 2$/Samples: Piano\n" + std::string ((1 << 20) - 26, '\n'));
    EXPECT_EQ (f.installer.installContentFile (accented), Outcome::installed);
    EXPECT_EQ (f.installer.installContentFile (fullManifest), Outcome::installed);
    EXPECT_EQ (f.samples.getChildFile (juce::CharPointer_UTF8 ("Fl\xc3\xbcgel/\xc3\x89" "3.wav")).loadFileAsString(), "e3");
    EXPECT_EQ (f.samples.getChildFile ("Piano/C3.wav").loadFileAsString(), "c3");
}

TEST (ContentInstaller, CancelStopsBeforeTheNextEntryAndKeepsThePack)
{
    Installer f;
    const auto pack = writePack (f.content.getChildFile ("Vantor 2 A.content"), { { "$Vantor 2$/Samples/a.wav", "a" } });
    f.installer.setSettleTimeMs (0);

    // No pass is running yet. The request stays set and stops the direct install that follows,
    // until a new pass clears it.
    f.installer.cancel();
    EXPECT_EQ (f.installer.installContentFile (pack), Outcome::cancelled);
    EXPECT_FALSE (f.samples.getChildFile ("a.wav").exists());

    // The next pass starts afresh.
    f.installer.startWorker();
    ASSERT_TRUE (f.waitForPasses (1));
    EXPECT_TRUE (f.samples.getChildFile ("a.wav").existsAsFile());
    // The pack is deleted only now, after a pass installed it; the cancelled try left it in place.
    EXPECT_FALSE (pack.exists());
}

//==============================================================================
TEST (ContentInstaller, APassInstallsAcceptedPacksDeletesTheContentFoldersAndReportsInOrder)
{
    Installer f;
    f.installer.setSettleTimeMs (0);
    // Capitals in the pack's name show that the product's name is matched without regard to case.
    const auto waiting = writePack (f.content.getChildFile ("VANTOR 2 Strings.content"), { { "$Vantor 2$/Samples/s.wav", "s" } });
    // Contains the product's name, but not at the start, which isn't enough to be accepted.
    const auto foreign = writePack (f.content.getChildFile ("My Vantor 2 Pack.content"), { { "$Vantor 2$/Samples/f.wav", "f" } });
    const auto broken = f.content.getChildFile ("Vantor 2 Broken.content");
    broken.replaceWithText ("partial");
    const auto picked = writePack (f.root.getChildFile ("Picked/Vantor 2 Keys.content"), { { "$Vantor 2$/Samples/k.wav", "k" } });

    juce::StringArray filesStarted;
    f.installer.onInstallFileStarted = [&] (const juce::File& file) { filesStarted.add (file.getFileName()); };

    // Queuing a file starts a pass by itself, and that pass goes through the content folder as
    // well, so one trigger covers all four packs.
    f.installer.addFileToInstall (picked);
    ASSERT_TRUE (f.waitForPasses (1));
    // Leaves time for a callback that comes after "ended", which would then be the last event and
    // fail the order check below.
    vantor_test::runMessageLoopFor (50);

    EXPECT_TRUE (f.samples.getChildFile ("s.wav").existsAsFile());
    EXPECT_TRUE (f.samples.getChildFile ("k.wav").existsAsFile());
    EXPECT_FALSE (f.samples.getChildFile ("f.wav").exists());

    EXPECT_FALSE (waiting.exists()); // installed from the content folder: deleted
    EXPECT_TRUE (picked.existsAsFile()); // picked: kept
    EXPECT_TRUE (foreign.existsAsFile()); // not a product's name: left alone
    EXPECT_TRUE (broken.existsAsFile()); // failed: kept for a later pass

    EXPECT_FALSE (filesStarted.contains ("My Vantor 2 Pack.content"));
    // Two packs were installed, yet the callback comes once: it reports the pass, not each file.
    EXPECT_EQ (count (f.events, "installed"), 1);
    EXPECT_EQ (f.events[0], "started");
    // The last place but one, directly before "ended". A listener can therefore rely on hearing of
    // new content before it hears that the pass is over.
    EXPECT_EQ (f.events.indexOf ("installed"), f.events.size() - 2);
    EXPECT_EQ (f.events[f.events.size() - 1], "ended");
}

TEST (ContentInstaller, APassThatInstallsNothingStillEnds)
{
    Installer f;
    f.installer.startWorker();
    ASSERT_TRUE (f.waitForPasses (1));
    vantor_test::runMessageLoopFor (50);
    // Neither "started" nor "installed" comes when there is nothing to install, but the end is
    // still reported, so whoever waits for it isn't left hanging.
    EXPECT_EQ (f.events, juce::StringArray ({ "ended" }));
}

TEST (ContentInstaller, AGrowingPackIsLeftUntilItIsComplete)
{
    Installer f;
    // Longer than the 100 ms before the second half is written, so the file still changes while
    // the installer watches it.
    f.installer.setSettleTimeMs (300);
    const auto finished = writePack (f.root.getChildFile ("finished.zip"), { { "$Vantor 2$/Samples/g.wav", "growing" } });
    juce::MemoryBlock bytes;
    finished.loadFileAsData (bytes);

    // A download in progress: the first half now, the rest while the pass looks at it.
    const auto pack = f.content.getChildFile ("Vantor 2 Growing.content");
    f.content.createDirectory();
    pack.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    f.installer.startWorker();
    juce::Thread::sleep (100);
    // The rest is the size minus the first half, not half again, so an odd size loses no byte: 201
    // bytes are written as 100 and then 101.
    pack.appendData (static_cast<const char*> (bytes.getData()) + bytes.getSize() / 2, bytes.getSize() - bytes.getSize() / 2);

    // No other trigger comes: the installer looks again by itself.
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return f.samples.getChildFile ("g.wav").existsAsFile(); }, 5000));
    // Waited for separately, since the pack is deleted only after its files are in place and may
    // still exist when g.wav appears.
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! pack.exists(); }, 2000));
}

TEST (ContentInstaller, AFileQueuedWhileAPassRunsIsInstalledWithoutAnotherTrigger)
{
    Installer f;

    // The first queued file is a pipe: the pass blocks reading it until this test writes to it.
    const auto pipe = f.root.getChildFile ("Vantor 2 Pipe.content");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    // Lies outside the content folder, so only the queue can lead the installer to it.
    const auto later = writePack (f.root.getChildFile ("Vantor 2 Later.content"), { { "$Vantor 2$/Samples/later.wav", "l" } });

    // Opens the pipe for writing once the pass has it open for reading.
    const auto openWriter = [&]
    {
        for (int i = 0; i < 500; ++i)
        {
            // Opening a pipe for writing without blocking fails while nobody reads it. Success
            // therefore means that the pass is inside the first file.
            const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                return fd;
            juce::Thread::sleep (10);
        }
        // Reached after 500 tries of 10 ms, about 5 seconds. The caller's assertion then ends the
        // test instead of letting it hang.
        return -1;
    };

    f.installer.addFileToInstall (pipe);
    const int writer = openWriter();
    ASSERT_GE (writer, 0);

    // The pass has taken its queue and is inside the first file.
    f.installer.addFileToInstall (later);
    // Four bytes that are no archive. Closing the pipe afterwards ends the read, so the first file
    // fails and the pass can get to its end.
    ASSERT_EQ (::write (writer, "junk", 4), 4);
    ::close (writer);

    // Further opens of the pipe (looking for an empty archive) get an empty pipe.
    std::atomic<bool> done { false };
    std::thread unblocker ([&]
                           {
                               // A blocking open for reading waits until a writer comes. Opening
                               // and closing the pipe again and again supplies one each time, so
                               // the installer can't get stuck on it.
                               while (! done)
                               {
                                   const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                                   if (fd >= 0)
                                       ::close (fd);
                                   juce::Thread::sleep (5);
                               }
                           });

    // Expected, not asserted: an assertion would leave the test before the join, and destroying a
    // thread that is still running ends the whole program.
    EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return f.samples.getChildFile ("later.wav").existsAsFile(); }, 5000));
    done = true;
    unblocker.join();
}

TEST (ContentInstaller, APassWaitsForTheContentFoldersLockHolder)
{
    Installer f;
    f.installer.setSettleTimeMs (0);
    const auto pack = writePack (f.content.getChildFile ("Vantor 2 Locked.content"), { { "$Vantor 2$/Samples/l.wav", "l" } });

    // Another installer of the same folder (in this or another process) holds the lock.
    ContentInstaller other ({ product }, f.content);
    std::atomic<bool> release { false }, held { false };
    std::thread holder ([&]
                        {
                            // The lock belongs to the content folder, not to one installer object,
                            // so taking it through the second installer holds back the first. It
                            // is released when the thread's function ends.
                            const NamedInterProcessLock::ScopedLockType lock (other.getPassLock());
                            held = true;
                            while (! release)
                                juce::Thread::sleep (5);
                        });

    // The pass may start only once the lock is held; otherwise it could take the lock first and
    // the test would prove nothing.
    while (! held)
        juce::Thread::sleep (1);

    f.installer.startWorker();
    // Without a settle time a free pass would be done well within 300 ms, so an untouched pack
    // means that it is waiting.
    vantor_test::runMessageLoopFor (300);
    EXPECT_TRUE (pack.existsAsFile());
    // Not even "ended" has come: the pass waits for the lock and doesn't give up or report an
    // empty run.
    EXPECT_TRUE (f.events.isEmpty());

    release = true;
    holder.join();
    ASSERT_TRUE (f.waitForPasses (1));
    EXPECT_FALSE (pack.exists());
}

TEST (ContentInstaller, APassWaitsForAnotherProcessHoldingTheContentFolder)
{
    Installer f;
    f.installer.setSettleTimeMs (0);
    const auto pack = writePack (f.content.getChildFile ("Vantor 2 Shared.content"), { { "$Vantor 2$/Samples/s.wav", "s" } });

    // Another process holds the lock file until this test lets it go.
    const auto go = f.root.getChildFile ("go");
    juce::ChildProcess other;
    // flock keeps the file locked for as long as the shell it starts is running. The shell gets
    // the path of the go file as $0 and looks for it every 20 ms.
    ASSERT_TRUE (other.start (juce::StringArray { "flock", f.content.getChildFile (".install.lock").getFullPathName(), "sh", "-c",
                                                  "echo held; while [ ! -e \"$0\" ]; do sleep 0.02; done", go.getFullPathName() }));
    char held[5] {};
    // Blocks until the four letters of "held" have come. The shell prints them only after flock
    // has the lock, so the pass can't start too early.
    ASSERT_EQ (other.readProcessOutput (held, 4), 4);

    f.installer.startWorker();
    vantor_test::runMessageLoopFor (300);
    EXPECT_TRUE (pack.existsAsFile());

    go.create();
    ASSERT_TRUE (f.waitForPasses (1));
    EXPECT_FALSE (pack.exists());
    other.waitForProcessToFinish (5000);
}

TEST (ContentInstaller, CallbacksPostedBeforeTheInstallerWasDeletedAreDropped)
{
    auto f = std::make_unique<Installer>();
    f->installer.setSettleTimeMs (0);
    writePack (f->content.getChildFile ("Vantor 2 A.content"), { { "$Vantor 2$/Samples/a.wav", "a" } });

    bool called = false;
    // Replaces the fixture's callback with one that sets a local flag, which can still be read
    // after the fixture is gone.
    f->installer.installEndedCallback = [&] { called = true; };
    f->installer.startWorker();

    // The pass ends while no message is dispatched; the installer goes before its messages run.
    const auto samples = f->samples;
    // Watches the disk instead of calling waitForPasses, because running the message loop would
    // deliver the very messages that have to be still waiting.
    while (samples.getChildFile ("a.wav").exists() == false)
        juce::Thread::sleep (5);
    // The file appears before the pass is over, so this gives the pass time to finish and post its
    // last messages.
    juce::Thread::sleep (100);
    f.reset();

    // Dispatches what was posted before the delete. A message that still reached for the installer
    // would call back here or touch freed memory.
    vantor_test::runMessageLoopFor (100);
    EXPECT_FALSE (called);
}

TEST (ContentInstaller, PacksMadeByInfoZipInstallInBothLayouts)
{
    Installer f;
    const auto tree = f.root.getChildFile ("tree");
    const auto write = [&] (const juce::String& path, const juce::String& text)
    {
        tree.getChildFile (path).getParentDirectory().createDirectory();
        tree.getChildFile (path).replaceWithText (text);
    };

    // The first folder only keeps the two packs apart and isn't part of the stored names, so this
    // entry begins with the samples key.
    write ("keys/$Vantor 2$/Samples/Piano/C3.wav", "c3");
    write ("keys/$Vantor 2$/Instruments/Piano.vantor2inst", "inst");
    write ("manifest/manifest.txt", "$Vantor 2$/Samples: Strings\n");
    write ("manifest/Strings/Violin/A4.wav", "a4");

    // zip run from inside the folder, so the stored names start below it (folder entries included).
    const auto zipFolder = [&] (const juce::String& folder, const juce::File& pack)
    {
        juce::ChildProcess zip;
        // The paths are passed as $0 and $1, not written into the command, so their blanks and
        // dollar signs reach zip unchanged. The exit code is read only if the program started and
        // finished in time.
        return zip.start (juce::StringArray { "sh", "-c", "cd \"$0\" && zip -qr \"$1\" .", tree.getChildFile (folder).getFullPathName(),
                                              pack.getFullPathName() })
               && zip.waitForProcessToFinish (20000) && zip.getExitCode() == 0;
    };

    const auto keys = f.root.getChildFile ("Vantor 2 Keys.content");
    const auto manifest = f.root.getChildFile ("Vantor 2 Manifest.content");
    ASSERT_TRUE (zipFolder ("keys", keys));
    ASSERT_TRUE (zipFolder ("manifest", manifest));

    EXPECT_EQ (f.installer.installContentFile (keys), Outcome::installed);
    EXPECT_EQ (f.installer.installContentFile (manifest), Outcome::installed);

    EXPECT_EQ (f.samples.getChildFile ("Piano/C3.wav").loadFileAsString(), "c3");
    EXPECT_EQ (f.instruments.getChildFile ("Piano.vantor2inst").loadFileAsString(), "inst");
    // The manifest maps Strings to the samples key, so the folder goes there with its subfolder,
    // although the entry's own name holds no key.
    EXPECT_EQ (f.samples.getChildFile ("Strings/Violin/A4.wav").loadFileAsString(), "a4");
    EXPECT_FALSE (f.samples.getChildFile ("manifest.txt").exists());
}
