/*
 * Drives AtomicFileWriter against real files in temporary folders, both through replaceFile, which
 * saves in one call, and through a writer that is given its bytes with write and then has to be
 * committed. The tests look at two things after a save or a failure: what the target holds, and
 * which other files lie beside it, since a temporary file left behind is a failure too. Cases that
 * would end or restrict the test process run in a forked child, which can only pass back an exit
 * code. The files, links and modes are made with POSIX calls, so the tests need a Unix-like
 * system.
 */
#include "utilities/platform/AtomicFileWriter.h"
#include "support/ScopedEnv.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using brackvane_utilities::AtomicFileWriter;

namespace
{
juce::Result replaceWithText (const juce::File& file, const std::string& text)
{
    return AtomicFileWriter::replaceFile (file, text.data(), text.size());
}

/** Runs `body` in a forked child and returns its exit code (-1 when it did not exit normally). */
int runInChild (const std::function<int()>& body)
{
    // The child works on a copy of the process, so a gtest failure recorded there would be lost.
    // The body therefore has to express its outcome in the returned number.
    const auto child = ::fork();

    // _exit rather than exit: the child must not run the parent's exit handlers or flush its
    // copied output buffers a second time.
    if (child == 0)
        ::_exit (body());

    int status = 0;

    // A child ended by a signal also gives -1, which no real exit code (0 to 255) can be mistaken
    // for.
    if (child < 0 || ::waitpid (child, &status, 0) != child || ! WIFEXITED (status))
        return -1;

    return WEXITSTATUS (status);
}

/** Files in the folder other than the one named. */
juce::Array<juce::File> strayFiles (const juce::File& folder, const juce::File& except)
{
    // Hidden names are found as well, because ignoreHiddenFiles is not passed; temporary files may
    // start with a dot. Subfolders are neither listed nor searched, and links count as entries of
    // their own.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    // An empty File matches nothing found, so passing {} returns the whole list.
    files.removeAllInstancesOf (except);
    return files;
}
} // namespace

TEST (AtomicFileWriter, ReplacesTheContentAndLeavesNoTemporaryFile)
{
    auto folder = vantor_test::makeTempFolder();
    // Neither "new" nor "nested" exists yet, so the first save also has to create the parent
    // folders.
    auto target = folder.getChildFile ("new/nested/settings.xml");

    ASSERT_TRUE (replaceWithText (target, "first").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "first");

    ASSERT_TRUE (replaceWithText (target, "second, longer").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "second, longer");
    EXPECT_TRUE (strayFiles (target.getParentDirectory(), target).isEmpty());
}

TEST (AtomicFileWriter, FailuresAreReportedAndTheTargetIsKept)
{
    auto folder = vantor_test::makeTempFolder();

    // A folder in the target's place cannot be replaced by a file.
    auto folderTarget = folder.getChildFile ("taken");
    ASSERT_TRUE (folderTarget.createDirectory().wasOk());
    auto result = replaceWithText (folderTarget, "text");
    EXPECT_TRUE (result.failed());
    // The message has to name the target, so that the user can tell which file was not saved.
    EXPECT_TRUE (result.getErrorMessage().contains ("taken"));
    EXPECT_TRUE (folderTarget.isDirectory());
    EXPECT_TRUE (strayFiles (folder, folderTarget).isEmpty());

    // A parent that is a file cannot hold the target.
    auto plain = folder.getChildFile ("plain");
    ASSERT_TRUE (plain.replaceWithText ("keep"));
    EXPECT_TRUE (replaceWithText (plain.getChildFile ("child.xml"), "text").failed());
    EXPECT_EQ (plain.loadFileAsString(), "keep");

    // A default File has an empty path, which must give a failed result like the other bad
    // targets.
    EXPECT_TRUE (replaceWithText (juce::File(), "text").failed());
}

TEST (AtomicFileWriter, AnUncommittedWriterLeavesTheTargetAsItWas)
{
    auto folder = vantor_test::makeTempFolder();
    auto target = folder.getChildFile ("doc.xml");
    ASSERT_TRUE (replaceWithText (target, "old").wasOk());

    {
        // The inner scope ends the writer's life without a commit, so its destructor has to
        // discard the 11 bytes and the temporary file before the checks below.
        AtomicFileWriter writer (target);
        EXPECT_TRUE (writer.write ("new content", 11));
    }

    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_TRUE (strayFiles (folder, target).isEmpty());
}

