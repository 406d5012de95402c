#include "utilities/FileSystemWatcher.h"

#include "support/MessageLoop.h"
#include "support/ScopedEnv.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

using namespace brackvane_utilities;

namespace
{
const char* kindName (FileSystemEvent e)
{
    switch (e)
    {
        case fileCreated:        return "created";
        case fileDeleted:        return "deleted";
        case fileUpdated:        return "updated";
        case fileRenamedOldName: return "renamed-from";
        case fileRenamedNewName: return "renamed-to";
    }

    return "?";
}

/** Writes every call down as text: "folder" for folderChanged, "kind path" for a change, with
    paths relative to the watched folder. */
struct RecordingListener : FileSystemWatcher::Listener
{
    explicit RecordingListener (juce::File rootToUse) : root (std::move (rootToUse)) {}

    void folderChanged (juce::File folder) override
    {
        log.add ("folder " + folder.getRelativePathFrom (root));
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }

    void fileChanged (juce::File file, FileSystemEvent event) override
    {
        log.add (juce::String (kindName (event)) + " " + file.getRelativePathFrom (root));
    }

    bool has (const juce::String& line) const { return log.contains (line); }

    /** The change lines only, without the folder lines. */
    juce::StringArray changes() const
    {
        juce::StringArray result;
        for (auto& line : log)
            if (! line.startsWith ("folder "))
                result.add (line);
        return result;
    }

    juce::File root;
    juce::StringArray log;
    bool onMessageThread = true;
};

bool waitFor (const std::function<bool()>& done)
{
    return vantor_test::runMessageLoopUntil (done, 5000);
}

/** Gives the folder threads time to queue what just happened, without delivering it. */
void letThreadsQueue()
{
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
}

/** Writes the file in place (JUCE's replaceWithText writes a temporary file and renames it,
    which the watcher would rightly report as such). */
bool write (const juce::File& file, const char* text)
{
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out << text;
    return out.good();
}

bool append (const juce::File& file, const char* text)
{
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::app);
    out << text;
    return out.good();
}

int countThreads()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}
/** A fresh folder watched by a recording listener. */
class WatchedFolder : public ::testing::Test
{
protected:
    /** Makes the subfolders, then starts watching the folder. */
    void watch (std::initializer_list<const char*> subfolders = {})
    {
        for (const auto* sub : subfolders)
            ASSERT_TRUE (root.getChildFile (sub).createDirectory());

        watcher.addListener (&listener);
        watcher.addFolder (root);
    }

    juce::File root = vantor_test::makeTempFolder();
    RecordingListener listener { root };
    FileSystemWatcher watcher; // last: its threads stop before the listener goes
};
} // namespace

TEST_F (WatchedFolder, ReportsCreateChangeRenameAndDeleteInOrder)
{
    watch();

    const auto a = root.getChildFile ("a.txt"), b = root.getChildFile ("b.txt");
    ASSERT_TRUE (write (a, "one"));
    ASSERT_TRUE (waitFor ([&] { return listener.has ("created a.txt"); }));

    ASSERT_TRUE (append (a, "two"));
    ASSERT_TRUE (waitFor ([&] { return listener.has ("updated a.txt"); }));

    ASSERT_TRUE (a.moveFileTo (b));
    ASSERT_TRUE (waitFor ([&] { return listener.has ("renamed-to b.txt"); }));

    ASSERT_TRUE (b.deleteFile());
    ASSERT_TRUE (waitFor ([&] { return listener.has ("deleted b.txt"); }));

    const auto changes = listener.changes();
    const auto position = [&] (const char* line) { return changes.indexOf (line); };
    EXPECT_LT (position ("created a.txt"), position ("updated a.txt"));
    EXPECT_EQ (position ("renamed-from a.txt") + 1, position ("renamed-to b.txt"));
    EXPECT_LT (position ("updated a.txt"), position ("renamed-from a.txt"));
    EXPECT_EQ (changes[changes.size() - 1], "deleted b.txt");
    EXPECT_TRUE (listener.onMessageThread);
    EXPECT_EQ (listener.log[0], "folder .");
}

