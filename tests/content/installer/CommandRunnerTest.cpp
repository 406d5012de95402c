#include "content/installer/CommandRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cerrno>

using namespace brackvane_utilities;

TEST (CommandRunner, ReturnsTheOutputAsWrittenAndNeverUsesAShell)
{
    EXPECT_EQ (runCommandCapturingOutput ({ "printf", "one\ntwo\r\nthree" }), "one\ntwo\r\nthree");

    // Each argument reaches the program as it is: no expansion, no separators, no globbing.
    EXPECT_EQ (runCommandCapturingOutput ({ "printf", "%s|", "$HOME", "a;b", "*", "\"q\" %x" }), "$HOME|a;b|*|\"q\" %x|");
}

TEST (CommandRunner, NothingRunsForAnEmptyListAMissingProgramOrAnOverlongCommand)
{
    EXPECT_EQ (runCommandCapturingOutput ({}), "");
    EXPECT_EQ (runCommandCapturingOutput ({ "/nonexistent/program", "x" }), "");

    // "printf" + blank + argument: exactly the limit runs, one more character does not.
    const auto fitting = juce::String::repeatedString ("a", maxCommandLength - 7);
    EXPECT_EQ (runCommandCapturingOutput ({ "printf", fitting }), fitting);
    EXPECT_EQ (runCommandCapturingOutput ({ "printf", fitting + "a" }), "");
}

TEST (CommandRunner, AHungProgramIsKilledAtTheTimeOutAndWhatItWroteIsKept)
{
    // The stub reports its own process id, then hangs.
    const auto output = runCommandCapturingOutput ({ "sh", "-c", "echo $$; exec sleep 60" }, 300);
    const int pid = output.trim().getIntValue();

    ASSERT_GT (pid, 0);
    EXPECT_EQ (::kill (pid, 0), -1); // killed and reaped
    EXPECT_EQ (errno, ESRCH);
}

TEST (CommandRunner, UnzipArgumentsFollowTheExtractorsForm)
{
    const juce::File destination ("/tmp/dest folder"), source ("/tmp/My Pack.content"), extractor ("/bin/echo");

    EXPECT_EQ (runUnzipCommand (destination, source, "Piano Keys/*", extractor),
               "x /tmp/My Pack.content -y -o/tmp/dest folder -i!Piano Keys/*\n");

    const auto noPattern = makeUnzipArguments (destination, source, {}, extractor);
    EXPECT_EQ (noPattern, juce::StringArray ({ "/bin/echo", "x", "/tmp/My Pack.content", "-y", "-o/tmp/dest folder" }));

    EXPECT_EQ (runUnzipCommand (destination, source, "x/*", juce::File()), "");
}

TEST (CommandRunner, KeepsTheFirstMegabyteOfOutputAndDrainsTheRestSoTheProgramFinishes)
{
    // 5 MB, then a mark that the program makes only once all of it went through the pipe.
    const auto mark = vantor_test::makeTempFolder().getChildFile ("finished");
    const auto output = runCommandCapturingOutput (
        { "sh", "-c", "head -c 5000000 /dev/zero | tr '\\0' a && touch \"$0\"", mark.getFullPathName() });

    EXPECT_EQ (output.length(), maxCommandOutputBytes);
    EXPECT_TRUE (output.containsOnly ("a"));
    EXPECT_TRUE (mark.existsAsFile()) << "the program was blocked on a full pipe";

    // A program that never stops writing is still killed at the time-out.
    const auto endless = runCommandCapturingOutput ({ "yes" }, 1000);
    EXPECT_LE (endless.length(), maxCommandOutputBytes);
    EXPECT_TRUE (endless.startsWith ("y\ny\n"));

    // A character that would not fit whole is left out.
    const auto cut = runCommandCapturingOutput (
        { "sh", "-c", "head -c " + juce::String (maxCommandOutputBytes - 1) + " /dev/zero | tr '\\0' a; printf '\\303\\251'" });
    EXPECT_EQ (cut.length(), maxCommandOutputBytes - 1);
    EXPECT_TRUE (cut.containsOnly ("a"));
}
