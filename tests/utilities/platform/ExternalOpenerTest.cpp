#include "utilities/platform/ExternalOpener.h"

#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

using brackvane_utilities::ExternalOpener;

namespace
{
/** A fake desktop opener, a shell command given the opened path as $1, for the test's life. */
struct FakeOpener
{
    FakeOpener (const juce::String& script, std::chrono::milliseconds timeOut)
    {
        ExternalOpener::setOpener ({ "sh", "-c", script, "opener" }, timeOut);
    }

    ~FakeOpener() { ExternalOpener::setOpener ({ "xdg-open" }, ExternalOpener::defaultTimeOut); }
};

/** The file's text once it has some, or empty after five seconds. */
juce::String waitForText (const juce::File& file)
{
    for (int i = 0; i < 250 && file.loadFileAsString().isEmpty(); ++i)
        juce::Thread::sleep (20);

    return file.loadFileAsString().trim();
}

juce::File writeFile (const juce::File& file, mode_t mode)
{
    file.replaceWithText ("#!/bin/sh\ntouch /tmp/vantor-should-never-run\n");
    ::chmod (file.getFullPathName().toRawUTF8(), mode);
    return file;
}
} // namespace

TEST (ExternalOpener, OnlySecureOrLoopbackWebAddresses)
{
    struct Case { const char* address; bool allowed; };
    const Case cases[] {
        { "https://example.com/manual?page=2#top", true },
        { "HTTPS://example.com", true },
        { "http://127.0.0.1:8080/help", true },
        { "http://localhost/", true },
        { "http://[::1]:9000/", true },
        { "http://example.com/", false },                 // not encrypted
        { "https://", false },                            // no host
        { "https://user@example.com/", false },           // a user part hides the real host
        { "https://example.com/a b", false },
        { "https://example.com/\n--option", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "-https://example.com", false },
        { "", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (ExternalOpener::isAllowedWebAddress (c.address), c.allowed) << c.address;
}

// The framework keeps bytes that are not UTF-8 as they are in a string made from them: such an
// address (a download address from the network, say) never reaches the opener.
TEST (ExternalOpener, AddressesThatAreNotStrictUtf8AreRefused)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto marker = folder.getChildFile ("opened.txt");
    FakeOpener fake ("printf '%s' \"$1\" > '" + marker.getFullPathName() + "'", std::chrono::seconds (5));

    for (const std::string bytes : { "https://example.com/\xc0\xaf.zip",           // overlong "/"
                                     "https://example.com/\xe0\x80\xaf\xf0\x80\x80\xaf",
                                     "https://example.com/\xed\xa0\x80.zip",       // a surrogate
                                     "https://example.com/\xff.zip",
                                     "https://ex\xe2\x82.com/" })                  // cut short
    {
        const auto address = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
        EXPECT_FALSE (ExternalOpener::isAllowedWebAddress (address)) << juce::String::toHexString (bytes.data(), (int) bytes.size());
        EXPECT_FALSE (ExternalOpener::openWebAddress (address));
    }

    const std::string accented = "https://example.com/caf\xc3\xa9.zip";
    EXPECT_TRUE (ExternalOpener::openWebAddress (juce::String::fromUTF8 (accented.data(), (int) accented.size())));
    EXPECT_EQ (waitForText (marker), juce::String::fromUTF8 (accented.data(), (int) accented.size()));
}

TEST (ExternalOpener, ProgramsStartFromAnArgumentListWithoutAShell)
{
    EXPECT_TRUE (ExternalOpener::startDetached ({ "true" }));
    EXPECT_FALSE (ExternalOpener::startDetached ({ "no-such-program-for-vantor-tests" }));
    EXPECT_FALSE (ExternalOpener::startDetached ({}));

    // Shell syntax is just text to the program: nothing here may create the marker file.
    auto marker = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantor-opener-" + juce::String::toHexString (juce::Random().nextInt64()));
    EXPECT_TRUE (ExternalOpener::startDetached ({ "true", "; touch " + marker.getFullPathName() }));
    juce::Thread::sleep (200);
    EXPECT_FALSE (marker.exists());

    EXPECT_FALSE (ExternalOpener::openFile (juce::File ("/no/such/file/for/vantor")));
    EXPECT_FALSE (ExternalOpener::revealFolder (juce::File ("/no/such/folder/for/vantor")));
    EXPECT_FALSE (ExternalOpener::openWebAddress ("http://example.com/"));
}

// Only folders and regular files no one may execute reach the opener, as their resolved path:
// the desktop could run a program or script it is handed.
TEST (ExternalOpener, ExecutablesAndSpecialFilesAreNeverOpened)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto marker = folder.getChildFile ("opened.txt");
    FakeOpener fake ("printf '%s' \"$1\" > '" + marker.getFullPathName() + "'", std::chrono::seconds (5));

    const auto text = writeFile (folder.getChildFile ("notes.txt"), 0644);
    const auto script = writeFile (folder.getChildFile ("run.sh"), 0755);
    ASSERT_TRUE (text.createSymbolicLink (folder.getChildFile ("notes link"), true));
    ASSERT_TRUE (script.createSymbolicLink (folder.getChildFile ("script link"), true));
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0644), 0);

    struct Case { juce::File file; juce::String opens; };
    const Case cases[] {
        { text, text.getFullPathName() },
        { folder.getChildFile ("notes link"), text.getFullPathName() },
        { folder, folder.getFullPathName() },
        { script, {} },
        { folder.getChildFile ("script link"), {} },
        { writeFile (folder.getChildFile ("group.sh"), 0640 | S_IXGRP), {} },
        { writeFile (folder.getChildFile ("other.sh"), 0644 | S_IXOTH), {} },
        { folder.getChildFile ("pipe"), {} },
        { juce::File ("/dev/null"), {} },
        { folder.getChildFile ("missing.txt"), {} },
        { juce::File(), {} },
    };

    for (const auto& c : cases)
    {
        marker.deleteFile();
        EXPECT_EQ (ExternalOpener::openFile (c.file), c.opens.isNotEmpty()) << c.file.getFullPathName();

        if (c.opens.isNotEmpty())
            EXPECT_EQ (waitForText (marker), c.opens) << c.file.getFullPathName();
    }
}

// An opener that never returns is killed at its time-out and reaped.
TEST (ExternalOpener, AHungOpenerIsKilledAfterTheTimeOut)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto pidFile = folder.getChildFile ("pid.txt");
    FakeOpener fake ("echo $$ > '" + pidFile.getFullPathName() + "'; exec sleep 30", std::chrono::milliseconds (300));

    ASSERT_TRUE (ExternalOpener::openFile (writeFile (folder.getChildFile ("notes.txt"), 0644)));
    const auto pid = (pid_t) waitForText (pidFile).getIntValue();
    ASSERT_GT (pid, 0);

    bool gone = false;

    for (int i = 0; i < 250 && ! gone; ++i)
    {
        gone = ::kill (pid, 0) != 0; // a zombie still answers: gone means killed and reaped
        juce::Thread::sleep (20);
    }

    EXPECT_TRUE (gone);

    if (! gone)
        ::kill (pid, SIGKILL);
}