TEST_F (WatchedFolder, OneBatchHoldsEachPathAndKindOnceInOrder)
{
    watch();

    // The test runs on the message thread: nothing is delivered until it pumps messages.
    const auto file = root.getChildFile ("many.txt");
    ASSERT_TRUE (write (file, "1"));

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE (append (file, "+"));

    letThreadsQueue();
    ASSERT_TRUE (waitFor ([&] { return listener.log.size() > 0; }));
    vantor_test::runMessageLoopFor (100);

    EXPECT_EQ (listener.log, juce::StringArray ({ "folder .", "created many.txt", "updated many.txt" }));
}

TEST_F (WatchedFolder, WatchesSubfoldersIncludingNewOnes)
{
    watch ({ "old/deep" });

    // Files made at once inside brand-new folders, before any watch could be set on them.
    ASSERT_TRUE (root.getChildFile ("new/inner").createDirectory());
    ASSERT_TRUE (write (root.getChildFile ("new/inner/made-at-once.txt"), "x"));
    ASSERT_TRUE (write (root.getChildFile ("old/deep/file.txt"), "y"));

    ASSERT_TRUE (waitFor ([&] { return listener.has ("created new/inner/made-at-once.txt")
                                       && listener.has ("created old/deep/file.txt"); }));
    EXPECT_TRUE (listener.has ("created new"));

    // The new folder is watched from now on.
    ASSERT_TRUE (write (root.getChildFile ("new/inner/later.txt"), "z"));
    EXPECT_TRUE (waitFor ([&] { return listener.has ("created new/inner/later.txt"); }));
}

TEST_F (WatchedFolder, NamesStartingWithATildeAreFilesAndFoldersOfTheWatchedFolder)
{
    // "~" would be read from HOME: a folder of its own beside the watched one.
    const vantor_test::ScopedEnv home ("HOME", vantor_test::makeTempFolder ("home").getFullPathName().toRawUTF8());
    const juce::File tildeFolder (root.getFullPathName() + "/~");
    ASSERT_TRUE (tildeFolder.createDirectory());
    watch();

    ASSERT_TRUE (write (juce::File (root.getFullPathName() + "/~C3.wav"), "c3"));
    ASSERT_TRUE (write (juce::File (tildeFolder.getFullPathName() + "/inside.wav"), "x"));
    EXPECT_TRUE (waitFor ([&] { return listener.has ("created ~C3.wav") && listener.has ("created ~/inside.wav"); }))
        << listener.log.joinIntoString ("\n");
}

TEST_F (WatchedFolder, EveryDeliveryStartsWithOneFolderChangedEvenForSubfolderChanges)
{
    watch ({ "sub" });

    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE (write (root.getChildFile ("sub/f" + juce::String (round)), "x"));
        letThreadsQueue();
        vantor_test::runMessageLoopFor (50);
    }

    ASSERT_TRUE (waitFor ([&] { return listener.has ("created sub/f2"); }));

    // Each delivery: exactly one folder line, then only changes.
    int folderLines = 0;
    for (int i = 0; i < listener.log.size(); ++i)
    {
        if (listener.log[i].startsWith ("folder "))
        {
            EXPECT_EQ (listener.log[i], "folder .");
            EXPECT_TRUE (i + 1 < listener.log.size() && ! listener.log[i + 1].startsWith ("folder ")) << "empty delivery at " << i;
            ++folderLines;
        }
    }

    EXPECT_EQ (listener.log[0], "folder .");
    EXPECT_GE (folderLines, 1);
}