TEST (AtomicFileWriter, AProcessKilledMidWriteLeavesTheOldFileWhole)
{
    auto folder = vantor_test::makeTempFolder();
    auto target = folder.getChildFile ("doc.xml");
    ASSERT_TRUE (replaceWithText (target, "old content").wasOk());

    // _exit inside the body skips the writer's destructor, so nothing tidies up. The unreachable
    // return gives the lambda the int result that runInChild needs.
    ASSERT_EQ (runInChild ([&]
    {
        AtomicFileWriter writer (target);
        writer.write ("half of the new", 15);
        ::_exit (0); // dies before commit, as a crash would
        return 1;
    }), 0);

    EXPECT_EQ (target.loadFileAsString(), "old content");
    EXPECT_EQ (strayFiles (folder, target).size(), 1); // the dead writer's temporary file

    // The next save removes it.
    EXPECT_TRUE (replaceWithText (target, "next").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "next");
    EXPECT_TRUE (strayFiles (folder, target).isEmpty());
}

TEST (AtomicFileWriter, LiveWritersKeepTheirTemporaryFilesAndOtherFilesAreLeftAlone)
{
    auto folder = vantor_test::makeTempFolder();
    auto target = folder.getChildFile ("doc.xml");
    // Near misses for a temporary file of doc.xml: a letter after "tmp", nothing after it, a
    // letter after the digits, another target's name, and no leading dot. A clean-up that matched
    // too loosely would delete one of them.
    const juce::StringArray others { ".doc.xml.tmpl", ".doc.xml.tmp", ".doc.xml.tmp12x", ".other.xml.tmp12", "doc.xml.tmp12" };

    for (const auto& name : others)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("keep"));

    // Stays open while the next save runs its clean-up. If that removed a live writer's file, the
    // commit further down would have nothing to put in place.
    AtomicFileWriter slow (target);
    ASSERT_TRUE (slow.write ("slow", 4));

    EXPECT_TRUE (replaceWithText (target, "fast").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "fast");

    EXPECT_TRUE (slow.commit().wasOk());
    // The last commit wins, even though this writer was started first.
    EXPECT_EQ (target.loadFileAsString(), "slow");

    for (const auto& name : others)
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;

    // Equal counts mean that only the five decoys are left beside the target, and neither writer's
    // temporary file.
    EXPECT_EQ (strayFiles (folder, target).size(), others.size());
}

TEST (AtomicFileWriter, AFailedWriteRemovesItsTemporaryFileAtOnce)
{
    auto folder = vantor_test::makeTempFolder();
    auto target = folder.getChildFile ("doc.xml");
    ASSERT_TRUE (replaceWithText (target, "old content").wasOk());

    // Runs in a child because the limit and the ignored signal hold for a whole process and would
    // disturb later tests.
    EXPECT_EQ (runInChild ([&]
    {
        // A file-size limit makes the write stop short, as a full disk would.
        ::signal (SIGXFSZ, SIG_IGN);
        // In bytes, soft and hard limit alike. As SIGXFSZ is ignored, going past 64 makes the
        // write call fail instead of killing the child.
        const struct rlimit limit { 64, 64 };
        ::setrlimit (RLIMIT_FSIZE, &limit);

        AtomicFileWriter writer (target);
        const std::string big (1000, 'x');
        const bool written = writer.write (big.data(), big.size());
        // Taken while the writer is still alive, so it is the failed write that must have removed
        // the file, not the destructor.
        const bool temporaryGone = strayFiles (folder, target).isEmpty();
        // A commit after a failed write must fail too, or the target would be replaced by at most
        // 64 of the 1000 bytes.
        const bool failureReported = writer.commit().failed();
        return ! written && temporaryGone && failureReported ? 0 : 1;
    }), 0);

    EXPECT_EQ (target.loadFileAsString(), "old content");
}

