#include "utilities/platform/AtomicFileWriter.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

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

/** Files in the folder other than the one named. */
juce::Array<juce::File> strayFiles (const juce::File& folder, const juce::File& except)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    files.removeAllInstancesOf (except);
    return files;
}
} // namespace

TEST (AtomicFileWriter, ReplacesTheContentAndLeavesNoTemporaryFile)
{
    auto folder = vantor_test::makeTempFolder();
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
    EXPECT_TRUE (result.getErrorMessage().contains ("taken"));
    EXPECT_TRUE (folderTarget.isDirectory());
    EXPECT_TRUE (strayFiles (folder, folderTarget).isEmpty());

    // A parent that is a file cannot hold the target.
    auto plain = folder.getChildFile ("plain");
    ASSERT_TRUE (plain.replaceWithText ("keep"));
    EXPECT_TRUE (replaceWithText (plain.getChildFile ("child.xml"), "text").failed());
    EXPECT_EQ (plain.loadFileAsString(), "keep");

    EXPECT_TRUE (replaceWithText (juce::File(), "text").failed());
}

TEST (AtomicFileWriter, AnUncommittedWriterLeavesTheTargetAsItWas)
{
    auto folder = vantor_test::makeTempFolder();
    auto target = folder.getChildFile ("doc.xml");
    ASSERT_TRUE (replaceWithText (target, "old").wasOk());

    {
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

    const auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        AtomicFileWriter writer (target);
        writer.write ("half of the new", 15);
        ::_exit (0); // dies before commit, as a crash would
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);

    EXPECT_EQ (target.loadFileAsString(), "old content");
    EXPECT_TRUE (replaceWithText (target, "next").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "next");
}

TEST (AtomicFileWriter, KeepsThePermissionsOfTheFileItReplaces)
{
    auto target = vantor_test::makeTempFolder().getChildFile ("private.xml");
    ASSERT_TRUE (replaceWithText (target, "a").wasOk());
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE (replaceWithText (target, "b").wasOk());

    struct stat info;
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}