TEST_F (WatchedFolder, RenamedAndMovedFoldersKeepReportingUnderTheirNewPaths)
{
    watch ({ "before/inside", "other" });

    ASSERT_TRUE (root.getChildFile ("before").moveFileTo (root.getChildFile ("after")));
    ASSERT_TRUE (waitFor ([&] { return listener.has ("renamed-to after"); }));
    EXPECT_TRUE (listener.has ("renamed-from before"));

    ASSERT_TRUE (write (root.getChildFile ("after/inside/note.txt"), "n"));
    ASSERT_TRUE (waitFor ([&] { return listener.has ("created after/inside/note.txt"); }));

    // Between two folders: a removal and an addition.
    ASSERT_TRUE (root.getChildFile ("after/inside/note.txt").moveFileTo (root.getChildFile ("other/note.txt")));
    ASSERT_TRUE (waitFor ([&] { return listener.has ("created other/note.txt"); }));
    EXPECT_TRUE (listener.has ("deleted after/inside/note.txt"));

    // Out of the tree: a removal; its folder is no longer watched.
    const auto outside = vantor_test::makeTempFolder ("outside");
    ASSERT_TRUE (root.getChildFile ("after").moveFileTo (outside.getChildFile ("after")));
    ASSERT_TRUE (waitFor ([&] { return listener.has ("deleted after"); }));
    ASSERT_TRUE (write (outside.getChildFile ("after/inside/ignored.txt"), "i"));
    letThreadsQueue();
    vantor_test::runMessageLoopFor (50);
    EXPECT_FALSE (listener.log.joinIntoString ("\n").contains ("ignored.txt"));
}

TEST (FileSystemWatcher, ThreadsEndWithTheirOwnerAndMissingFoldersGetNone)
{
    const auto root = vantor_test::makeTempFolder();
    vantor_test::runMessageLoopFor (50);
    const auto threadsBefore = countThreads();

    {
        FileSystemWatcher watcher;
        RecordingListener listener (root);
        watcher.addListener (&listener);
        watcher.addFolder (root);
        watcher.addFolder (root); // watched twice
        watcher.addFolder (root.getChildFile ("missing"));
        EXPECT_TRUE (waitFor ([&] { return countThreads() >= threadsBefore + 2; }));

        ASSERT_TRUE (write (root.getChildFile ("x"), "x"));
        const auto count = [&] (const char* line) { return (int) std::count (listener.log.begin(), listener.log.end(), juce::String (line)); };
        ASSERT_TRUE (waitFor ([&] { return count ("created x") == 2; }));
        vantor_test::runMessageLoopFor (50);
        EXPECT_EQ (count ("created x"), 2); // once from each watch of the folder
        EXPECT_GE (count ("folder ."), 2);

        // The watched folder itself goes away while its thread waits.
        ASSERT_TRUE (root.deleteRecursively());
        vantor_test::runMessageLoopFor (100);
    }

    EXPECT_LE (countThreads(), threadsBefore);
}

TEST (FileSystemWatcher, AListenerMayDeleteTheWatcherWhileItIsCalled)
{
    /** Deletes the watcher from one of its calls and counts every call. */
    struct Deleting : FileSystemWatcher::Listener
    {
        void folderChanged (juce::File) override { called ("folder"); }
        void fileChanged (juce::File, FileSystemEvent) override { called ("file"); }

        void called (const char* what)
        {
            ++calls;
            if (deleteIn == what)
                watcher.reset();
        }

        std::unique_ptr<FileSystemWatcher> watcher;
        juce::String deleteIn;
        int calls = 0;
    };

    for (const char* where : { "folder", "file" })
    {
        const auto root = vantor_test::makeTempFolder (where);
        Deleting deleting, later; // `later` is called after `deleting` on each change
        deleting.deleteIn = where;
        deleting.watcher = std::make_unique<FileSystemWatcher>();
        deleting.watcher->addListener (&later);
        deleting.watcher->addListener (&deleting);
        deleting.watcher->addFolder (root);
        deleting.watcher->addFolder (root); // a second folder object with a batch of its own

        for (const auto* name : { "a", "b", "c" })
            ASSERT_TRUE (write (root.getChildFile (name), name));

        letThreadsQueue();
        ASSERT_TRUE (waitFor ([&] { return deleting.watcher == nullptr; })) << where;
        vantor_test::runMessageLoopFor (100);

        // Nothing reaches any listener after the deleting call.
        EXPECT_EQ (deleting.calls, juce::String (where) == "folder" ? 1 : 2) << where;
        EXPECT_EQ (later.calls, juce::String (where) == "folder" ? 0 : 1) << where;
    }
}