TEST (AtomicFileWriter, ASaveThroughALinkReplacesTheFileItPointsTo)
{
    auto folder = vantor_test::makeTempFolder();
    auto real = folder.getChildFile ("data/real.xml");
    ASSERT_TRUE (real.create().wasOk());
    ASSERT_TRUE (real.replaceWithText ("old"));

    struct Case { const char* link; const char* pointsTo; juce::File written; };
    // The order matters: chain.xml points to absolute.xml, which the first pass creates. An empty
    // pointsTo stands for the full path of real.xml, which is only known at run time.
    const Case cases[] = {
        { "absolute.xml", "", real },                          // an absolute link to the file
        { "relative.xml", "data/real.xml", real },             // relative to the link's folder
        { "chain.xml", "absolute.xml", real },                 // a link to a link
        { "links/up.xml", "../data/real.xml", real },
        { "dangling.xml", "data/new.xml", folder.getChildFile ("data/new.xml") }, // the file is made
    };

    for (const auto& c : cases)
    {
        const auto link = folder.getChildFile (c.link);
        ASSERT_TRUE (link.getParentDirectory().createDirectory().wasOk());
        const auto pointsTo = juce::String (c.pointsTo).isEmpty() ? real.getFullPathName() : juce::String (c.pointsTo);
        ASSERT_EQ (::symlink (pointsTo.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << c.link;

        // The text is the link's own name, so it differs in each pass and cannot be left over from
        // the one before.
        ASSERT_TRUE (replaceWithText (link, c.link).wasOk()) << c.link;
        // Renaming the temporary file over the link itself would leave a regular file here.
        EXPECT_TRUE (link.isSymbolicLink()) << c.link;
        EXPECT_EQ (c.written.loadFileAsString(), c.link);
        EXPECT_EQ (link.loadFileAsString(), c.link);
    }

    // Only the files and links made above: no temporary file was left anywhere.
    EXPECT_EQ (strayFiles (folder, {}).size(), 4);
    // real.xml, and the new.xml that was made through the dangling link.
    EXPECT_EQ (strayFiles (folder.getChildFile ("data"), {}).size(), 2);
    EXPECT_EQ (strayFiles (folder.getChildFile ("links"), {}).size(), 1);

    // A loop of links is an error, not a file in the link's place.
    const auto loopA = folder.getChildFile ("loop-a.xml"), loopB = folder.getChildFile ("loop-b.xml");
    // Each link names the other by its full path, so following them never reaches a file.
    ASSERT_EQ (::symlink (loopB.getFullPathName().toRawUTF8(), loopA.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (loopA.getFullPathName().toRawUTF8(), loopB.getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (replaceWithText (loopA, "x").failed());
    EXPECT_TRUE (loopA.isSymbolicLink());
}

TEST (AtomicFileWriter, ANameStartingWithATildeIsAFileInItsFolderNeverAHomeFolder)
{
    const auto folder = vantor_test::makeTempFolder();
    // With HOME below the temporary folder, a "~" wrongly taken for the home folder stays inside
    // the test's own area. The "home" folder itself is never created.
    const vantor_test::ScopedEnv home ("HOME", folder.getChildFile ("home").getFullPathName().toRawUTF8());

    for (const auto* name : { "~", "~C3.wav", "~nobody" })
    {
        // Spelled out: juce::File::getChildFile would read the name as a home folder itself.
        const juce::File target (folder.getFullPathName() + "/" + name);
        AtomicFileWriter writer (target);

        // Checked before the commit, so that a wrong place (another user's home) is never written.
        if (writer.getDestination() != target)
        {
            ADD_FAILURE() << name << " would replace " << writer.getDestination().getFullPathName();
            continue;
        }

        ASSERT_TRUE (writer.write (name, std::strlen (name)));
        EXPECT_TRUE (writer.commit().wasOk()) << name;
        EXPECT_EQ (target.loadFileAsString(), name);
    }

    // The full listing also shows that no "home" folder and no temporary file appeared.
    EXPECT_EQ (vantor_test::pathsBelow (folder), juce::StringArray ({ "~", "~C3.wav", "~nobody" }));
}

TEST (AtomicFileWriter, KeepsThePermissionsOfTheFileItReplaces)
{
    auto target = vantor_test::makeTempFolder().getChildFile ("private.xml");
    ASSERT_TRUE (replaceWithText (target, "a").wasOk());
    // Narrower than the mode new files usually get, so a replacement that did not copy the old
    // mode would show.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE (replaceWithText (target, "b").wasOk());

    struct stat info;
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits, which st_mode holds as well.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}
