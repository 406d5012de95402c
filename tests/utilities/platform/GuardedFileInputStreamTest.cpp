/*
 * Checks that GuardedFileInputStream opens regular files up to a size cap and refuses everything
 * else without hanging. The first test runs one table of paths through open, then tries the
 * helpers that read a whole file in one call. The second lets a file grow behind an open stream,
 * to show that the size taken at the open stays the limit for reads and seeks.
 */
#include "utilities/platform/GuardedFileInputStream.h"

#include "support/FifoWatchdog.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using brackvane_utilities::GuardedFileInputStream;

namespace
{
// Returns the link, so that a table row can create it in place. If that fails the result is an
// empty File, which no row that must open can pass with.
juce::File makeLink (const juce::File& target, const juce::File& link)
{
    return target.createSymbolicLink (link, true) ? link : juce::File();
}
} // namespace

// Whatever the path names, open answers at once: a regular file (links followed) within the cap
// opens, everything else is refused before it is read.
TEST (GuardedFileInputStream, OpensOnlyRegularFilesWithinTheCapWithoutBlocking)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto text = folder.getChildFile ("text.txt");
    ASSERT_TRUE (text.replaceWithText ("0123456789"));
    const auto large = folder.getChildFile ("large.bin");
    // One byte over the cap of 100 used below.
    ASSERT_TRUE (large.replaceWithText (juce::String::repeatedString ("x", 101)));
    const auto fifo = vantor_test::makeFifo (folder, "pipe");
    ASSERT_NE (fifo, juce::File());

    struct Case { const char* name; juce::File file; bool opens; };
    // Rows are built from top to bottom, so "link link" can point to the "text link" made one row
    // earlier.
    const Case cases[] {
        { "regular file", text, true },
        { "link to a regular file", makeLink (text, folder.getChildFile ("text link")), true },
        { "link to a link", makeLink (folder.getChildFile ("text link"), folder.getChildFile ("link link")), true },
        { "FIFO", fifo, false },
        { "link to a FIFO", makeLink (fifo, folder.getChildFile ("pipe link")), false },
        { "file over the cap", large, false },
        { "link to a file over the cap", makeLink (large, folder.getChildFile ("large link")), false },
        { "device", juce::File ("/dev/zero"), false },
        { "folder", folder, false },
        { "link to a folder", makeLink (folder, folder.getChildFile ("folder link")), false },
        { "missing file", folder.getChildFile ("missing"), false },
        { "dangling link", makeLink (folder.getChildFile ("gone"), folder.getChildFile ("dangling")), false },
        { "empty path", juce::File(), false },
    };

    for (const auto& c : cases)
    {
        // Opening a FIFO for reading normally waits until a writer appears. The watchdog keeps
        // such a wait from hanging the run, and stop() then reports it.
        vantor_test::FifoWatchdog watchdog (fifo, std::chrono::seconds (10));
        juce::String why;
        const auto stream = GuardedFileInputStream::open (c.file, 100, &why);
        EXPECT_FALSE (watchdog.stop()) << c.name << " blocked";
        EXPECT_EQ (stream != nullptr, c.opens) << c.name;
        // A reason is given exactly when the open is refused.
        EXPECT_EQ (why.isEmpty(), c.opens) << c.name << ": " << why;

        if (stream != nullptr)
        {
            EXPECT_EQ (stream->getTotalLength(), 10) << c.name;
            EXPECT_EQ (stream->readEntireStreamAsString(), "0123456789") << c.name;
            // The stream keeps the path it was asked for, so for a link this is the link and not
            // its target.
            EXPECT_EQ (stream->getFile(), c.file) << c.name;
        }
    }

    // The whole-file helpers refuse the same way and read the same bytes.
    juce::MemoryBlock bytes;
    // The cap is inclusive: ten bytes pass with a cap of 10 and are refused with 9.
    EXPECT_TRUE (GuardedFileInputStream::readWhole (text, 10, bytes));
    EXPECT_EQ (bytes.toString(), "0123456789");
    EXPECT_FALSE (GuardedFileInputStream::readWhole (text, 9, bytes));
    // The block still held the ten bytes of the earlier read, so a refusal has to empty it.
    EXPECT_EQ (bytes.getSize(), 0u);
    EXPECT_EQ (GuardedFileInputStream::readText (text, 10), "0123456789");
    EXPECT_EQ (GuardedFileInputStream::readText (fifo, 10), juce::String());
}

// A file that grows after it was opened is read only as far as its size at the open, so the cap
// holds; seeks stay inside that size.
TEST (GuardedFileInputStream, ReadsNoFurtherThanTheSizeAtTheOpen)
{
    const auto file = vantor_test::makeTempFolder().getChildFile ("growing.bin");
    ASSERT_TRUE (file.replaceWithText ("abcdef"));
    // The file has 6 bytes now, within the cap of 8; the append below takes it to 16.
    const auto stream = GuardedFileInputStream::open (file, 8);
    ASSERT_NE (stream, nullptr);

    {
        // FileOutputStream starts at the end of an existing file, so this appends. Leaving the
        // scope flushes and closes it before the reads.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.writeText ("ghijklmnop", false, false, nullptr);
    }

    EXPECT_TRUE (stream->setPosition (4));
    char buffer[16] = {};
    // From position 4 only 2 of the original 6 bytes remain, although 16 are asked for and the
    // file now has more.
    EXPECT_EQ (stream->read (buffer, 16), 2);
    EXPECT_EQ (juce::String (buffer, 2), "ef");
    EXPECT_TRUE (stream->isExhausted());
    EXPECT_TRUE (stream->setPosition (100));
    // A seek past the end succeeds but stops at 6, the size at the open.
    EXPECT_EQ (stream->getPosition(), 6);
    EXPECT_TRUE (stream->setPosition (0));
    // Reaching the end is not final: after seeking back the stream reads again.
    EXPECT_EQ (stream->read (buffer, 3), 3);
    EXPECT_EQ (juce::String (buffer, 3), "abc");
}
